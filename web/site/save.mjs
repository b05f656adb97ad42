// Save Preview and Save Animation: downloads of what dyeloom-cli writes.
import { $, NOTHING_TO_SAVE, state } from './state.mjs';
import { frameAlone, stateFile } from './pictures.mjs';

function stemOf(name) {
  const dot = name.lastIndexOf('.');
  const stem = dot > 0 ? name.slice(0, dot) : name;
  return stem || 'portrait';
}

const MIME = { png: 'image/png', jpg: 'image/jpeg', bmp: 'image/bmp', gif: 'image/gif' };

function download(bytes, name, type) {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

// The sheet on show, as dyeloom-cli render writes it: a picture of the
// animation that is one frame alone is that frame's sheet.
export function savePreview() {
  if (!state.shown) throw new Error(NOTHING_TO_SAVE);
  const format = $('save-format').value;
  const { portrait, options } = state.shown;
  const entry = state.animation && portrait === state.portrait ? state.entry : -1;
  const alone = entry >= 0 ? frameAlone(entry) : 0;
  let bytes;
  if (entry >= 0 && !alone) bytes = stateFile(entry, format);
  else bytes = state.api.render(portrait.bytes, portrait.name, { ...options, format, frame: alone || options.frame });
  download(bytes, `${stemOf(portrait.name)}-preview.${format}`, MIME[format]);
}

// The animated sheet on show, as dyeloom-cli animate writes it.
export function saveAnimation() {
  if (!state.shown || !state.shown.portrait.animated) throw new Error(NOTHING_TO_SAVE);
  const format = $('animation-format').value;
  const { portrait, options } = state.shown;
  const { frame, ...animationOptions } = options;
  const bytes = state.api.animate(portrait.bytes, portrait.name, { ...animationOptions, format });
  download(bytes, `${stemOf(portrait.name)}-animation.${format}`, MIME[format]);
}
