// What is on show: the sheet, the Portrait panel, their descriptions for
// screen readers and the controls that follow them.
import { $, FIELDS, NO_PORTRAIT_TEXT, state } from './state.mjs';
import { drawPixels, panelPicture, pixelScale } from './draw.mjs';
import { errorText, showMessage } from './messages.mjs';
import { frameAlone, panelOptions, portraitSize, sheetOptions, statePicture } from './pictures.mjs';

const LARGE = 190;
const MINI = 95;
const SHEET_HEIGHT = 190;

function miniImages(codes) {
  return codes.filter((code) => code.length > 0).length;
}

function sheetDescription(width, height, minis) {
  const size = `Sheet ${width} x ${height}: the large view`;
  if (minis <= 0) return `${size} only`;
  return `${size} and ${minis} mini-image${minis === 1 ? '' : 's'}`;
}

// "1, 3 and 4".
function listed(numbers) {
  return numbers.length < 2 ? String(numbers[0] ?? '') : `${numbers.slice(0, -1).join(', ')} and ${numbers.at(-1)}`;
}

// What a state of several frames, a faded one or none shows.
function layersText({ frames, faded }, count) {
  if (!frames.length) return `no frame of ${count}`;
  const shown = frames.length === 1 ? `frame ${frames[0]} of ${count}` : `frames ${listed(frames)} of ${count} together`;
  return faded ? `${shown}, faded` : shown;
}

// The frame the picture on show is, or 0 for a state of several frames; a
// playing animation shows no one frame.
function shownFrame() {
  if (state.playing && state.animation) return 0;
  return state.entry >= 0 && state.animation ? frameAlone(state.entry) : state.frame;
}

export function portraitDescription() {
  const p = state.portrait;
  if (!p) return NO_PORTRAIT_TEXT;
  if (!p.width) Object.assign(p, portraitSize(p.bytes, p.name, state.frame, p.choice));
  let text = p.width && p.height ? `${p.width} x ${p.height} portrait` : 'Portrait';
  if (p.labels.length > 1) text += `, ${p.labels[p.choice - 1]} portrait, ${p.choice} of ${p.labels.length}`;
  const frame = shownFrame();
  if (p.frames > 1) {
    if (frame) text += `, frame ${frame} of ${p.frames}`;
    else if (state.playing) text += `, ${p.frames} frames`;
    else text += `, ${layersText(state.animation.layers[state.entry], p.frames)}`;
  }
  if (state.animation) text += state.playing ? ', animated, playing' : ', animated, stopped';
  return text;
}

function drawPortrait(picture) {
  const canvas = $('portrait');
  drawPixels(canvas, picture, pixelScale(picture.width, canvas.parentElement.clientWidth));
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
    drawPortrait(panelPicture(large));
  }
  $('portrait-description').textContent = portraitDescription();
  $('portrait-name').textContent = p ? p.name : '';
}

// Composes the sheet of the portrait, the codes and the options, and shows
// it. A sheet that cannot be made throws, and the sheet on show stays.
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

export function showSheet(sheet, options) {
  const canvas = $('sheet');
  drawPixels(canvas, sheet, pixelScale(sheet.width, $('sheet-frame').clientWidth));
  if (performance.getEntriesByName('dyeloom-first-sheet').length === 0) performance.mark('dyeloom-first-sheet');
  state.shown = { portrait: state.portrait, options, width: sheet.width, height: sheet.height };
  $('sheet-description').textContent = sheetDescription(sheet.width, sheet.height, miniImages(options.codes));
  showViews(sheet.width, options.codes);
  updateSaveActions();
}

// The views of the sheet, each named for screen readers and numbered on
// hover or focus, over the sheet's own pixels: the large view, then each
// field's mini-image where the sheet draws it (three to a row).
let viewsShown = '';

function showViews(width, codes) {
  const key = `${width}:${state.large}:${codes.map((code) => (code ? 1 : 0)).join('')}`;
  if (key === viewsShown) return;
  viewsShown = key;
  const view = (label, number, left, top, side) => {
    const box = document.createElement('span');
    box.className = 'view';
    box.setAttribute('role', 'img');
    box.setAttribute('aria-label', label);
    Object.assign(box.style, {
      left: `${(100 * left) / width}%`, top: `${(100 * top) / SHEET_HEIGHT}%`,
      width: `${(100 * side) / width}%`, height: `${(100 * side) / SHEET_HEIGHT}%`,
    });
    const badge = document.createElement('span');
    badge.className = 'view-number';
    badge.setAttribute('aria-hidden', 'true');
    badge.textContent = number;
    box.append(badge);
    return box;
  };
  const views = [view('Large view', state.large ? `CC#${state.large}` : '', 0, 0, LARGE)];
  for (let field = 1; field <= FIELDS; ++field) {
    if (!codes[field - 1]) continue;
    const column = (field - 1) % 3;
    const row = Math.floor((field - 1) / 3);
    views.push(view(`Portrait #${field}`, `#${field}`, LARGE + MINI * column, MINI * row, MINI));
  }
  $('sheet-views').replaceChildren(...views);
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

// The Frame control names the frame on show; while the animation plays it
// says so; a picture of several frames at once is "Several", of one faded
// "Faded", of none "None".
function shownText() {
  if (state.playing) return 'Playing';
  const frames = state.animation?.layers[state.entry]?.frames ?? [];
  if (frames.length > 1) return 'Several';
  return frames.length ? 'Faded' : 'None';
}

export function updateFrameChoice() {
  const select = $('frame');
  const count = state.portrait ? state.portrait.frames : 1;
  const frame = shownFrame();
  const options = [];
  if (!frame) {
    const option = document.createElement('option');
    option.value = 'shown';
    option.textContent = shownText();
    options.push(option);
  }
  for (let number = 1; number <= count; ++number) {
    const option = document.createElement('option');
    option.value = String(number);
    option.textContent = String(number);
    options.push(option);
  }
  select.replaceChildren(...options);
  select.value = frame ? String(frame) : 'shown';
  select.disabled = count <= 1 || !state.api;
  $('animate').disabled = !state.animation;
  $('animate').checked = state.playing;
}

// The Portrait choice lists the file's portraits, the one on show chosen.
export function updatePortraitChoice() {
  const select = $('portrait-choice');
  const labels = state.portrait?.labels ?? ['Portrait'];
  select.replaceChildren(...labels.map((label, i) => {
    const option = document.createElement('option');
    option.value = String(i + 1);
    option.textContent = label;
    return option;
  }));
  select.value = String(state.portrait?.choice ?? 1);
  select.disabled = labels.length <= 1 || !state.api;
}

// Every view changes together: both pictures are made before either shows.
export function showState(entry) {
  const sheet = statePicture('sheet', entry);
  const panel = panelPicture(statePicture('panel', entry));
  state.entry = entry;
  drawPortrait(panel);
  showSheet(sheet, state.animation.options);
  $('portrait-description').textContent = portraitDescription();
}
