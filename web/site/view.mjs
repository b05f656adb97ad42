// What is on show: the sheet, the Portrait panel, their descriptions for
// screen readers and the controls that follow them.
import { $, NO_PORTRAIT_TEXT, state } from './state.mjs';
import { drawPixels, panelPicture } from './draw.mjs';
import { errorText, showMessage } from './messages.mjs';
import { panelOptions, portraitSize, sheetOptions, statePicture } from './pictures.mjs';

function sheetRoom() {
  return $('sheet-frame').clientWidth || Infinity;
}

function miniImages(codes) {
  return codes.filter((code) => code.length > 0).length;
}

function sheetDescription(width, height, minis) {
  const size = `Sheet ${width} x ${height}: the large view`;
  if (minis <= 0) return `${size} only`;
  return `${size} and ${minis} mini-image${minis === 1 ? '' : 's'}`;
}

export function portraitDescription() {
  const p = state.portrait;
  if (!p) return NO_PORTRAIT_TEXT;
  if (!p.width) Object.assign(p, portraitSize(p.bytes, p.name, state.frame));
  let text = p.width && p.height ? `${p.width} x ${p.height} portrait` : 'Portrait';
  if (p.frames > 1) text += `, frame ${state.frame} of ${p.frames}`;
  if (state.animation) text += state.playing ? ', animated, playing' : ', animated, stopped';
  return text;
}

export function drawPortraitPanel() {
  const canvas = $('portrait');
  const p = state.portrait;
  if (!p) {
    canvas.getContext('2d').clearRect(0, 0, canvas.width, canvas.height);
  } else {
    const large = state.entry >= 0 && state.animation
      ? statePicture('panel', state.entry)
      : state.api.sheet(p.bytes, p.name, panelOptions());
    drawPixels(canvas, panelPicture(large));
  }
  $('portrait-description').textContent = portraitDescription();
  $('portrait-name').textContent = p ? p.name : '';
}

// Composes the sheet of the portrait, the codes and the options, and shows
// it. A sheet that cannot be made (a custom watermark that will not read,
// say) throws, and the sheet on show stays.
export function updateSheet() {
  const p = state.portrait;
  if (!p) return;
  if (state.entry >= 0 && state.animation) {
    const sheet = statePicture('sheet', state.entry);
    showSheet(sheet, state.animation.options);
    return;
  }
  const options = sheetOptions();
  showSheet(state.api.sheet(p.bytes, p.name, options), options);
}

function showSheet(sheet, options) {
  drawPixels($('sheet'), sheet, 1, sheetRoom());
  if (performance.getEntriesByName('dyeloom-first-sheet').length === 0) performance.mark('dyeloom-first-sheet');
  state.shown = { portrait: state.portrait, options, width: sheet.width, height: sheet.height };
  $('sheet-description').textContent = sheetDescription(sheet.width, sheet.height, miniImages(options.codes));
  updateSaveActions();
}

// Every change of codes or options: the sheet follows at once.
export function changed() {
  performance.clearMarks('dyeloom-update-start');
  performance.clearMarks('dyeloom-update-end');
  performance.clearMeasures('dyeloom-sheet-update');
  performance.mark('dyeloom-update-start');
  try {
    updateSheet();
    // The last message was about what came before.
    showMessage('');
  } catch (error) {
    showMessage(errorText(error));
  }
  performance.mark('dyeloom-update-end');
  performance.measure('dyeloom-sheet-update', 'dyeloom-update-start', 'dyeloom-update-end');
}

function updateSaveActions() {
  const animated = Boolean(state.shown && state.shown.portrait.animated && state.animation);
  $('save-animation').disabled = !animated;
  $('animation-format').disabled = !animated;
}

export function updateFrameChoice() {
  const select = $('frame');
  const count = state.portrait ? state.portrait.frames : 1;
  select.replaceChildren();
  for (let frame = 1; frame <= count; ++frame) {
    const option = document.createElement('option');
    option.value = String(frame);
    option.textContent = String(frame);
    select.append(option);
  }
  select.value = String(state.frame);
  select.disabled = count <= 1;
  $('animate').disabled = !state.animation;
  $('animate').checked = state.playing;
}

// Every view changes together: both pictures are made before either shows.
export function showState(entry) {
  const sheet = statePicture('sheet', entry);
  const panel = panelPicture(statePicture('panel', entry));
  state.entry = entry;
  drawPixels($('portrait'), panel);
  showSheet(sheet, state.animation.options);
  $('portrait-description').textContent = portraitDescription();
}
