// The page: one portrait, six colour codes and the sheet they make, kept up to
// date on every change. All the work is done by the WebAssembly module behind
// dyeloom-api.mjs; this script only wires the controls to it and draws.
import { createDyeloom } from './dyeloom-api.mjs';

const SAMPLE = 'portrait.png';
const FIRST_CODE = 't58K#J;;;;;$%#';
const FIELDS = 6;
const NO_PORTRAIT = 'No portrait loaded!';
const NOTHING_TO_SAVE = 'No preview image generated; Cannot save.';
// What a screen reader is told while no portrait is on show.
const NO_PORTRAIT_TEXT = 'No portrait';
// Files are refused by size before they are read, as the program refuses them.
const MAX_PORTRAIT_BYTES = 128 << 20;
const MAX_WATERMARK_BYTES = 64 << 20;
const MAX_CHARACTER_BYTES = 1 << 20;
const AREAS_ZOOM = 3;
// A one-pixel, fully transparent PNG: as watermark it leaves the large view
// as the bare portrait, which the Portrait panel shows.
const CLEAR_WATERMARK = Uint8Array.from(
  atob('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNgYGBgAAAABQABeqhXUAAAAABJRU5ErkJggg=='),
  (c) => c.charCodeAt(0));
// The legend's names and swatch colours of the areas dyeloom-cli's legend names.
const AREA_LABELS = { outline: 'Outline', 'no-group': 'No group', fixed: 'Fixed', transparent: 'Transparent' };
const AREA_SWATCHES = {
  Fur: '#7f7f7f', Markings: '#b7ff00', Hair: '#ff00d9', Eyes: '#ffd900', Badge: '#ff0000',
  Vest: '#00ff26', Bracers: '#0091ff', Cape: '#ff6e00', Boots: '#ff006e', Trousers: '#b700ff',
  Wings: '#0026ff', Accent: '#00ff91',
  'Fur-Markings': 'linear-gradient(to right, #88946a, #aeea15)',
  'Fur-Hair': 'linear-gradient(to right, #946a8e, #ea15ca)',
  'Fur-Wings': 'linear-gradient(to right, #6a7094, #1535ea)',
  'Markings-Hair': 'linear-gradient(to right, #c3d524, #f32bb5)',
  'Markings-Wings': 'linear-gradient(to right, #99db2b, #1f4ad5)',
  'Hair-Wings': 'linear-gradient(to right, #d506df, #2b20f9)',
  Outline: '#000000', 'No group': '#ffffff', Fixed: 'linear-gradient(to right, #000000, #3f3f3f)',
  Transparent: '#000000',
};

const $ = (id) => document.getElementById(id);

const state = {
  api: null,
  portrait: null, // {bytes, name, frames, animated, width, height}
  frame: 1,
  codes: [FIRST_CODE, '', '', '', '', ''],
  large: 0,
  watermarkMinis: false,
  watermark: null, // {bytes, name} of a custom watermark
  shown: null, // what the sheet on show was made from: {portrait, options, width, height}
  animation: null, // {states, end, repeats, options, pass, held, pictures}
  entry: -1, // the animation state on show, -1 for the still frame
  passStart: 0,
  timer: 0,
  playing: false,
  areasOpen: false,
};

// ---- messages -------------------------------------------------------------

function showMessage(text) {
  const box = $('message');
  box.textContent = '';
  if (!text) return;
  const caption = document.createElement('strong');
  caption.textContent = 'Error';
  box.append(caption, document.createElement('br'), text);
}

function errorText(error) {
  return error instanceof Error ? error.message : String(error);
}

// Runs a command; whatever it throws is shown in the page.
function run(command) {
  try {
    command();
  } catch (error) {
    showMessage(errorText(error));
  }
}

// ---- drawing --------------------------------------------------------------

// Draws rgba pixels on a canvas whose backing store is in device pixels: each
// picture pixel becomes a whole number of device pixels (one at a ratio of 1),
// as large as `zoom` CSS pixels allow and no wider than the canvas's frame.
function drawPixels(canvas, picture, zoom = 1, fitWidth = Infinity) {
  const ratio = window.devicePixelRatio || 1;
  let scale = Math.max(1, Math.round(zoom * ratio));
  const room = Math.floor((fitWidth * ratio) / picture.width);
  if (room >= 1) scale = Math.min(scale, room);
  const width = picture.width * scale;
  const height = picture.height * scale;
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
  }
  canvas.style.width = `${width / ratio}px`;
  canvas.style.height = `${height / ratio}px`;
  // The module's pixels are opaque, ready for the canvas as they are.
  const image = new ImageData(picture.rgba, picture.width, picture.height);
  const context = canvas.getContext('2d');
  if (scale === 1) {
    context.putImageData(image, 0, 0);
    return;
  }
  const source = scratch(picture.width, picture.height);
  source.getContext('2d').putImageData(image, 0, 0);
  context.imageSmoothingEnabled = false;
  context.drawImage(source, 0, 0, width, height);
}

let scratchCanvas = null;

// One canvas off the page that pictures are put on before they are scaled.
function scratch(width, height) {
  scratchCanvas ??= document.createElement('canvas');
  scratchCanvas.width = width;
  scratchCanvas.height = height;
  return scratchCanvas;
}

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

function portraitDescription() {
  const p = state.portrait;
  if (!p) return NO_PORTRAIT_TEXT;
  if (!p.width) Object.assign(p, portraitSize(p.bytes, p.name, state.frame));
  let text = p.width && p.height ? `${p.width} x ${p.height} portrait` : 'Portrait';
  if (p.frames > 1) text += `, frame ${state.frame} of ${p.frames}`;
  if (state.animation) text += state.playing ? ', animated, playing' : ', animated, stopped';
  return text;
}

function sheetOptions() {
  const options = {
    codes: [...state.codes],
    large: state.large,
    watermarkMinis: state.watermarkMinis,
    frame: state.frame,
  };
  if (state.watermark) options.watermark = state.watermark.bytes;
  return options;
}

// The portrait as the Portrait panel shows it: the large view, bare, taken
// back to 95 x 95.
function panelPicture(large) {
  const side = 95;
  const rgba = new Uint8ClampedArray(side * side * 4);
  for (let y = 0; y < side; ++y) {
    for (let x = 0; x < side; ++x) {
      const from = (y * 2 * large.width + x * 2) * 4;
      rgba.set(large.rgba.subarray(from, from + 4), (y * side + x) * 4);
    }
  }
  return { width: side, height: side, rgba };
}

function panelOptions() {
  return { codes: ['', '', '', '', '', ''], large: 0, watermarkMinis: false, frame: state.frame, watermark: CLEAR_WATERMARK };
}

function drawPortraitPanel() {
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
function updateSheet() {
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
function changed() {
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

// ---- portrait -------------------------------------------------------------

// The size of a portrait's frame, read from its remap areas picture, which
// has one pixel per portrait pixel.
function portraitSize(bytes, name, frame) {
  try {
    const png = state.api.areas(bytes, name, { frame }).picture;
    const view = new DataView(png.buffer, png.byteOffset, png.byteLength);
    return { width: view.getUint32(16), height: view.getUint32(20) };
  } catch {
    return { width: 0, height: 0 };
  }
}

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

function loadPortrait(bytes, name) {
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
async function readFile(file, maxBytes) {
  if (file.size > maxBytes) throw new Error(`File "${file.name}" is too large`);
  return new Uint8Array(await file.arrayBuffer());
}

async function loadPortraitFile(file) {
  try {
    loadPortrait(await readFile(file, MAX_PORTRAIT_BYTES), file.name);
  } catch (error) {
    showMessage(errorText(error));
  }
}

function updateFrameChoice() {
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

function chooseFrame(frame) {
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

// ---- animation ------------------------------------------------------------

// The portrait's own program, one pass as the window plays it. Returns the
// refusal text when its frames cannot all be shown.
function prepareAnimation() {
  const p = state.portrait;
  try {
    const options = sheetOptions();
    const pass = state.api.animation(p.bytes, p.name, options);
    const states = pass.states || [];
    if (states.length < 2) return '';
    const last = states[states.length - 1];
    const end = Number.isFinite(pass.passMs) ? pass.passMs : last.start + last.duration;
    // A pass that returns to its start repeats; one that stops rests on its
    // last picture.
    const repeats = pass.repeatFrom !== null && pass.end !== 'stop' && end > 0;
    state.animation = { states, end, repeats, options, pass, held: 'sheet', pictures: new Map() };
  } catch (error) {
    return errorText(error);
  }
  return '';
}

function sameOptions(a, b) {
  return a.large === b.large && a.watermarkMinis === b.watermarkMinis && a.watermark === b.watermark
    && a.codes.every((code, i) => code === b.codes[i]);
}

// The picture of one state for the sheet ('sheet') or the Portrait panel
// ('panel'). The module holds one pass at a time, so the pass of the other
// view is played again before its pictures are asked for; each picture is
// kept until the codes or options change.
const MAX_KEPT_PICTURES = 64;

function statePicture(view, entry) {
  const a = state.animation;
  if (view === 'sheet' && !sameOptions(sheetOptions(), a.options)) {
    a.options = sheetOptions();
    if (a.held === 'sheet') a.held = '';
    for (const key of [...a.pictures.keys()]) if (key.startsWith('sheet')) a.pictures.delete(key);
  }
  const key = `${view}${entry}`;
  const kept = a.pictures.get(key);
  if (kept) return kept;
  if (a.held !== view) {
    const p = state.portrait;
    a.pass = state.api.animation(p.bytes, p.name, view === 'sheet' ? a.options : panelOptions());
    a.held = view;
  }
  const picture = a.pass.sheetAt(entry);
  if (a.pictures.size >= MAX_KEPT_PICTURES) a.pictures.clear();
  a.pictures.set(key, picture);
  return picture;
}

function startAnimation() {
  if (!state.animation) return;
  clearTimeout(state.timer);
  state.passStart = performance.now();
  state.playing = true;
  $('animate').checked = true;
  showDueState();
}

function stopAnimation() {
  clearTimeout(state.timer);
  state.timer = 0;
  state.playing = false;
  $('animate').checked = false;
}

// The state due now, and a timer for the next one. Each state is due at the
// pass's start plus the durations before it, so late timers never drift.
function showDueState() {
  state.timer = 0;
  const a = state.animation;
  if (!a || !state.playing) return;
  const now = performance.now();
  if (a.repeats && now - state.passStart >= a.end) {
    state.passStart += Math.floor((now - state.passStart) / a.end) * a.end;
  }
  const t = Math.max(0, now - state.passStart);
  let entry = 0;
  while (entry + 1 < a.states.length && a.states[entry + 1].start <= t) ++entry;
  let next = null;
  if (entry + 1 < a.states.length) next = state.passStart + a.states[entry + 1].start;
  else if (a.repeats) next = state.passStart + a.end;
  if (entry !== state.entry || !state.shown || state.shown.portrait !== state.portrait) {
    try {
      showState(entry);
    } catch (error) {
      stopAnimation();
      updateFrameChoice();
      showMessage(errorText(error));
      return;
    }
  }
  if (next !== null) state.timer = setTimeout(showDueState, Math.max(0, next - now));
}

// Every view changes together: both pictures are made before either shows.
function showState(entry) {
  const sheet = statePicture('sheet', entry);
  const panel = panelPicture(statePicture('panel', entry));
  state.entry = entry;
  drawPixels($('portrait'), panel);
  showSheet(sheet, state.animation.options);
  $('portrait-description').textContent = portraitDescription();
}

// ---- colour codes ---------------------------------------------------------

// The six fields are in the page itself, so they are laid out with it.
function wireCodeFields() {
  for (let field = 1; field <= FIELDS; ++field) {
    const input = $(`code-${field}`);
    input.value = state.codes[field - 1];
    input.addEventListener('input', () => {
      state.codes[field - 1] = input.value;
      updateColorNames(field);
      changed();
    });
    $(`random-${field}`).addEventListener('click', () => run(() => {
      setCode(field, state.api.randomCode());
      changed();
    }));
    $(`load-${field}`).addEventListener('click', () => {
      characterField = field;
      $('character-file').value = '';
      $('character-file').click();
    });
  }
}

function setCode(field, code) {
  const input = $(`code-${field}`);
  input.value = code;
  // The start of a code, its "t" and first categories, is what shows.
  input.setSelectionRange?.(0, 0);
  input.scrollLeft = 0;
  state.codes[field - 1] = input.value;
  updateColorNames(field);
}

// The colour names a field's code selects, as its tooltip and description.
function updateColorNames(field) {
  const input = $(`code-${field}`);
  let text = '';
  if (input.value && state.api) {
    try {
      text = state.api.colorNames(input.value);
    } catch {
      text = '';
    }
  }
  input.title = text;
  $(`names-${field}`).textContent = text.replaceAll('\n', '; ');
}

let characterField = 1;

async function loadCharacterFile(file, field) {
  try {
    const bytes = await readFile(file, MAX_CHARACTER_BYTES);
    setCode(field, state.api.codeFromCharacterFile(bytes, file.name));
  } catch (error) {
    // The field keeps its text.
    showMessage(errorText(error));
    return;
  }
  changed();
}

// ---- watermark ------------------------------------------------------------

async function loadWatermarkFile(file) {
  let bytes;
  try {
    bytes = await readFile(file, MAX_WATERMARK_BYTES);
  } catch (error) {
    showMessage(errorText(error));
    return;
  }
  const before = state.watermark;
  state.watermark = { bytes, name: file.name };
  if (state.portrait) {
    try {
      updateSheet();
    } catch (error) {
      // A watermark that cannot be read is not taken.
      state.watermark = before;
      showMessage(errorText(error));
      return;
    }
  }
  showWatermarkSource();
}

function resetWatermark() {
  state.watermark = null;
  showWatermarkSource();
  changed();
}

function showWatermarkSource() {
  $('watermark-source').textContent = state.watermark ? `Custom: ${state.watermark.name}` : 'Built-in';
}

// ---- saving ---------------------------------------------------------------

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

// The sheet on show, as dyeloom-cli render writes it.
function savePreview() {
  if (!state.shown) throw new Error(NOTHING_TO_SAVE);
  const format = $('save-format').value;
  const { portrait, options } = state.shown;
  const bytes = state.api.render(portrait.bytes, portrait.name, { ...options, format });
  download(bytes, `${stemOf(portrait.name)}-preview.${format}`, MIME[format]);
}

// The animated sheet on show, as dyeloom-cli animate writes it.
function saveAnimation() {
  if (!state.shown || !state.shown.portrait.animated) throw new Error(NOTHING_TO_SAVE);
  const format = $('animation-format').value;
  const { portrait, options } = state.shown;
  const { frame, ...animationOptions } = options;
  const bytes = state.api.animate(portrait.bytes, portrait.name, { ...animationOptions, format });
  download(bytes, `${stemOf(portrait.name)}-animation.${format}`, MIME[format]);
}

// ---- remap areas ----------------------------------------------------------

function openAreas() {
  if (!state.portrait) throw new Error(NO_PORTRAIT);
  state.areasOpen = true;
  $('areas').hidden = false;
  updateAreas();
  $('areas-title').focus();
}

function closeAreas() {
  state.areasOpen = false;
  $('areas').hidden = true;
  $('open-areas').focus();
}

function areaStatus(lost) {
  if (lost === 0) return 'Every pixel a color code can change is in a color group.';
  const pixels = lost === 1 ? '1 pixel is' : `${lost} pixels are`;
  return `${pixels} in no color group (white in the picture): the game shows ${lost === 1 ? 'it' : 'them'} `
    + 'plain gray whatever the color code. This is almost always a painting mistake.';
}

let areasRequest = 0;

// The areas of the portrait and frame shown; the view follows both.
function updateAreas() {
  if (!state.areasOpen) return;
  const request = ++areasRequest;
  const canvas = $('areas-picture');
  const legend = $('areas-legend');
  const p = state.portrait;
  if (!p) {
    $('areas-caption').textContent = NO_PORTRAIT_TEXT;
    canvas.getContext('2d').clearRect(0, 0, canvas.width, canvas.height);
    legend.replaceChildren();
    $('areas-status').textContent = 'No portrait loaded.';
    $('areas-description').textContent = NO_PORTRAIT_TEXT;
    return;
  }
  const caption = portraitDescription();
  let areas;
  try {
    areas = state.api.areas(p.bytes, p.name, { frame: state.frame });
  } catch (error) {
    showMessage(errorText(error));
    return;
  }
  const rows = [];
  const counted = [];
  let lost = 0;
  for (const line of areas.legend) {
    const space = line.lastIndexOf(' ');
    const token = line.slice(0, space);
    const count = Number(line.slice(space + 1));
    const label = AREA_LABELS[token] ?? token;
    if (label === 'No group') lost = count;
    const row = document.createElement('tr');
    if (label === 'No group') row.className = 'lost';
    const swatch = document.createElement('span');
    swatch.className = 'swatch';
    swatch.style.background = AREA_SWATCHES[label] ?? '#000000';
    const cells = [swatch, label, String(count)].map((content) => {
      const cell = document.createElement('td');
      cell.append(content);
      return cell;
    });
    row.append(...cells);
    rows.push(row);
    counted.push(`${label} ${count} pixel${count === 1 ? '' : 's'}`);
  }
  legend.replaceChildren(...rows);
  $('areas-caption').textContent = caption;
  $('areas-status').textContent = areaStatus(lost);
  $('areas-description').textContent = `Remap areas of the ${caption}: ${counted.join(', ')}.`;
  createImageBitmap(new Blob([areas.picture], { type: 'image/png' })).then((bitmap) => {
    if (request !== areasRequest) return;
    const source = scratch(bitmap.width, bitmap.height);
    const context = source.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    drawPixels(canvas, { width: bitmap.width, height: bitmap.height,
      rgba: context.getImageData(0, 0, bitmap.width, bitmap.height).data }, AREAS_ZOOM);
  }, (error) => showMessage(errorText(error)));
}

// ---- files dropped anywhere -----------------------------------------------

function fieldOf(target) {
  const input = target instanceof Element ? target.closest('.code')?.querySelector('input') : null;
  return input ? Number(input.id.slice('code-'.length)) : 0;
}

function setUpDrops() {
  let depth = 0;
  document.addEventListener('dragenter', (event) => {
    event.preventDefault();
    if (++depth === 1) document.body.classList.add('dragging');
  });
  document.addEventListener('dragleave', () => {
    if (--depth <= 0) {
      depth = 0;
      document.body.classList.remove('dragging');
    }
  });
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    if (event.dataTransfer) event.dataTransfer.dropEffect = 'copy';
  });
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    depth = 0;
    document.body.classList.remove('dragging');
    const file = event.dataTransfer?.files?.[0];
    if (!file || !state.api) return;
    // A character file dropped onto a field fills it; anything else is a
    // portrait.
    const field = fieldOf(event.target);
    if (field && /\.ini$/i.test(file.name)) loadCharacterFile(file, field);
    else loadPortraitFile(file);
  });
}

// ---- start ----------------------------------------------------------------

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
  wireFileInput('character-file', (file) => loadCharacterFile(file, characterField));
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
