// The Remap Areas view: which colour group each pixel of the portrait's
// frame on show belongs to, with dyeloom-cli's legend and counts.
import { $, NO_PORTRAIT, NO_PORTRAIT_TEXT, state } from './state.mjs';
import { drawPixels, scratch } from './draw.mjs';
import { errorText, showMessage } from './messages.mjs';
import { portraitDescription } from './view.mjs';

const AREAS_ZOOM = 3;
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

export function openAreas() {
  if (!state.portrait) throw new Error(NO_PORTRAIT);
  state.areasOpen = true;
  $('areas').hidden = false;
  updateAreas();
  $('areas-title').focus({ preventScroll: true });
  $('areas').scrollIntoView({ block: 'nearest', behavior: 'instant' });
}

export function closeAreas() {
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

// The frame on show; of a state of several frames, the lowest.
function areasFrame() {
  if (state.entry < 0 || !state.animation) return state.frame;
  return state.animation.layers[state.entry]?.frames[0] ?? state.frame;
}

let areasRequest = 0;

// The areas of the portrait and frame shown; the view follows both.
export function updateAreas() {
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
    areas = state.api.areas(p.bytes, p.name, { frame: areasFrame(), portrait: p.choice });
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
    const ratio = window.devicePixelRatio || 1;
    drawPixels(canvas, { width: bitmap.width, height: bitmap.height,
      rgba: context.getImageData(0, 0, bitmap.width, bitmap.height).data }, Math.max(1, Math.round(AREAS_ZOOM * ratio)));
  }, (error) => showMessage(errorText(error)));
}
