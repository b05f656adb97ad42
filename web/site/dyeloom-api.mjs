// Dyeloom's programming interface: the preview sheets of dyeloom-cli, made by
// the same code compiled to WebAssembly, in a browser or in node (no flags).
//
//   import { createDyeloom } from './dyeloom-api.mjs';
//   const dyeloom = await createDyeloom();
//   const jpeg = dyeloom.render(bytes, 'portrait.png', { codes: ['t58K#J;;;;;$%#'], format: 'jpg' });
//
// Every method returns its value at once (no Promise). A portrait or
// watermark that is refused throws an Error whose message is what
// dyeloom-cli writes to standard error for it, less "dyeloom-cli: ", a
// leading "FILE: " and the final line end. A malformed option throws a
// TypeError or RangeError before anything is read.
//
// The methods are those of the page's plan, with three additions: inspect()
// also says why an animation does not play (animationRefusal), animation()
// also gives how the pass ends (end) and its length (passMs), and
// colorNames(code) gives a field's tooltip text. portraits() lists a file's
// portraits; the option portrait chooses one of them.
//
// Codes are the text of the six fields: an array of up to six strings, ''
// (or a missing one) for an empty field. A character up to U+00FF is that
// byte, any other the byte 0x1A, as the window and dyeloom-cli take them.

import createDyeloomWasm from './dyeloom-wasm.mjs';

const encoder = new TextEncoder();
const decoder = new TextDecoder();

const kMaxPassMs = 3600000;
const kDefaultPassMs = 60000;
const kSheetFormats = { jpg: 0, bmp: 1, png: 2 };
const kPassEnds = ['repeat', 'stop', 'cut'];

/**
 * A sheet as pixels, ready for a canvas's ImageData.
 * @typedef {{width: number, height: number, rgba: Uint8ClampedArray}} SheetPixels
 */

/**
 * What goes on a sheet.
 * @typedef {object} SheetOptions
 * @property {string[]} [codes] the six fields' text ('' for an empty field)
 * @property {number} [large] the field that recolours the large view: 0 for none (default), 1 to 6
 * @property {boolean} [watermarkMinis] blend the watermark over the mini-images too
 * @property {number} [frame] the frame of a FOX5 portrait, from 1 (default 1)
 * @property {number|string} [portrait] the portrait of a file of several: a number from 1, or a
 *   label of portraits() in any letter case (default 1), as dyeloom-cli's --portrait
 * @property {Uint8Array} [watermark] a custom watermark's PNG bytes; the built-in one without
 */

// In node the .wasm is read from beside this module and handed over, so the
// loader never fetches it by path; a browser fetches it from the same folder.
async function wasmOptions() {
  if (typeof process !== 'object' || typeof process.versions?.node !== 'string') return {};
  const { readFile } = await import('node:fs/promises');
  return { wasmBinary: await readFile(new URL('./dyeloom-wasm.wasm', import.meta.url)) };
}

function requireBytes(bytes, what) {
  if (bytes instanceof Uint8Array) return bytes;
  if (bytes instanceof ArrayBuffer) return new Uint8Array(bytes);
  throw new TypeError(`${what} must be a Uint8Array or an ArrayBuffer`);
}

function requireWhole(value, name, low, high, fallback) {
  if (value === undefined) return fallback;
  if (!Number.isInteger(value) || value < low || value > high) {
    throw new RangeError(`${name} must be a whole number from ${low} to ${high}`);
  }
  return value;
}

function requireChoice(value, name, choices, fallback) {
  if (value === undefined) return fallback;
  if (!Object.hasOwn(choices, value)) {
    throw new RangeError(`${name} must be one of ${Object.keys(choices).join(', ')}`);
  }
  return choices[value];
}

// A portrait choice as --portrait takes it: a number from 1, or a label.
function requirePortrait(value) {
  if (value === undefined) return '1';
  if (typeof value === 'string') return value;
  if (typeof value === 'number') return String(requireWhole(value, 'portrait', 1, 2147483647, 1));
  throw new TypeError('portrait must be a number or a label');
}

/**
 * Loads the WebAssembly module and resolves to the interface.
 * @param {object} [options] passed to the Emscripten loader (e.g. wasmBinary, locateFile)
 * @returns {Promise<Dyeloom>}
 */
export async function createDyeloom(options = {}) {
  const wasm = await createDyeloomWasm({ ...(await wasmOptions()), ...options });
  return new Dyeloom(wasm);
}

/** The interface: every method is synchronous. */
export class Dyeloom {
  /** @param {object} wasm the loaded Emscripten module */
  constructor(wasm) {
    this.wasm = wasm;
  }

  // Copies bytes into the module's memory for the length of `use(pointer, size)`.
  withBytes(bytes, use) {
    const pointer = this.wasm._malloc(Math.max(bytes.length, 1));
    try {
      this.wasm.HEAPU8.set(bytes, pointer);
      return use(pointer, bytes.length);
    } finally {
      this.wasm._free(pointer);
    }
  }

  withText(text, use) {
    return this.withBytes(encoder.encode(text), use);
  }

  // Runs a call of the module: its error as an Error with the message.
  call(status) {
    if (status !== 0) throw new Error(this.text());
  }

  text() {
    const { HEAPU8, _dl_text, _dl_text_size } = this.wasm;
    const start = _dl_text();
    return decoder.decode(HEAPU8.subarray(start, start + _dl_text_size()));
  }

  lines() {
    const text = this.text();
    return text === '' ? [] : text.replace(/\n$/, '').split('\n');
  }

  bytes() {
    const { HEAPU8, _dl_bytes, _dl_bytes_size } = this.wasm;
    const start = _dl_bytes();
    return HEAPU8.slice(start, start + _dl_bytes_size());
  }

  // Code bytes as field text: each byte the character of that number.
  codeText() {
    return String.fromCharCode(...this.bytes());
  }

  pixels() {
    const width = this.wasm._dl_number(0);
    const height = this.wasm._dl_number(1);
    return { width, height, rgba: new Uint8ClampedArray(this.bytes().buffer) };
  }

  hold(bytes, fileName) {
    if (typeof fileName !== 'string') throw new TypeError('fileName must be a string');
    const data = requireBytes(bytes, 'bytes');
    const name = encoder.encode(fileName);
    this.withBytes(name, (namePointer, nameSize) =>
      this.withBytes(data, (pointer, size) =>
        this.call(this.wasm._dl_hold_portrait(namePointer, nameSize, pointer, size)),
      ),
    );
  }

  // Sets the portrait chosen in the module.
  setPortrait(options) {
    this.withText(requirePortrait(options.portrait), (pointer, size) =>
      this.wasm._dl_set_portrait(pointer, size),
    );
  }

  // Sets the sheet's choices in the module, then runs `call` with them.
  withSheet(options, call) {
    const codes = options.codes ?? [];
    if (!Array.isArray(codes) || codes.length > 6 || codes.some((c) => typeof c !== 'string')) {
      throw new TypeError('codes must be an array of at most six strings');
    }
    const large = requireWhole(options.large, 'large', 0, 6, 0);
    const frame = requireWhole(options.frame, 'frame', 1, 2147483647, 1);
    requirePortrait(options.portrait);
    for (let field = 1; field <= 6; ++field) {
      this.withText(codes[field - 1] ?? '', (pointer, size) =>
        this.wasm._dl_set_code(field, pointer, size),
      );
    }
    this.wasm._dl_set_sheet(large, options.watermarkMinis ? 1 : 0, frame);
    this.setPortrait(options);
    if (options.watermark === undefined || options.watermark === null) {
      this.wasm._dl_set_watermark(0, 0);
      return call();
    }
    return this.withBytes(requireBytes(options.watermark, 'watermark'), (pointer, size) => {
      this.wasm._dl_set_watermark(pointer, size);
      try {
        return call();
      } finally {
        this.wasm._dl_set_watermark(0, 0);
      }
    });
  }

  /**
   * The file `dyeloom-cli render FILE -o OUT.FORMAT` writes, byte for byte: a
   * JPEG followed by the "<DL-KWS>" trailer, a 32-bit BMP or an RGB PNG.
   * @param {Uint8Array} bytes the portrait file's bytes
   * @param {string} fileName its name: the extension chooses the reader
   * @param {SheetOptions & {format?: 'jpg'|'bmp'|'png'}} [options] format: default 'jpg'
   * @returns {Uint8Array}
   */
  render(bytes, fileName, options = {}) {
    const format = requireChoice(options.format, 'format', kSheetFormats, kSheetFormats.jpg);
    this.hold(bytes, fileName);
    this.withSheet(options, () => this.call(this.wasm._dl_render(format)));
    return this.bytes();
  }

  /**
   * The sheet render encodes, as pixels for a canvas.
   * @param {Uint8Array} bytes
   * @param {string} fileName
   * @param {SheetOptions} [options]
   * @returns {SheetPixels}
   */
  sheet(bytes, fileName, options = {}) {
    this.hold(bytes, fileName);
    this.withSheet(options, () => this.call(this.wasm._dl_sheet()));
    return this.pixels();
  }

  /**
   * The file `dyeloom-cli animate FILE -o OUT.png|.gif --ms MS` writes: one
   * pass of the portrait's own animation as an animated PNG or a GIF.
   * @param {Uint8Array} bytes
   * @param {string} fileName
   * @param {SheetOptions & {format?: 'png'|'gif', ms?: number}} [options]
   *   format default 'png'; ms: cut a longer pass there, 1 to 3600000 (default 60000);
   *   frame is not used
   * @returns {Uint8Array}
   */
  animate(bytes, fileName, options = {}) {
    const gif = requireChoice(options.format, 'format', { png: 0, gif: 1 }, 0);
    const ms = requireWhole(options.ms, 'ms', 1, kMaxPassMs, kDefaultPassMs);
    this.hold(bytes, fileName);
    this.withSheet({ ...options, frame: undefined }, () =>
      this.call(this.wasm._dl_animate(gif, ms)),
    );
    return this.bytes();
  }

  /**
   * The lines `dyeloom-cli timeline FILE --ms MS` prints: one pass of the
   * portrait's own animation, START DURATION STATE per line, then the end.
   * @param {Uint8Array} bytes
   * @param {string} fileName
   * @param {{ms?: number, portrait?: number|string}} [options] ms: 1 to 3600000, default
   *   60000; portrait: as in SheetOptions
   * @returns {string[]}
   */
  timeline(bytes, fileName, options = {}) {
    const ms = requireWhole(options.ms, 'ms', 1, kMaxPassMs, kDefaultPassMs);
    requirePortrait(options.portrait);
    this.hold(bytes, fileName);
    this.setPortrait(options);
    this.call(this.wasm._dl_timeline(ms));
    return this.lines();
  }

  /**
   * The remap areas of `dyeloom-cli areas FILE --frame N --portrait P -o x.png`:
   * the picture it writes and the NAME COUNT lines it prints.
   * @param {Uint8Array} bytes
   * @param {string} fileName
   * @param {{frame?: number, portrait?: number|string}} [options]
   * @returns {{picture: Uint8Array, legend: string[]}}
   */
  areas(bytes, fileName, options = {}) {
    const frame = requireWhole(options.frame, 'frame', 1, 2147483647, 1);
    requirePortrait(options.portrait);
    this.hold(bytes, fileName);
    this.setPortrait(options);
    this.call(this.wasm._dl_areas(frame));
    return { picture: this.bytes(), legend: this.lines() };
  }

  /**
   * The lines `dyeloom-cli decode CODE` prints: per category its name, the
   * colour index and the colour name, separated by tabs; none for ''.
   * @param {string} code
   * @returns {string[]}
   */
  decode(code) {
    if (typeof code !== 'string') throw new TypeError('code must be a string');
    this.withText(code, (pointer, size) => this.call(this.wasm._dl_decode(pointer, size)));
    return this.lines();
  }

  /**
   * The colour names a field's code selects, as the window's field tooltip
   * shows them: one "Category: NAME" line per category ('' for an empty
   * field).
   * @param {string} code the field's text
   * @returns {string}
   */
  colorNames(code) {
    return this.decode(code)
      .map((line) => {
        const [category, , name] = line.split('\t');
        return `${category}: ${name}`;
      })
      .join('\n');
  }

  /**
   * What Load Port finds: the frames to choose from and whether the portrait
   * plays its own animation in the window. Throws the load's refusal.
   * @param {Uint8Array} bytes
   * @param {string} fileName
   * @param {{portrait?: number|string}} [options] the portrait described, as in SheetOptions
   * @returns {{frames: number, animated: boolean, animationRefusal: string}}
   *   frames: a FOX5 portrait's frame count, 1 for any other; animationRefusal:
   *   why a portrait with a program does not play ('' when it plays or has none)
   */
  inspect(bytes, fileName, options = {}) {
    requirePortrait(options.portrait);
    this.hold(bytes, fileName);
    this.setPortrait(options);
    this.call(this.wasm._dl_inspect());
    return {
      frames: this.wasm._dl_number(0),
      animated: this.wasm._dl_number(1) !== 0,
      animationRefusal: this.text(),
    };
  }

  /**
   * One pass of the portrait's own animation as the window plays it, every
   * view in step. Play entry i from states[i].start for states[i].duration
   * ms; after the pass (passMs), a pass that repeats (or was cut) plays again
   * from repeatFrom (0: the whole pass), one that stops rests on its last
   * state (repeatFrom null). sheetAt(i) is the sheet of entry i, exactly the
   * picture animate writes for it, with the options given here;
   * renderAt(i, format) is that sheet as render writes a sheet (format as
   * render's, default 'jpg'). Both read the pass played last.
   * @param {Uint8Array} bytes
   * @param {string} fileName
   * @param {SheetOptions} [options] frame is not used
   * @returns {{states: {start: number, duration: number}[], end: 'repeat'|'stop'|'cut',
   *   passMs: number, repeatFrom: number|null, sheetAt: (index: number) => SheetPixels,
   *   renderAt: (index: number, format?: 'jpg'|'bmp'|'png') => Uint8Array}}
   */
  animation(bytes, fileName, options = {}) {
    this.hold(bytes, fileName);
    this.withSheet({ ...options, frame: undefined }, () =>
      this.call(this.wasm._dl_animation()),
    );
    const count = this.wasm._dl_numbers_size();
    const number = (i) => this.wasm._dl_number(i);
    const states = [];
    for (let i = 2; i + 1 < count; i += 2) states.push({ start: number(i), duration: number(i + 1) });
    const end = kPassEnds[number(0)];
    return {
      states,
      end,
      passMs: number(1),
      repeatFrom: end === 'stop' ? null : 0,
      sheetAt: (index) => {
        requireWhole(index, 'index', 0, states.length - 1, 0);
        this.call(this.wasm._dl_state_sheet(index));
        return this.pixels();
      },
      renderAt: (index, format) => {
        requireWhole(index, 'index', 0, states.length - 1, 0);
        const chosen = requireChoice(format, 'format', kSheetFormats, kSheetFormats.jpg);
        this.call(this.wasm._dl_state_render(index, chosen));
        return this.bytes();
      },
    };
  }

  /**
   * The labels of the file's portraits, in its order, as `dyeloom-cli inspect`
   * lists them: one or more ('Male', 'Female', 'Unspecified', 'Male 2', ...;
   * ['Portrait'] for a file of one portrait without a gender, and for every
   * format but FOX5). The number of a label, from 1, or the label itself, is
   * the portrait option of the other methods. Throws the file's refusal when
   * its portraits cannot be read.
   * @param {Uint8Array} bytes
   * @param {string} fileName
   * @returns {string[]}
   */
  portraits(bytes, fileName) {
    this.hold(bytes, fileName);
    this.call(this.wasm._dl_portraits());
    return this.lines();
  }

  /**
   * The portrait the window checks first after loading, as a number from 1:
   * the first portrait of the gender field 1's code names (in a t code the
   * character after its ten colours, in a w code after its twelve: '#'
   * Female, '$' Male, '%' Unspecified) when the file has one, else 1.
   * @param {Uint8Array} bytes
   * @param {string} fileName
   * @param {string} code field 1's text
   * @returns {number}
   */
  firstPortrait(bytes, fileName, code) {
    if (typeof code !== 'string') throw new TypeError('code must be a string');
    this.hold(bytes, fileName);
    this.withText(code, (pointer, size) => this.call(this.wasm._dl_first_portrait(pointer, size)));
    return this.wasm._dl_number(0);
  }

  /**
   * One random code, as the window's Random buttons draw it.
   * @returns {string}
   */
  randomCode() {
    this.call(this.wasm._dl_random_code());
    return this.codeText();
  }

  /**
   * The code a character file (.ini) holds: its Colors value ('' without
   * one), as the window's button reads it; the file's other lines are not
   * kept. Throws the window's message for a file too large to be one.
   * @param {Uint8Array} bytes
   * @param {string} [fileName] named in the message
   * @returns {string}
   */
  codeFromCharacterFile(bytes, fileName = 'character.ini') {
    const data = requireBytes(bytes, 'bytes');
    this.withText(fileName, (namePointer, nameSize) =>
      this.withBytes(data, (pointer, size) =>
        this.call(this.wasm._dl_character_code(namePointer, nameSize, pointer, size)),
      ),
    );
    return this.codeText();
  }
}
