// The codes, character files, the custom watermark and files dropped on the
// page.
import { $, FIELDS, MAX_CHARACTER_BYTES, MAX_WATERMARK_BYTES, state } from './state.mjs';
import { errorText, run, showMessage } from './messages.mjs';
import { changed, updateSheet } from './view.mjs';
import { loadPortraitFile, readFile } from './portrait.mjs';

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

// The colour names a field's code selects, as its tooltip and description.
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
}

export async function loadCharacterFile(file, field) {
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

export async function loadWatermarkFile(file) {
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
    if (!file || !state.api) return;
    // A character file dropped onto a field fills it; anything else is a
    // portrait.
    const field = fieldOf(event.target);
    if (field && /\.ini$/i.test(file.name)) loadCharacterFile(file, field);
    else loadPortraitFile(file);
  });
}
