// The page: one portrait, six colour codes and the sheet they make, kept up to
// date on every change. All the work is done by the WebAssembly module behind
// dyeloom-api.mjs; the page's modules wire the controls to it and draw:
//   state.mjs     what the page holds, in one place
//   view.mjs      the sheet and the Portrait panel on show
//   pictures.mjs  what the module is asked to make
//   clock.mjs     the animation's clock
//   portrait.mjs  loading a portrait and choosing its frame
//   inputs.mjs    codes, character files, the watermark and drops
//   areas.mjs     the Remap Areas view
//   save.mjs      the downloads
import { createDyeloom } from './dyeloom-api.mjs';
import { $, FIELDS, SAMPLE, state } from './state.mjs';
import { errorText, run, showMessage } from './messages.mjs';
import { changed, drawPortraitPanel, portraitDescription, showState, updateSheet } from './view.mjs';
import { startAnimation, stopAnimation } from './clock.mjs';
import { chooseFrame, loadPortrait, loadPortraitFile } from './portrait.mjs';
import {
  loadCharacterFile, loadWatermarkFile, resetWatermark, setCode, setUpDrops, updateColorNames, wireCodeFields,
} from './inputs.mjs';
import { closeAreas, openAreas, updateAreas } from './areas.mjs';
import { saveAnimation, savePreview } from './save.mjs';

// A button that opens its file input, and what is done with the file chosen
// (the input is emptied first, so the same file can be chosen again).
function wireFileButton(button, input, use) {
  $(button).addEventListener('click', () => {
    $(input).value = '';
    $(input).click();
  });
  wireFileInput(input, use);
}

function wireFileInput(input, use) {
  $(input).addEventListener('change', (event) => {
    const file = event.target.files[0];
    if (file) use(file);
  });
}

function wireControls() {
  wireFileButton('load-port', 'portrait-file', loadPortraitFile);
  $('frame').addEventListener('change', (event) => chooseFrame(Number(event.target.value)));
  $('animate').addEventListener('change', (event) => {
    if (event.target.checked) {
      startAnimation();
    } else {
      stopAnimation();
      $('portrait-description').textContent = portraitDescription();
    }
  });
  $('random-all').addEventListener('click', () => run(() => {
    for (let field = 1; field <= FIELDS; ++field) setCode(field, state.api.randomCode());
    changed();
  }));
  wireFileInput('character-file', (file) => loadCharacterFile(file, state.characterField));
  $('large').addEventListener('change', (event) => {
    state.large = Number(event.target.value);
    changed();
  });
  $('watermark-minis').addEventListener('change', (event) => {
    state.watermarkMinis = event.target.checked;
    changed();
  });
  wireFileButton('load-custom', 'watermark-file', loadWatermarkFile);
  $('reset-watermark').addEventListener('click', resetWatermark);
  $('save-preview').addEventListener('click', () => run(savePreview));
  $('save-animation').addEventListener('click', () => run(saveAnimation));
  $('open-areas').addEventListener('click', () => run(openAreas));
  $('close-areas').addEventListener('click', closeAreas);
  $('areas').addEventListener('keydown', (event) => {
    if (event.key === 'Escape') closeAreas();
  });
  // Another width or pixel ratio: the sheet is drawn again to fit, sharp.
  let resizeQueued = false;
  window.addEventListener('resize', () => {
    if (resizeQueued) return;
    resizeQueued = true;
    requestAnimationFrame(() => {
      resizeQueued = false;
      if (!state.portrait) return;
      run(() => {
        if (state.entry >= 0 && state.animation) showState(state.entry);
        else updateSheet();
        drawPortraitPanel();
      });
      updateAreas();
    });
  });
}

async function start() {
  // The module compiles while the controls are wired and the page laid out.
  const api = createDyeloom();
  const sample = fetch(SAMPLE).then((response) => {
    if (!response.ok) throw new Error(`${SAMPLE}: ${response.status} ${response.statusText}`);
    return response.arrayBuffer();
  });
  // Both are awaited below; until then a failure is not an unhandled one.
  api.catch(() => {});
  sample.catch(() => {});
  wireCodeFields();
  wireControls();
  setUpDrops();
  try {
    state.api = await api;
  } catch (error) {
    showMessage(`Dyeloom could not start in this browser: ${errorText(error)}`);
    return;
  }
  try {
    loadPortrait(new Uint8Array(await sample), SAMPLE);
  } catch (error) {
    showMessage(errorText(error));
  }
  // After the first sheet: the colour names wait for no one.
  for (let field = 1; field <= FIELDS; ++field) updateColorNames(field);
  document.documentElement.dataset.ready = 'yes';
}

start();
