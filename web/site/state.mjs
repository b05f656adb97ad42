// What the page holds, in one place: the portrait, the six codes, the
// options, what is on show and the animation's clock. Every other module
// reads and changes this one object.
export const SAMPLE = 'portrait.png';
export const FIRST_CODE = 't58K#J;;;;;$%#';
export const FIELDS = 6;
export const NO_PORTRAIT = 'No portrait loaded!';
export const NOTHING_TO_SAVE = 'No preview image generated; Cannot save.';
// What a screen reader is told while no portrait is on show.
export const NO_PORTRAIT_TEXT = 'No portrait';
// Files are refused by size before they are read, as the program refuses them.
export const MAX_PORTRAIT_BYTES = 128 << 20;
export const MAX_WATERMARK_BYTES = 64 << 20;
export const MAX_CHARACTER_BYTES = 1 << 20;

export const $ = (id) => document.getElementById(id);

export const state = {
  api: null,
  portrait: null, // {bytes, name, labels, choice, frames, animated, width, height}
  frame: 1,
  codes: [FIRST_CODE, '', '', '', '', ''],
  large: 0,
  watermarkMinis: false,
  watermark: null, // {bytes, name} of a custom watermark
  shown: null, // what the sheet on show was made from: {portrait, options, width, height}
  animation: null, // {states, layers, end, repeats, options, pass, held, pictures}
  entry: -1, // the animation state on show, -1 for the still frame
  passStart: 0,
  timer: 0,
  playing: false,
  areasOpen: false,
  characterField: 1, // the field L was pressed for
  namesField: 1, // the field whose colour names show under the fields
  zoom: 'fit', // 'fit', or CSS pixels per picture pixel
  waiting: [], // what was asked for before the module was ready
};
