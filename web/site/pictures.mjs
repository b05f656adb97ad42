// What the module is asked to make: the options of a sheet and of the
// Portrait panel, the animation's pass and the pictures of its states.
import { state } from './state.mjs';
import { errorText } from './messages.mjs';

// A one-pixel, fully transparent PNG: as watermark it leaves the large view
// as the bare portrait, which the Portrait panel shows.
const CLEAR_WATERMARK = Uint8Array.from(
  atob('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNgYGBgAAAABQABeqhXUAAAAABJRU5ErkJggg=='),
  (c) => c.charCodeAt(0));

export function sheetOptions() {
  const options = {
    codes: [...state.codes],
    large: state.large,
    watermarkMinis: state.watermarkMinis,
    frame: state.frame,
    portrait: state.portrait?.choice ?? 1,
  };
  if (state.watermark) options.watermark = state.watermark.bytes;
  return options;
}

export function panelOptions() {
  return {
    codes: ['', '', '', '', '', ''], large: 0, watermarkMinis: false, frame: state.frame,
    portrait: state.portrait?.choice ?? 1, watermark: CLEAR_WATERMARK,
  };
}

// The size of a portrait's frame, read from its remap areas picture, which
// has one pixel per portrait pixel.
export function portraitSize(bytes, name, frame, portrait) {
  try {
    const png = state.api.areas(bytes, name, { frame, portrait }).picture;
    const view = new DataView(png.buffer, png.byteOffset, png.byteLength);
    return { width: view.getUint32(16), height: view.getUint32(20) };
  } catch {
    return { width: 0, height: 0 };
  }
}

// The frames each state of the pass shows, bottom to top, from the lines
// timeline prints ("START DURATION bg=F behind=F ... opacity=A"), whether
// they are faded, and the frame it shows alone, opaque (0 when it shows
// several, none or a faded one).
function stateLayers(lines, count) {
  const layers = lines.slice(0, -1).map((line) => {
    const words = line.split(' ').slice(2);
    const frames = words.filter((word) => !word.startsWith('opacity=')).map((word) => Number(word.split('=')[1]));
    const faded = frames.length < words.length;
    const alone = frames.length === 1 && !faded ? frames[0] : 0;
    return { frames, faded, alone };
  });
  return layers.length === count ? layers : Array.from({ length: count }, () => ({ frames: [], faded: false, alone: 0 }));
}

// The portrait's own program, one pass as the window plays it. Returns the
// refusal text when its frames cannot all be shown.
export function prepareAnimation() {
  const p = state.portrait;
  try {
    const options = sheetOptions();
    const lines = state.api.timeline(p.bytes, p.name, { portrait: p.choice });
    const pass = state.api.animation(p.bytes, p.name, options);
    const states = pass.states || [];
    if (states.length < 2) return '';
    const layers = stateLayers(lines, states.length);
    const last = states[states.length - 1];
    const end = Number.isFinite(pass.passMs) ? pass.passMs : last.start + last.duration;
    // A pass that returns to its start repeats; one that stops rests on its
    // last picture.
    const repeats = pass.repeatFrom !== null && pass.end !== 'stop' && end > 0;
    state.animation = { states, layers, end, repeats, options, pass, held: 'sheet', pictures: new Map() };
  } catch (error) {
    return errorText(error);
  }
  return '';
}

function sameOptions(a, b) {
  return a.large === b.large && a.watermarkMinis === b.watermarkMinis && a.watermark === b.watermark
    && a.portrait === b.portrait && a.codes.every((code, i) => code === b.codes[i]);
}

const MAX_KEPT_PICTURES = 64;

// The sheet's pictures are of the codes and options of now.
function followOptions() {
  const a = state.animation;
  if (sameOptions(sheetOptions(), a.options)) return;
  a.options = sheetOptions();
  if (a.held === 'sheet') a.held = '';
  for (const key of [...a.pictures.keys()]) if (key.startsWith('sheet')) a.pictures.delete(key);
}

// The pass of `view` held in the module, with the options of now.
function heldPass(view) {
  const a = state.animation;
  if (view === 'sheet') followOptions();
  if (a.held !== view) {
    const p = state.portrait;
    a.pass = state.api.animation(p.bytes, p.name, view === 'sheet' ? a.options : panelOptions());
    a.held = view;
  }
  return a.pass;
}

// The picture of one state for the sheet ('sheet') or the Portrait panel
// ('panel'). The module holds one pass at a time, so the pass of the other
// view is played again before its pictures are asked for; each picture is
// kept until the codes or options change.
export function statePicture(view, entry) {
  const a = state.animation;
  if (view === 'sheet') followOptions();
  const key = `${view}${entry}`;
  const kept = a.pictures.get(key);
  if (kept) return kept;
  const picture = heldPass(view).sheetAt(entry);
  if (a.pictures.size >= MAX_KEPT_PICTURES) a.pictures.clear();
  a.pictures.set(key, picture);
  return picture;
}

// The sheet of one state as render writes a sheet.
export function stateFile(entry, format) {
  return heldPass('sheet').renderAt(entry, format);
}

// The frame the state on show shows alone, 0 when it shows several.
export function frameAlone(entry) {
  return state.animation?.layers[entry]?.alone ?? 0;
}
