// The portrait: loading one, its frames, and what a refusal leaves.
import { $, MAX_PORTRAIT_BYTES, state } from './state.mjs';
import { errorText, run, showMessage } from './messages.mjs';
import { prepareAnimation } from './pictures.mjs';
import { drawPortraitPanel, updateFrameChoice, updateSheet } from './view.mjs';
import { startAnimation, stopAnimation } from './clock.mjs';
import { updateAreas } from './areas.mjs';

function clearPortrait() {
  stopAnimation();
  state.animation = null;
  state.portrait = null;
  state.frame = 1;
  state.entry = -1;
  updateFrameChoice();
  drawPortraitPanel();
  updateAreas();
}

export function loadPortrait(bytes, name) {
  let info;
  try {
    info = state.api.inspect(bytes, name);
  } catch (error) {
    const text = errorText(error);
    // A picture that is not a usable portrait leaves none; a file that cannot
    // be read leaves the portrait as it was. The module now holds the refused
    // file: the pass of a portrait that stays is played again when next asked.
    if (text.startsWith('Image is the wrong')) clearPortrait();
    else if (state.animation) state.animation.held = '';
    showMessage(text);
    return false;
  }
  stopAnimation();
  state.portrait = {
    bytes, name,
    frames: Math.max(1, info.frames | 0),
    animated: Boolean(info.animated),
    width: 0, height: 0,
  };
  state.frame = 1;
  state.entry = -1;
  state.animation = null;
  showMessage('');
  const refusal = info.animationRefusal || (state.portrait.animated ? prepareAnimation() : '');
  updateFrameChoice();
  // An animated portrait plays as it loads; a still one shows its frame 1.
  if (state.animation) {
    startAnimation();
  } else {
    run(updateSheet);
    drawPortraitPanel();
  }
  $('portrait-name').textContent = name;
  updateAreas();
  if (refusal) showMessage(refusal);
  return true;
}

// A chosen or dropped file's bytes; one larger than the program reads is
// refused before it is read.
export async function readFile(file, maxBytes) {
  if (file.size > maxBytes) throw new Error(`File "${file.name}" is too large`);
  return new Uint8Array(await file.arrayBuffer());
}

export async function loadPortraitFile(file) {
  try {
    loadPortrait(await readFile(file, MAX_PORTRAIT_BYTES), file.name);
  } catch (error) {
    showMessage(errorText(error));
  }
}

export function chooseFrame(frame) {
  if (!state.portrait) return;
  // Any frame chosen, the one shown too, stops the animation and shows still.
  stopAnimation();
  const before = state.frame;
  state.frame = frame;
  state.entry = -1;
  try {
    updateSheet();
  } catch (error) {
    // A frame that cannot be shown is refused; the frame shown before stays.
    state.frame = before;
    $('frame').value = String(before);
    showMessage(errorText(error));
    return;
  }
  state.portrait.width = 0;
  drawPortraitPanel();
  updateAreas();
}
