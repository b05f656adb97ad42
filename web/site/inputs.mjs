// The codes, character files, the custom watermark and files dropped on the
// page.
import { $, FIELDS, MAX_CHARACTER_BYTES, MAX_WATERMARK_BYTES, state } from './state.mjs';
import { fileError, run, showMessage } from './messages.mjs';
import { changed } from './view.mjs';
import { loadPortraitFile, readLatest, whenReady } from './portrait.mjs';

// ---- colour codes ---------------------------------------------------------

// The six fields are in the page itself, so they are laid out with it.
export function wireCodeFields() {
  for (let field = 1; field <= FIELDS; ++field) {
    const input = $(`code-${field}`);
    input.value = state.codes[field - 1];
    input.addEventListener('input', () => {
      state.codes[field - 1] = input.value;
      updateColorNames(field);
      changed();
    });
    input.addEventListener('focus', () => {
      state.namesField = field;
      showNamesLine();
      // A field tapped at the foot of the screen: its names come up with it.
      $('code-names').scrollIntoView({ block: 'nearest', behavior: 'instant' });
    });
    $(`random-${field}`).addEventListener('click', () => run(() => {
      setCode(field, state.api.randomCode());
      changed();
    }));
    $(`load-${field}`).addEventListener('click', () => {
      state.characterField = field;
      $('character-file').value = '';
      $('character-file').click();
    });
  }
}

export function setCode(field, code) {
  const input = $(`code-${field}`);
  input.value = code;
  // The start of a code, its "t" and first categories, is what shows.
  input.setSelectionRange?.(0, 0);
  input.scrollLeft = 0;
  state.codes[field - 1] = input.value;
  updateColorNames(field);
}

// The colour names a field's code selects: its tooltip, its description for
// screen readers and, for the field last focused, the line under the fields
// that a touch screen shows without hovering.
export function updateColorNames(field) {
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
  if (field === state.namesField) showNamesLine();
}

// The line stands right under its field where the fields stand in one
// column (a phone's, whose other fields would push it off the screen), under
// all six where they stand in two.
function showNamesLine() {
  const field = state.namesField;
  const names = $(`names-${field}`).textContent;
  const line = $('code-names');
  line.textContent = `Portrait #${field}: ${names || (state.codes[field - 1] ? 'no colours' : 'no code')}`;
  const block = $(`code-${field}`).closest('.code');
  if (block.nextElementSibling !== line) block.after(line);
}

export function loadCharacterFile(file, field) {
  whenReady(async () => {
    let code;
    try {
      const bytes = await readLatest(`code-${field}`, file, MAX_CHARACTER_BYTES);
      if (!bytes) return;
      code = state.api.codeFromCharacterFile(bytes, file.name);
    } catch (error) {
      showMessage(fileError(file.name, error));
      return;
    }
    // A file without a Colors line, or no text at all: the field keeps its code.
    if (!code) {
      showMessage(`${file.name}: This file holds no colour code (no Colors line).`);
      return;
    }
    setCode(field, code);
    changed();
  });
}

// ---- watermark ------------------------------------------------------------

// A 95 x 95 portrait of one colour, on which a watermark is tried before it
// is taken, whether a portrait is on show or not.
const TRIAL_PORTRAIT = Uint8Array.from(
  atob('iVBORw0KGgoAAAANSUhEUgAAAF8AAABfCAMAAAC5kuvHAAAAA1BMVEUAAACnej3aAAAAIElEQVR4nO3BMQEAAADCoPVPbQo/oAAAAAAAAAAAgJcBI6AAAZKdicAAAAAASUVORK5CYII='),
  (c) => c.charCodeAt(0));

export function loadWatermarkFile(file) {
  whenReady(async () => {
    let bytes;
    try {
      bytes = await readLatest('watermark', file, MAX_WATERMARK_BYTES);
      if (!bytes) return;
      state.api.sheet(TRIAL_PORTRAIT, 'trial.png', { watermark: bytes });
    } catch (error) {
      // A watermark that cannot be read is not taken; the one in use stays.
      showMessage(fileError(file.name, error));
      return;
    } finally {
      // The module held the trial portrait: the animation's pass is played again.
      if (state.animation) state.animation.held = '';
    }
    state.watermark = { bytes, name: file.name };
    showWatermarkSource();
    changed();
  });
}

export function resetWatermark() {
  state.watermark = null;
  showWatermarkSource();
  changed();
}

function showWatermarkSource() {
  $('watermark-source').textContent = state.watermark ? `Custom: ${state.watermark.name}` : 'Built-in';
}

// ---- files dropped anywhere -----------------------------------------------

function fieldOf(target) {
  const input = target instanceof Element ? target.closest('.code')?.querySelector('input') : null;
  return input ? Number(input.id.slice('code-'.length)) : 0;
}

// A character file onto a field fills it, a picture onto the watermark
// panel is the watermark, anything else is a portrait; a character file
// dropped anywhere else is not.
function dropped(file, target) {
  const field = fieldOf(target);
  const character = /\.ini$/i.test(file.name);
  if (target instanceof Element && target.closest('.watermark')) loadWatermarkFile(file);
  else if (character && field) loadCharacterFile(file, field);
  else if (character) showMessage(`${file.name}: drop a character file onto a colour code field.`);
  else loadPortraitFile(file);
}

export function setUpDrops() {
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
    if (file) dropped(file, event.target);
  });
}
