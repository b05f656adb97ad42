// The portrait: loading one, its frames, and stopping its animation on the
// picture on show. A file that is refused changes nothing.
import { $, MAX_PORTRAIT_BYTES, state } from './state.mjs';
import { errorText, fileError, run, showMessage } from './messages.mjs';
import { frameAlone, prepareAnimation, sheetOptions } from './pictures.mjs';
import { drawPortraitPanel, showSheet, updateFrameChoice, updatePortraitChoice, updateSheet } from './view.mjs';
import { startAnimation, stopAnimation } from './clock.mjs';
import { updateAreas } from './areas.mjs';

// Until the module is ready, what is asked of it waits; then it is done.
export function whenReady(work) {
  if (state.api) work();
  else state.waiting.push(work);
}

// Reads the portrait (the file's portrait `choice`, from 1, or the first
// choice), and its frame 1's sheet, before anything changes: a file or a
// portrait that is refused leaves every view and control as it was.
export function loadPortrait(bytes, name, choice = 0) {
  let labels;
  let options;
  let info;
  let sheet;
  try {
    labels = state.api.portraits(bytes, name);
    // Else the one the window checks first: of the gender field 1's code
    // names, when the file has one of it.
    const portrait = choice || state.api.firstPortrait(bytes, name, state.codes[0]);
    options = { ...sheetOptions(), frame: 1, portrait };
    info = state.api.inspect(bytes, name, { portrait });
    sheet = state.api.sheet(bytes, name, options);
  } catch (error) {
    // The module now holds the refused file: the pass of the portrait that
    // stays is played again when next asked.
    if (state.animation) state.animation.held = '';
    showMessage(fileError(name, error));
    updatePortraitChoice();
    return false;
  }
  stopAnimation();
  state.portrait = {
    bytes, name, labels, choice: options.portrait,
    frames: Math.max(1, info.frames | 0),
    animated: Boolean(info.animated),
    width: 0, height: 0,
  };
  state.frame = 1;
  state.entry = -1;
  state.animation = null;
  showMessage('');
  updatePortraitChoice();
  const refusal = info.animationRefusal || (state.portrait.animated ? prepareAnimation() : '');
  // An animated portrait plays as it loads; a still one shows its frame 1.
  if (state.animation) {
    startAnimation();
  } else {
    showSheet(sheet, options);
    drawPortraitPanel();
    updateFrameChoice();
    updateAreas();
  }
  $('portrait-name').textContent = name;
  if (refusal) showMessage(refusal);
  return true;
}

// A chosen or dropped file's bytes; one larger than the program reads is
// refused before it is read. A folder dropped, or a file gone since it was
// chosen, cannot be read at all.
async function readFile(file, maxBytes) {
  if (file.size > maxBytes) throw new Error(`File "${file.name}" is too large`);
  try {
    return new Uint8Array(await file.arrayBuffer());
  } catch {
    throw new Error(`Cannot read file "${file.name}".`);
  }
}

// Only the file chosen last of each kind (portrait, watermark, a field's
// character file) is taken: a large one chosen first and read after a small
// one chosen since neither replaces it nor reports on it. Null when superseded.
const reads = new Map();
export async function readLatest(kind, file, maxBytes) {
  const read = (reads.get(kind) ?? 0) + 1;
  reads.set(kind, read);
  try {
    const bytes = await readFile(file, maxBytes);
    return reads.get(kind) === read ? bytes : null;
  } catch (error) {
    if (reads.get(kind) === read) throw error;
    return null;
  }
}

// Whether the user has asked for a file of that kind yet.
export function readAskedFor(kind) {
  return reads.has(kind);
}

export function loadPortraitFile(file) {
  whenReady(async () => {
    try {
      const bytes = await readLatest('portrait', file, MAX_PORTRAIT_BYTES);
      if (bytes) loadPortrait(bytes, file.name);
    } catch (error) {
      showMessage(errorText(error));
    }
  });
}

export function choosePortrait(choice) {
  const p = state.portrait;
  if (p && choice !== p.choice) loadPortrait(p.bytes, p.name, choice);
}

export function chooseFrame(frame) {
  if (!state.portrait) return;
  // Any frame chosen, the one shown too, stops the animation and shows still.
  stopAnimation();
  const before = { frame: state.frame, entry: state.entry };
  state.frame = frame;
  state.entry = -1;
  try {
    updateSheet();
  } catch (error) {
    // A frame that cannot be shown is refused; the picture shown before stays.
    Object.assign(state, before);
    updateFrameChoice();
    showMessage(errorText(error));
    return;
  }
  state.portrait.width = 0;
  drawPortraitPanel();
  updateFrameChoice();
  updateAreas();
}

// Animate unchecked: the picture on show stays. A state that is one frame
// alone is that frame, still, so the Frame control, the saves and the
// areas name it; a state of several frames stays as it is.
export function stopOnShown() {
  stopAnimation();
  const frame = state.entry >= 0 ? frameAlone(state.entry) : 0;
  if (frame) {
    state.frame = frame;
    state.entry = -1;
    state.portrait.width = 0;
    run(updateSheet);
  }
  updateFrameChoice();
  drawPortraitPanel();
  updateAreas();
}
