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
import { changed, drawPortraitPanel, showState, updateFrameChoice, updatePortraitChoice, updateSheet } from './view.mjs';
import { startAnimation } from './clock.mjs';
import { chooseFrame, choosePortrait, loadPortrait, loadPortraitFile, readAskedFor, stopOnShown } from './portrait.mjs';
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
  $('portrait-choice').addEventListener('change', (event) => choosePortrait(Number(event.target.value)));
  $('frame').addEventListener('change', (event) => {
    const frame = Number(event.target.value);
    if (frame >= 1) chooseFrame(frame);
  });
  $('animate').addEventListener('change', (event) => {
    if (event.target.checked) startAnimation();
    else stopOnShown();
  });
  $('zoom').addEventListener('change', (event) => {
    state.zoom = event.target.value;
    redraw();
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
  // Another width, pixel ratio or zoom: the pictures are drawn again to
  // fit, sharp.
  let resizeQueued = false;
  window.addEventListener('resize', () => {
    if (resizeQueued) return;
    resizeQueued = true;
    requestAnimationFrame(() => {
      resizeQueued = false;
      redraw();
    });
  });
  // On a phone the sheet stays at the top of the screen: what is scrolled to
  // comes below it.
  new ResizeObserver(() => {
    const stuck = getComputedStyle($('stage')).position === 'sticky';
    document.documentElement.style.scrollPaddingTop = stuck ? `${$('stage').offsetHeight + 8}px` : '';
  }).observe($('stage'));
}

function redraw() {
  if (!state.portrait || !state.api) return;
  run(() => {
    if (state.entry >= 0 && state.animation) showState(state.entry);
    else updateSheet();
    drawPortraitPanel();
  });
  updateAreas();
}

// The module is ready: the controls that ask it for anything are enabled
// (those a portrait decides on follow it), and what waited is done.
function ready(api) {
  state.api = api;
  for (const control of document.querySelectorAll('button:disabled')) {
    if (control.id !== 'save-animation') control.disabled = false;
  }
  updateFrameChoice();
  updatePortraitChoice();
  $('loading').hidden = true;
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
    ready(await api);
  } catch (error) {
    console.error(error);
    // A browser without WebAssembly, or a module that did not arrive (no
    // connection, a host that does not send it).
    $('loading').textContent = typeof WebAssembly === 'object'
      ? 'Dyeloom could not be loaded: check the connection, then reload the page.'
      : 'Dyeloom could not start in this browser: it needs WebAssembly, which it does not offer.';
    $('loading').classList.add('notice');
    return;
  }
  try {
    // A portrait the user chose meanwhile is not replaced by the sample.
    const bytes = new Uint8Array(await sample);
    if (!readAskedFor('portrait')) loadPortrait(bytes, SAMPLE);
  } catch (error) {
    showMessage(errorText(error));
  }
  // After the first sheet: the colour names wait for no one.
  for (let field = 1; field <= FIELDS; ++field) updateColorNames(field);
  for (const work of state.waiting.splice(0)) work();
  document.documentElement.dataset.ready = 'yes';
  // Kept for a visit with no connection; a page opened from the disk has
  // no service worker.
  navigator.serviceWorker?.register('sw.js').catch(() => {});
}

start();
