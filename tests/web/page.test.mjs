// The web page in headless Chromium: what it shows at start, portraits and
// codes given through its controls, its downloads byte for byte against
// dyeloom-cli, the picture on show as what is saved, refusals that change
// nothing, the sheet's fit and sharpness on screen at several pixel ratios,
// loading, offline use, targets, keyboard order and names, and that it asks
// nothing of any other site. UPDATE_SCREENSHOTS=1 also writes the README's
// screenshots.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { CLI, ROOT, SITE, launchChromium, openPage, serveFolder } from './browser.mjs';
import {
  Cli, decodePng, fox5Portrait, indexedPortrait, noise, stripedWatermark, truecolourPicture,
} from './fixtures.mjs';

const FIRST_CODE = 't58K#J;;;;;$%#';
const SAMPLES = path.join(ROOT, 'samples');
const sample = (name) => fs.readFileSync(path.join(SAMPLES, name));

let server;
let browser;
let context;
let api;
let cli;
const requested = [];
// The origins the tests serve the site from.
const origins = [];

before(async () => {
  for (const [what, file] of [['site', path.join(SITE, 'index.html')], ['dyeloom-cli', CLI]]) {
    if (!fs.existsSync(file)) throw new Error(`no ${what}: ${file} is missing (build it first)`);
  }
  cli = new Cli(CLI);
  ({ createDyeloom: api } = await import(pathToFileURL(path.join(SITE, 'dyeloom-api.mjs')).href));
  api = await api();
  server = await serveFolder(SITE);
  origins.push(server.origin);
  browser = await launchChromium();
  // No service worker: the tests that hold back or refuse a file route the
  // page's own requests, which a service worker would answer instead.
  context = await browser.newContext({ viewport: { width: 1000, height: 800 }, deviceScaleFactor: 1, serviceWorkers: 'block' });
  context.on('request', (request) => requested.push(request.url()));
});

after(async () => {
  await browser?.close();
  await server?.close();
  cli?.remove();
});

function options(codes, more = {}) {
  const six = ['', '', '', '', '', ''];
  codes.forEach((code, i) => { six[i] = code; });
  return { codes: six, large: 0, watermarkMinis: false, frame: 1, ...more };
}

// The canvas's pixels, one per picture pixel: each picture pixel is drawn as
// a square of `scale` device pixels (the page says how many), and the first
// of each square is read. The canvas may be up to a CSS pixel larger.
async function canvasPixels(page, id, pictureWidth, pictureHeight) {
  return page.evaluate(({ canvasId, pictureWidth, pictureHeight }) => {
    const canvas = document.getElementById(canvasId);
    const scale = Number(canvas.dataset.scale);
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const width = Math.min(pictureWidth, Math.floor(canvas.width / scale));
    const height = Math.min(pictureHeight, Math.floor(canvas.height / scale));
    const rgba = new Uint8Array(width * height * 4);
    for (let y = 0; y < height; ++y) {
      for (let x = 0; x < width; ++x) {
        const from = ((y * scale) * canvas.width + x * scale) * 4;
        rgba.set(data.subarray(from, from + 4), (y * width + x) * 4);
      }
    }
    let text = '';
    for (let i = 0; i < rgba.length; i += 0x8000) text += String.fromCharCode(...rgba.subarray(i, i + 0x8000));
    const css = canvas.getBoundingClientRect().width;
    const ratio = window.devicePixelRatio;
    return { width, height, scale, deviceWidth: css * ratio, canvasWidth: canvas.width,
      spare: canvas.width - pictureWidth * scale, ratio, rgba: btoa(text) };
  }, { canvasId: id, pictureWidth, pictureHeight });
}

// The sheet on the page equals the module's, colour for colour (the view
// shows no alpha), each sheet pixel a whole number of device pixels.
async function assertSheet(page, expected) {
  const shown = await canvasPixels(page, 'sheet', expected.width, expected.height);
  assert.ok(Number.isInteger(shown.scale) && shown.scale >= 1, `whole device pixels per sheet pixel: ${shown.scale}`);
  assert.ok(Math.abs(shown.deviceWidth - shown.canvasWidth) < 0.01, 'one canvas pixel per device pixel');
  assert.ok(shown.spare >= 0 && shown.spare < 64 * shown.ratio, `the canvas is ${shown.spare} device pixels wider`);
  assert.equal(`${shown.width}x${shown.height}`, `${expected.width}x${expected.height}`, 'sheet size');
  const got = Buffer.from(shown.rgba, 'base64');
  const want = Buffer.from(expected.rgba.buffer, expected.rgba.byteOffset, expected.rgba.byteLength);
  for (let i = 0; i < want.length; i += 4) {
    if (got[i] !== want[i] || got[i + 1] !== want[i + 1] || got[i + 2] !== want[i + 2] || got[i + 3] !== 255) {
      const pixel = i / 4;
      assert.fail(`pixel ${pixel % expected.width},${Math.floor(pixel / expected.width)}: `
        + `shown ${[...got.subarray(i, i + 4)]}, expected ${[...want.subarray(i, i + 3)]},255`);
    }
  }
}

// A picture drawn at `scale` device pixels a pixel, seen on a screenshot:
// the browser paints its canvas from a device pixel next to its place
// (`box`, in CSS pixels), and from one of them every device pixel must be
// its picture pixel's colour, none blended with a neighbour.
function assertSharp(png, box, ratio, picture, scale, what) {
  const rows = Math.min(picture.height * scale, png.height - Math.ceil(box.top * ratio) - 3);
  const mismatch = (left, top) => {
    for (let y = 0; y < rows; ++y) {
      for (let x = 0; x < picture.width * scale; ++x) {
        const at = (Math.floor(y / scale) * picture.width + Math.floor(x / scale)) * 4;
        const got = png.pixel(left + x, top + y);
        if (got[0] !== picture.rgba[at] || got[1] !== picture.rgba[at + 1] || got[2] !== picture.rgba[at + 2]) {
          return `device pixel ${x},${y} is ${got}, not ${[...picture.rgba.subarray(at, at + 3)]}`;
        }
      }
    }
    return '';
  };
  const tried = [];
  for (const dy of [0, 1, -1, 2]) {
    for (const dx of [0, 1, -1, 2]) {
      const left = Math.floor(box.left * ratio) + dx;
      const top = Math.floor(box.top * ratio) + dy;
      const found = mismatch(left, top);
      if (!found) return;
      tried.push(`from ${left},${top}: ${found}`);
    }
  }
  assert.fail(`${what} is not sharp on screen\n${tried.join('\n')}`);
}

async function chooseFile(page, button, name, bytes) {
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click(button)]);
  await chooser.setFiles({ name, mimeType: 'application/octet-stream', buffer: Buffer.from(bytes) });
}

async function loadPortrait(page, name, bytes) {
  await chooseFile(page, '#load-port', name, bytes);
  await page.waitForFunction((n) => document.getElementById('portrait-name').textContent === n, name);
}

async function download(page, button) {
  const [file] = await Promise.all([page.waitForEvent('download'), page.click(button)]);
  return { name: file.suggestedFilename(), bytes: fs.readFileSync(await file.path()) };
}

const text = (page, id) => page.locator(`#${id}`).textContent();
// The message shown, less its "Error" caption.
const message = (page) => page.evaluate(() => document.getElementById('message').lastChild?.textContent ?? '');

// A page whose clock stands still but for what the test lets pass.
async function openClockPage(where = context) {
  const page = await where.newPage();
  await page.clock.install();
  await page.goto(`${server.origin}/index.html`);
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'yes');
  await page.clock.pauseAt(await page.evaluate(() => Date.now() + 1000));
  return page;
}

// Everything a player can see of the portrait, the sheet and the controls.
async function snapshot(page) {
  return page.evaluate(() => {
    const pixels = (id) => {
      const canvas = document.getElementById(id);
      const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      let sum = 0;
      for (let i = 0; i < data.length; ++i) sum = (Math.imul(sum, 31) + data[i]) >>> 0;
      return `${canvas.width}x${canvas.height}:${sum}`;
    };
    const value = (id) => document.getElementById(id).textContent;
    const frame = document.getElementById('frame');
    return {
      sheet: pixels('sheet'), portrait: pixels('portrait'),
      frames: [...frame.options].map((o) => o.textContent), frame: frame.value, frameDisabled: frame.disabled,
      animate: document.getElementById('animate').checked, animateDisabled: document.getElementById('animate').disabled,
      saveAnimation: document.getElementById('save-animation').disabled,
      texts: ['portrait-description', 'portrait-name', 'sheet-description', 'watermark-source'].map(value),
      codes: [...document.querySelectorAll('.code input')].map((input) => input.value),
    };
  });
}

// Drops a file onto the element `target` names, as a browser does.
function drop(page, target, name, bytes) {
  return page.evaluate(({ target, name, bytes }) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([Uint8Array.from(atob(bytes), (c) => c.charCodeAt(0))], name));
    const element = document.querySelector(target);
    for (const type of ['dragenter', 'dragover', 'drop']) {
      element.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: transfer }));
    }
  }, { target, name, bytes: Buffer.from(bytes).toString('base64') });
}

// Waits for a message, or for one about the file `name`.
const waitForMessage = (page, name = '') => page.waitForFunction(
  (n) => document.getElementById('message').textContent.includes(n ? `${n}: ` : ''), name);
const cliCodes = (codes) => codes.flatMap((code, i) => (code ? ['--code', `${i + 1}=${code}`] : []));

describe('the web page', () => {
  test('opens with the sample portrait, the first code and its sheet at 1:1', async () => {
    const page = await openPage(context, server.origin);
    assert.equal(await text(page, 'message'), '');
    const fields = await page.$$eval('.code input', (inputs) => inputs.map((input) => input.value));
    assert.deepEqual(fields, [FIRST_CODE, '', '', '', '', '']);
    assert.equal(await page.inputValue('#large'), '0');
    assert.equal(await page.isChecked('#watermark-minis'), false);
    assert.equal(await text(page, 'watermark-source'), 'Built-in');
    await assertSheet(page, api.sheet(sample('portrait.png'), 'portrait.png', options([FIRST_CODE])));
    assert.equal(await text(page, 'sheet-description'), 'Sheet 285 x 190: the large view and 1 mini-image');
    assert.equal(await text(page, 'portrait-description'), '95 x 95 portrait');
    // The colour names of field 1, as dyeloom-cli decode names them.
    const names = cli.lines(['decode', FIRST_CODE]).map((line) => {
      const [category, , name] = line.split('\t');
      return `${category}: ${name}`;
    });
    assert.equal(await page.getAttribute('#code-1', 'title'), names.join('\n'));
    assert.equal(await text(page, 'names-1'), names.join('; '));
    // What a player sees: the sheet in view and uncovered, the loading
    // notice gone and the controls ready.
    assert.equal(await page.isVisible('#sheet'), true);
    assert.equal(await page.isVisible('#loading'), false);
    assert.equal(await page.evaluate(() => {
      const box = document.getElementById('sheet').getBoundingClientRect();
      return document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2)?.id;
    }), 'sheet');
    assert.equal(await page.isEnabled('#load-port'), true);
    await page.close();
  });

  test('loads a portrait through Load Port... and follows typed codes and options', async () => {
    const page = await openPage(context, server.origin);
    const fox = sample('portrait.fox');
    await loadPortrait(page, 'portrait.fox', fox);
    await assertSheet(page, api.sheet(fox, 'portrait.fox', options([FIRST_CODE])));
    // Field 3 widens the sheet to three columns; CC#3 recolours the large view.
    await page.fill('#code-3', 't######$$$$');
    await page.selectOption('#large', '3');
    await page.check('#watermark-minis');
    const codes = [FIRST_CODE, '', 't######$$$$'];
    await assertSheet(page, api.sheet(fox, 'portrait.fox', options(codes, { large: 3, watermarkMinis: true })));
    assert.equal(await text(page, 'sheet-description'), 'Sheet 475 x 190: the large view and 2 mini-images');
    // Emptying field 1 leaves it out; a blank is a code.
    await page.fill('#code-1', '');
    await page.fill('#code-5', ' ');
    const later = ['', '', 't######$$$$', '', ' '];
    await assertSheet(page, api.sheet(fox, 'portrait.fox', options(later, { large: 3, watermarkMinis: true })));
    assert.equal(await page.getAttribute('#code-1', 'title'), '');
    await page.close();
  });

  test('Random fills one field or all six with codes of eleven characters', async () => {
    const page = await openPage(context, server.origin);
    await page.click('#random-2');
    const second = await page.inputValue('#code-2');
    assert.match(second, /^t[\x23-\x4f]{10}$/);
    await assertSheet(page, api.sheet(sample('portrait.png'), 'portrait.png', options([FIRST_CODE, second])));
    await page.click('#random-all');
    const fields = await page.$$eval('.code input', (inputs) => inputs.map((input) => input.value));
    for (const code of fields) assert.match(code, /^t[\x23-\x4f]{10}$/);
    assert.equal(new Set(fields).size > 1, true, 'six separate draws');
    await assertSheet(page, api.sheet(sample('portrait.png'), 'portrait.png', options(fields)));
    await page.close();
  });

  test('L reads the Colors line of a character file into its field', async () => {
    const page = await openPage(context, server.origin);
    const ini = Buffer.from('[Character]\r\nName=Tester\r\ncolors=t#$%&\'()*+,\r\nColors=tLATER\r\n', 'latin1');
    await chooseFile(page, '#load-4', 'tester.ini', ini);
    await page.waitForFunction(() => document.getElementById('code-4').value !== '');
    assert.equal(await page.inputValue('#code-4'), 't#$%&\'()*+,');
    await assertSheet(page, api.sheet(sample('portrait.png'), 'portrait.png',
      options([FIRST_CODE, '', '', 't#$%&\'()*+,'])));
    await page.close();
  });

  test('a custom watermark is used until Reset to Default', async () => {
    const page = await openPage(context, server.origin);
    const png = sample('portrait.png');
    const watermark = stripedWatermark(95);
    await chooseFile(page, '#load-custom', 'stripes.png', watermark);
    await page.waitForFunction(() => document.getElementById('watermark-source').textContent !== 'Built-in');
    assert.equal(await text(page, 'watermark-source'), 'Custom: stripes.png');
    await assertSheet(page, api.sheet(png, 'portrait.png', options([FIRST_CODE], { watermark })));
    const saved = await download(page, '#save-preview');
    assert.deepEqual(saved.bytes, cli.output(['render', path.join(SAMPLES, 'portrait.png'),
      '--code', `1=${FIRST_CODE}`, '--watermark', cli.write('stripes.png', watermark)], 'png'));
    await page.click('#reset-watermark');
    assert.equal(await text(page, 'watermark-source'), 'Built-in');
    await assertSheet(page, api.sheet(png, 'portrait.png', options([FIRST_CODE])));
    // A watermark that cannot be read is refused with dyeloom-cli's message;
    // the built-in one stays.
    const broken = Buffer.from([0x89, 0x50, 0x4e, 0x47, 1, 2, 3]);
    await chooseFile(page, '#load-custom', 'broken.png', broken);
    await page.waitForFunction(() => document.getElementById('message').textContent !== '');
    assert.equal(await message(page),
      `broken.png: ${cli.message(['render', path.join(SAMPLES, 'portrait.png'), '--watermark', cli.write('broken.png', broken)])}`);
    assert.equal(await text(page, 'watermark-source'), 'Built-in');
    await assertSheet(page, api.sheet(png, 'portrait.png', options([FIRST_CODE])));
    await page.close();
  });

  test('Save Preview... downloads what dyeloom-cli render writes, named after the portrait', async () => {
    const page = await openPage(context, server.origin);
    await loadPortrait(page, 'portrait.gif', sample('portrait.gif'));
    await page.fill('#code-2', 'w58K#J%%%%%$%#AB');
    await page.selectOption('#large', '2');
    const args = ['render', path.join(SAMPLES, 'portrait.gif'), '--code', `1=${FIRST_CODE}`,
      '--code', '2=w58K#J%%%%%$%#AB', '--large', '2'];
    for (const format of ['png', 'jpg', 'bmp']) {
      await page.selectOption('#save-format', format);
      const saved = await download(page, '#save-preview');
      assert.equal(saved.name, `portrait-preview.${format}`);
      assert.deepEqual(saved.bytes, cli.output(args, format), `${format} bytes`);
    }
    await page.close();
  });

  test('an animated portrait plays in step with its timeline, frames stop it, and it saves as APNG and GIF', async () => {
    const page = await context.newPage();
    await page.clock.install();
    await page.goto(`${server.origin}/index.html`);
    await page.waitForFunction(() => document.documentElement.dataset.ready === 'yes');
    // The page's time stands still but for what the test lets pass.
    await page.clock.pauseAt(await page.evaluate(() => Date.now() + 1000));
    const fox5 = sample('portrait5.fox');
    await loadPortrait(page, 'portrait5.fox', fox5);
    assert.equal(await page.isChecked('#animate'), true, 'plays as it loads');
    assert.deepEqual(await page.$$eval('#frame option', (list) => list.map((o) => o.textContent)),
      ['Playing', '1', '2', '3', '4']);
    const pass = api.animation(fox5, 'portrait5.fox', options([FIRST_CODE]));
    const starts = pass.states.map((s) => s.start);
    assert.deepEqual(cli.lines(['timeline', path.join(SAMPLES, 'portrait5.fox')])
      .filter((line) => !line.endsWith('repeat')).map((line) => Number(line.split(' ')[0])), starts);
    // Each state shows from its start to the next; after the pass, it repeats.
    const sheets = pass.states.map((_, i) => {
      const again = api.animation(fox5, 'portrait5.fox', options([FIRST_CODE]));
      return again.sheetAt(i);
    });
    await assertSheet(page, sheets[0]);
    await page.clock.runFor(starts[1] + 1);
    await assertSheet(page, sheets[1]);
    const last = pass.states.at(-1);
    await page.clock.runFor(last.start + last.duration - starts[1]);
    await assertSheet(page, sheets[0]);
    assert.equal(await text(page, 'portrait-description'), '95 x 95 portrait, 4 frames, animated, playing');
    // The animation's downloads equal dyeloom-cli animate's.
    for (const format of ['png', 'gif']) {
      await page.selectOption('#animation-format', format);
      const saved = await download(page, '#save-animation');
      assert.equal(saved.name, `portrait5-animation.${format}`);
      assert.deepEqual(saved.bytes, cli.output(['animate', path.join(SAMPLES, 'portrait5.fox'),
        '--code', `1=${FIRST_CODE}`], format), `${format} bytes`);
    }
    // A file that cannot be read leaves the portrait playing, in step, up to
    // a state not shown before.
    await chooseFile(page, '#load-port', 'notes.txt', Buffer.from('not a picture'));
    await page.waitForFunction(() => document.getElementById('message').textContent !== '');
    await page.clock.runFor(starts[2]);
    await assertSheet(page, sheets[2]);
    assert.equal(await page.isChecked('#animate'), true);
    // Choosing a frame stops the animation and shows that frame still.
    await page.selectOption('#frame', '3');
    assert.equal(await page.isChecked('#animate'), false);
    await assertSheet(page, api.sheet(fox5, 'portrait5.fox', options([FIRST_CODE], { frame: 3 })));
    assert.match(await text(page, 'portrait-description'), /frame 3 of 4, animated, stopped/);
    await page.close();
  });

  test('Remap Areas... lists the areas dyeloom-cli areas counts, and follows the frame', async () => {
    const page = await openPage(context, server.origin);
    await loadPortrait(page, 'portrait5.fox', sample('portrait5.fox'));
    await page.click('#open-areas');
    assert.equal(await page.isVisible('#areas'), true);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'areas-title');
    const labels = { outline: 'Outline', 'no-group': 'No group', fixed: 'Fixed' };
    const legend = async () => page.$$eval('#areas-legend tr',
      (rows) => rows.map((row) => `${row.cells[1].textContent} ${row.cells[2].textContent}`));
    const expected = (frame) => cli.lines(['areas', path.join(SAMPLES, 'portrait5.fox'), '--frame', String(frame)])
      .map((line) => line.replace(/^\S+/, (token) => labels[token] ?? token));
    assert.deepEqual(await legend(), expected(1));
    assert.equal(await text(page, 'areas-status'), 'Every pixel a color code can change is in a color group.');
    await page.selectOption('#frame', '2');
    assert.deepEqual(await legend(), expected(2));
    await page.keyboard.press('Escape');
    assert.equal(await page.isVisible('#areas'), false);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'open-areas');
    await page.close();
  });

  test('each blend swatch runs from its first step to its last, as dyeloom-cli draws them', async () => {
    const page = await openPage(context, server.origin);
    const chart = path.join(ROOT, 'tests', 'data', 'remap-chart.fox');
    await loadPortrait(page, 'remap-chart.fox', fs.readFileSync(chart));
    await page.click('#open-areas');
    // Row G of the chart holds green G. The picture is a 95 x 95 24-bit BMP,
    // rows bottom-up, 288 bytes each.
    const bmp = cli.output(['areas', chart], 'bmp');
    const rowColour = (y) => {
      const at = bmp.readUInt32LE(10) + (94 - y) * 288;
      return `rgb(${bmp[at + 2]}, ${bmp[at + 1]}, ${bmp[at]})`;
    };
    const swatches = Object.fromEntries(await page.$$eval('#areas-legend tr', (rows) => rows.map((row) =>
      [row.cells[1].textContent, getComputedStyle(row.cells[0].firstElementChild).backgroundImage])));
    for (const [label, first] of [['Fur-Markings', 16], ['Fur-Hair', 21], ['Fur-Wings', 26],
      ['Markings-Hair', 31], ['Markings-Wings', 36], ['Hair-Wings', 41]]) {
      assert.equal(swatches[label], `linear-gradient(to right, ${rowColour(first)}, ${rowColour(first + 4)})`, label);
    }
    await page.close();
  });

  test('a refused file shows its name and the message dyeloom-cli gives, in the live region', async () => {
    const cases = [
      { name: 'small.png', bytes: indexedPortrait(88, 95) },
      { name: 'wide.png', bytes: indexedPortrait(102, 95) },
      { name: 'notes.txt', bytes: Buffer.from('not a picture') },
      { name: 'broken.png', bytes: indexedPortrait(95, 95).subarray(0, 60) },
    ];
    const page = await openPage(context, server.origin);
    const live = page.locator('[aria-live]');
    assert.equal(await live.count(), 1);
    assert.equal(await live.getAttribute('id'), 'message');
    await loadPortrait(page, 'portrait.gif', sample('portrait.gif'));
    for (const { name, bytes } of cases) {
      await chooseFile(page, '#load-port', name, bytes);
      await waitForMessage(page, name);
      assert.equal(await message(page), `${name}: ${cli.refusal(bytes, name)}`, name);
      // The portrait and the sheet on show stay.
      assert.equal(await text(page, 'portrait-name'), 'portrait.gif', name);
      assert.equal(await text(page, 'sheet-description'), 'Sheet 285 x 190: the large view and 1 mini-image');
    }
    await page.close();
    // Without a portrait, Remap Areas says so.
    const bare = await context.newPage();
    await bare.route('**/portrait.png', (route) => route.fulfill({ status: 404, body: '' }));
    await bare.goto(`${server.origin}/index.html`);
    await waitForMessage(bare);
    assert.equal(await text(bare, 'portrait-description'), 'No portrait');
    await bare.click('#open-areas');
    assert.equal(await message(bare), 'No portrait loaded!');
    await bare.close();
  });

  test('a portrait dropped onto the page loads, a character file dropped onto a field fills it', async () => {
    const page = await openPage(context, server.origin);
    const drop = (target, name, bytes) => page.evaluate(({ target, name, bytes }) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([Uint8Array.from(bytes)], name));
      const element = document.querySelector(target);
      for (const type of ['dragenter', 'dragover', 'drop']) {
        element.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: transfer }));
      }
    }, { target, name, bytes: [...bytes] });
    await drop('footer', 'portrait.bmp', sample('portrait.bmp'));
    await page.waitForFunction(() => document.getElementById('portrait-name').textContent === 'portrait.bmp');
    await drop('#code-6', 'someone.ini', Buffer.from('Colors=t;;;;;;;;;;\n'));
    await page.waitForFunction(() => document.getElementById('code-6').value === 't;;;;;;;;;;');
    await assertSheet(page, api.sheet(sample('portrait.bmp'), 'portrait.bmp',
      options([FIRST_CODE, '', '', '', '', 't;;;;;;;;;;'])));
    await page.close();
  });

  test('Tab visits every control in reading order, each with its name', async () => {
    const page = await openPage(context, server.origin);
    const expected = ['zoom', 'sheet', 'load-port'];
    for (let field = 1; field <= 6; ++field) expected.push(`code-${field}`, `random-${field}`, `load-${field}`);
    expected.push('random-all', 'large', 'load-custom', 'reset-watermark', 'watermark-minis',
      'save-format', 'save-preview', 'open-areas');
    const visited = [];
    for (let i = 0; i < expected.length; ++i) {
      await page.keyboard.press('Tab');
      visited.push(await page.evaluate(() => document.activeElement.id));
    }
    assert.deepEqual(visited, expected);
    // The names a screen reader reads.
    for (let field = 1; field <= 6; ++field) {
      assert.equal(await page.getByRole('textbox', { name: `Portrait #${field} Colorcode`, exact: true }).count(), 1);
      assert.equal(await page.getByRole('button', { name: `Random code for Portrait #${field}`, exact: true }).count(), 1);
      assert.equal(await page.getByRole('button',
        { name: `Load code for Portrait #${field} from a character file`, exact: true }).count(), 1);
    }
    for (const [role, name] of [['button', 'Load Port...'], ['button', 'Random Colors: All'],
      ['combobox', 'Remap Large Preview'], ['checkbox', 'Watermark Mini-Images'], ['button', 'Load Custom...'],
      ['button', 'Reset to Default'], ['button', 'Save Preview...'], ['button', 'Save Animation...'],
      ['button', 'Remap Areas...'], ['combobox', 'Frame'], ['checkbox', 'Animate'],
      ['img', 'Preview sheet'], ['img', 'Portrait']]) {
      assert.equal(await page.getByRole(role, { name, exact: true }).count(), 1, `${role} "${name}"`);
    }
    assert.deepEqual(await page.$$eval('#large option', (list) => list.map((o) => o.textContent)),
      ['None', 'CC#1', 'CC#2', 'CC#3', 'CC#4', 'CC#5', 'CC#6']);
    await page.close();
  });

  test('below 600 pixels the controls stand in one column', async () => {
    const phone = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2 });
    phone.on('request', (request) => requested.push(request.url()));
    const page = await openPage(phone, server.origin);
    for (const boxes of ['main > .panel:not([hidden]), .controls > .panel', '.code']) {
      const lefts = await page.$$eval(boxes, (list) => list.map((box) => Math.round(box.getBoundingClientRect().left)));
      assert.equal(new Set(lefts).size, 1, `${boxes} in one column: ${lefts}`);
    }
    // The sheet fits the screen with each of its pixels two device pixels wide.
    const sheet = await page.$eval('#sheet', (c) => ({ width: c.width, css: c.getBoundingClientRect().width }));
    assert.equal(sheet.width, 285 * 2);
    assert.equal(sheet.css, 285);
    const overflow = await page.evaluate(() => document.documentElement.scrollWidth > window.innerWidth);
    assert.equal(overflow, false, 'nothing wider than the screen');
    await phone.close();
  });

  test('Animate unchecked keeps the picture on show: the Frame control, the description, saves and areas follow it', async () => {
    const page = await openClockPage();
    const fox5 = sample('portrait5.fox');
    const file = path.join(SAMPLES, 'portrait5.fox');
    await loadPortrait(page, 'portrait5.fox', fox5);
    const codes = [FIRST_CODE, 't######$$$$'];
    await page.fill('#code-2', codes[1]);
    const pass = api.animation(fox5, 'portrait5.fox', options(codes));
    const starts = pass.states.map((s) => s.start);
    // The third state, frame 3 alone: the eyes half closed.
    await page.clock.runFor(starts[2] + 1);
    await page.uncheck('#animate');
    assert.equal(await page.inputValue('#frame'), '3');
    assert.match(await text(page, 'portrait-description'), /frame 3 of 4, animated, stopped/);
    await assertSheet(page, api.sheet(fox5, 'portrait5.fox', options(codes, { frame: 3 })));
    for (const format of ['png', 'jpg', 'bmp']) {
      await page.selectOption('#save-format', format);
      const saved = await download(page, '#save-preview');
      assert.deepEqual(saved.bytes, cli.output(['render', file, ...cliCodes(codes), '--frame', '3'], format), format);
    }
    // The same picture under another code; its areas are frame 3's.
    codes.push('t$8**4;&-&(');
    await page.fill('#code-3', codes[2]);
    await assertSheet(page, api.sheet(fox5, 'portrait5.fox', options(codes, { frame: 3 })));
    await page.click('#open-areas');
    const legend = () => page.$$eval('#areas-legend tr', (rows) => rows.map((row) => row.cells[2].textContent));
    const counts = (frame) => cli.lines(['areas', file, '--frame', String(frame)]).map((line) => line.split(' ').at(-1));
    assert.deepEqual(await legend(), counts(3));
    assert.match(await text(page, 'areas-caption'), /frame 3 of 4, animated, stopped/);
    // Frame 2 chosen, then Animate: it plays from its start, and says so.
    await page.selectOption('#frame', '2');
    await page.check('#animate');
    const again = api.animation(fox5, 'portrait5.fox', options(codes));
    await assertSheet(page, again.sheetAt(0));
    for (const id of ['portrait-description', 'areas-caption']) {
      const said = await text(page, id);
      assert.match(said, /animated, playing/, id);
      assert.doesNotMatch(said, /frame 2/, id);
    }
    assert.equal(await page.$eval('#frame', (select) => select.selectedOptions[0]?.textContent), 'Playing');
    assert.deepEqual(await legend(), counts(1));
    await page.close();
  });

  test('stopped on a picture of several frames, the page names them, saves that picture and shows its lowest frame\'s areas', async () => {
    // Frame 1 below, frame 2 (its left half) or frame 3 (its top half) in front.
    const fox = fox5Portrait([
      (x, y) => [255, x * 2, y * 2, 90],
      (x) => (x < 48 ? [255, 250, 40, 40] : [0, 0, 0, 0]),
      (x, y) => (y < 48 ? [255, 40, 250, 40] : [0, 0, 0, 0]),
    ], [[29, 0, 0], [30, 1, 0], [2, 100, 0], [30, 2, 0], [2, 100, 0]]);
    const name = 'layers.fox';
    const file = cli.write(name, fox);
    assert.deepEqual(cli.lines(['timeline', file]), ['0 100 behind=1 front=2', '100 100 behind=1 front=3', '200 repeat']);
    const page = await openClockPage();
    await loadPortrait(page, name, fox);
    await page.clock.runFor(101);
    await page.uncheck('#animate');
    assert.equal(await page.$eval('#frame', (select) => select.selectedOptions[0]?.textContent), 'Several');
    assert.match(await text(page, 'portrait-description'), /frames 1 and 3 of 3 together, animated, stopped$/);
    let codes = [FIRST_CODE];
    const shown = () => api.animation(fox, name, options(codes)).sheetAt(1);
    await assertSheet(page, shown());
    // Saved, the picture on show: the PNG's pixels are the sheet's.
    const saved = decodePng((await download(page, '#save-preview')).bytes);
    const sheet = shown();
    for (let y = 0; y < sheet.height; ++y) {
      for (let x = 0; x < sheet.width; ++x) {
        const at = (y * sheet.width + x) * 4;
        assert.deepEqual(saved.pixel(x, y), [...sheet.rgba.subarray(at, at + 3)], `saved pixel ${x},${y}`);
      }
    }
    await page.click('#open-areas');
    assert.deepEqual(await page.$$eval('#areas-legend tr', (rows) => rows.map((row) => row.cells[2].textContent)),
      cli.lines(['areas', file, '--frame', '1']).map((line) => line.split(' ').at(-1)));
    assert.match(await text(page, 'areas-caption'), /frames 1 and 3 of 3 together/);
    // Another code: the same picture under it, saved as such.
    codes = [FIRST_CODE, 't######$$$$'];
    await page.fill('#code-2', codes[1]);
    await assertSheet(page, shown());
    await page.selectOption('#save-format', 'bmp');
    assert.deepEqual((await download(page, '#save-preview')).bytes,
      Buffer.from(api.animation(fox, name, options(codes)).renderAt(1, 'bmp')));
    // A frame chosen is that frame alone.
    await page.selectOption('#frame', '3');
    await assertSheet(page, api.sheet(fox, name, options(codes, { frame: 3 })));
    assert.deepEqual(await page.$$eval('#frame option', (list) => list.map((o) => o.textContent)), ['1', '2', '3']);
    await page.close();
  });

  test('stopped on a faded frame, the page names it faded, not several, and saves that picture', async () => {
    // Frame 1, then frame 2 at half opacity.
    const fox = fox5Portrait([(x, y) => [255, x * 2, y * 2, 90], (x) => (x < 48 ? [255, 250, 40, 40] : [255, 0, 0, 0])],
      [[29, 0, 0], [2, 100, 0], [29, 1, 0], [17, 128, 0], [2, 100, 0], [17, 255, 0]]);
    const name = 'fading.fox';
    assert.deepEqual(cli.lines(['timeline', cli.write(name, fox)]), ['0 100 behind=1', '100 100 behind=2 opacity=128', '200 repeat']);
    const page = await openClockPage();
    await loadPortrait(page, name, fox);
    await page.clock.runFor(101);
    await page.uncheck('#animate');
    assert.equal(await page.$eval('#frame', (select) => select.selectedOptions[0]?.textContent), 'Faded');
    assert.match(await text(page, 'portrait-description'), /, frame 2 of 2, faded, animated, stopped$/);
    const pass = api.animation(fox, name, options([FIRST_CODE]));
    await assertSheet(page, pass.sheetAt(1));
    assert.deepEqual((await download(page, '#save-preview')).bytes, Buffer.from(pass.renderAt(1, 'png')));
    await page.close();
  });

  test('a refused portrait changes nothing: the portrait, its animation, the sheet and the controls stay', async () => {
    const jpegNamedPng = Buffer.concat([Buffer.from([0xff, 0xd8, 0xff, 0xe0, 0, 16]), Buffer.from('JFIF\0'), noise(2000, 7)]);
    const cases = [
      { name: 'small.png', bytes: indexedPortrait(50, 50) },
      { name: 'colour.png', bytes: truecolourPicture(95, 95) },
      { name: 'photo.png', bytes: jpegNamedPng },
      { name: 'empty.fox', bytes: Buffer.alloc(0) },
      { name: 'noise.fox', bytes: noise(10 << 20, 3) },
    ];
    const page = await openClockPage();
    const fox5 = sample('portrait5.fox');
    await loadPortrait(page, 'portrait5.fox', fox5);
    const pass = api.animation(fox5, 'portrait5.fox', options([FIRST_CODE]));
    await page.clock.runFor(pass.states[1].start + 1);
    const before = await snapshot(page);
    for (const { name, bytes } of cases) {
      await chooseFile(page, '#load-port', name, bytes);
      await waitForMessage(page, name);
      assert.equal(await message(page), `${name}: ${cli.refusal(bytes, name)}`, name);
      assert.deepEqual(await snapshot(page), before, name);
    }
    // Still playing, in step; a code typed still rebuilds the sheet.
    await page.clock.runFor(pass.states[2].start - pass.states[1].start);
    await assertSheet(page, api.animation(fox5, 'portrait5.fox', options([FIRST_CODE])).sheetAt(2));
    await page.fill('#code-2', 't######$$$$');
    await assertSheet(page, api.animation(fox5, 'portrait5.fox', options([FIRST_CODE, 't######$$$$'])).sheetAt(2));
    const saved = await download(page, '#save-animation');
    assert.equal(saved.name, 'portrait5-animation.png');
    assert.deepEqual(saved.bytes, cli.output(['animate', path.join(SAMPLES, 'portrait5.fox'),
      ...cliCodes([FIRST_CODE, 't######$$$$'])], 'png'));
    await page.close();
  });

  test('a refused watermark changes nothing, with a portrait on show or none', async () => {
    const stripes = stripedWatermark(95);
    const refused = [{ name: 'empty.png', bytes: Buffer.alloc(0) }, { name: 'broken.png', bytes: Buffer.from([0x89, 0x50, 0x4e, 0x47, 1, 2]) }];
    const png = sample('portrait.png');
    const page = await openPage(context, server.origin);
    await chooseFile(page, '#load-custom', 'stripes.png', stripes);
    await page.waitForFunction(() => document.getElementById('watermark-source').textContent === 'Custom: stripes.png');
    for (const { name, bytes } of refused) {
      await chooseFile(page, '#load-custom', name, bytes);
      await waitForMessage(page, name);
      assert.equal(await message(page), `${name}: ${cli.message(['render', path.join(SAMPLES, 'portrait.png'),
        '--watermark', cli.write(name, bytes)])}`, name);
      assert.equal(await text(page, 'watermark-source'), 'Custom: stripes.png', name);
      await assertSheet(page, api.sheet(png, 'portrait.png', options([FIRST_CODE], { watermark: stripes })));
    }
    await page.close();
    // No portrait: the sample could not be fetched.
    const bare = await context.newPage();
    await bare.route('**/portrait.png', (route) => route.fulfill({ status: 404, body: '' }));
    await bare.goto(`${server.origin}/index.html`);
    await waitForMessage(bare);
    for (const { name, bytes } of refused) {
      await chooseFile(bare, '#load-custom', name, bytes);
      await bare.waitForFunction((n) => document.getElementById('message').textContent.includes(n), name);
      assert.match(await message(bare), new RegExp(`^${name}: `), name);
      assert.equal(await text(bare, 'watermark-source'), 'Built-in', name);
    }
    // The portrait loaded next is not blamed for the watermark.
    await loadPortrait(bare, 'portrait.gif', sample('portrait.gif'));
    assert.equal(await text(bare, 'message'), '');
    await assertSheet(bare, api.sheet(sample('portrait.gif'), 'portrait.gif', options([FIRST_CODE])));
    await bare.close();
  });

  test('a character file without a code leaves the field, and drops go where they are dropped', async () => {
    const page = await openPage(context, server.origin);
    const before = await snapshot(page);
    const noCode = [{ name: 'nobody.ini', bytes: Buffer.from('[Character]\nName=Nobody\n') },
      { name: 'binary.ini', bytes: noise(3000, 5) }];
    for (const { name, bytes } of noCode) {
      for (const how of ['button', 'drop']) {
        if (how === 'button') await chooseFile(page, '#load-1', name, bytes);
        else await drop(page, '#code-1', name, bytes);
        await waitForMessage(page, name);
        assert.equal(await message(page), `${name}: This file holds no colour code (no Colors line).`, `${name} ${how}`);
        assert.deepEqual(await snapshot(page), before, `${name} ${how}`);
      }
    }
    // A character file dropped anywhere but a field says where it goes.
    await drop(page, 'footer', 'someone.ini', Buffer.from('Colors=t;;;;;;;;;;\n'));
    await waitForMessage(page, 'someone.ini');
    assert.equal(await message(page), 'someone.ini: drop a character file onto a colour code field.');
    assert.deepEqual(await snapshot(page), before);
    // A picture dropped onto the watermark panel is the watermark.
    const stripes = stripedWatermark(95);
    await drop(page, '.watermark', 'stripes.png', stripes);
    await page.waitForFunction(() => document.getElementById('watermark-source').textContent === 'Custom: stripes.png');
    assert.equal(await text(page, 'portrait-name'), 'portrait.png');
    await assertSheet(page, api.sheet(sample('portrait.png'), 'portrait.png', options([FIRST_CODE], { watermark: stripes })));
    await page.close();
  });

  test('a file that cannot be read (a folder dropped) is named in the message, and changes nothing', async () => {
    const page = await openPage(context, server.origin);
    // The browser's answer for a folder, or a file gone before it is read.
    await page.evaluate(() => {
      const read = File.prototype.arrayBuffer;
      File.prototype.arrayBuffer = function arrayBuffer() {
        if (!['Portraits', 'Characters.ini'].includes(this.name)) return read.call(this);
        return Promise.reject(new DOMException('A requested file or directory could not be found.', 'NotFoundError'));
      };
    });
    const before = await snapshot(page);
    for (const [target, name] of [['footer', 'Portraits'], ['.watermark', 'Portraits'], ['#code-2', 'Characters.ini']]) {
      await page.evaluate(() => document.getElementById('message').replaceChildren());
      await drop(page, target, name, Buffer.alloc(0));
      await waitForMessage(page);
      assert.equal(await message(page), `Cannot read file "${name}".`, target);
      assert.deepEqual(await snapshot(page), before, target);
    }
    await page.close();
  });

  test('the sheet and the portrait fill the width available, sharp at every pixel ratio', async () => {
    const six = ['t58K#J;;;;;$%#', 'w58K#J%%%%%$%#AB', 't######$$$$', 't$8**4;&-&(', 't3F#&#9>.5', 't)$N;7&=%#1'];
    const cases = [
      { viewport: { width: 390, height: 844 }, ratio: 3, minCss: 300 },
      { viewport: { width: 360, height: 780 }, ratio: 3, minCss: 300 },
      { viewport: { width: 1280, height: 800 }, ratio: 1, minScale: 2 },
      { viewport: { width: 1000, height: 800 }, ratio: 1.5, minScale: 2 },
      { viewport: { width: 800, height: 700 }, ratio: 2, minScale: 2 },
    ];
    const expected = api.sheet(sample('portrait.png'), 'portrait.png', options(six));
    for (const { viewport, ratio, minCss = 0, minScale = 1 } of cases) {
      const where = `${viewport.width} x ${viewport.height} at ${ratio}`;
      const shot = await browser.newContext({ viewport, deviceScaleFactor: ratio });
      const page = await openPage(shot, server.origin);
      for (let field = 1; field <= 6; ++field) await page.fill(`#code-${field}`, six[field - 1]);
      await page.evaluate(() => document.activeElement.blur());
      await assertSheet(page, expected);
      const fit = await page.evaluate(() => {
        const sheet = document.getElementById('sheet');
        const frame = document.getElementById('sheet-frame');
        const portrait = document.getElementById('portrait');
        return { width: sheet.width, css: sheet.getBoundingClientRect().width, room: frame.clientWidth,
          portrait: portrait.width, portraitRoom: portrait.parentElement.clientWidth };
      });
      const scale = await page.$eval('#sheet', (canvas) => Number(canvas.dataset.scale));
      assert.ok(scale >= minScale, `${where}: ${scale} device pixels per sheet pixel`);
      assert.ok(fit.css >= minCss, `${where}: ${fit.css} CSS px wide`);
      // The largest whole scale that fits.
      assert.ok(fit.css <= fit.room && (scale + 1) * 475 > fit.room * ratio, `${where}: ${scale} in ${fit.room}`);
      const portraitScale = await page.$eval('#portrait', (canvas) => Number(canvas.dataset.scale));
      assert.ok(Number.isInteger(portraitScale) && (portraitScale + 1) * 95 > fit.portraitRoom * ratio
        && portraitScale * 95 <= fit.portraitRoom * ratio + 0.01, `${where}: portrait at ${portraitScale}`);
      // On screen, each pixel is a square of one colour: nothing blended.
      await page.evaluate(() => window.scrollTo(0, 0));
      const screenshot = await page.screenshot();
      const png = decodePng(screenshot);
      const box = await page.$eval('#sheet', (canvas) => {
        const r = canvas.getBoundingClientRect();
        return { left: r.left, top: r.top };
      });
      assertSharp(png, box, ratio, expected, scale, `${where}: the sheet`);
      // The portrait panel, against the picture its canvas holds.
      const held = await canvasPixels(page, 'portrait', 95, 95);
      const portrait = { width: 95, height: 95, rgba: Buffer.from(held.rgba, 'base64') };
      const portraitBox = await page.$eval('#portrait', (canvas) => {
        const r = canvas.getBoundingClientRect();
        return { left: r.left, top: r.top };
      });
      assertSharp(png, portraitBox, ratio, portrait, portraitScale, `${where}: the portrait`);
      await shot.close();
    }
  });

  test('the zoom control overrides the fit, and the whole sheet can be scrolled to at any width', async () => {
    const narrow = await browser.newContext({ viewport: { width: 320, height: 640 }, deviceScaleFactor: 1 });
    const page = await openPage(narrow, server.origin);
    await page.fill('#code-3', 't######$$$$');
    assert.deepEqual(await page.$$eval('#zoom option', (list) => list.map((o) => o.textContent)), ['Fit', '1x', '2x', '3x', '4x']);
    assert.equal(await page.inputValue('#zoom'), 'fit');
    const sizes = async () => page.$eval('#sheet', (c) => [c.width, c.getBoundingClientRect().width]);
    // 475 wide in a 320-wide window: one device pixel each, and scrolled.
    assert.deepEqual(await sizes(), [475, 475]);
    for (const [zoom, width] of [['2', 950], ['4', 1900], ['1', 475]]) {
      await page.selectOption('#zoom', zoom);
      assert.deepEqual(await sizes(), [width, width], `zoom ${zoom}`);
      assert.equal(await page.$eval('#portrait', (c) => c.width), 95 * Number(zoom), `portrait at zoom ${zoom}`);
      // Scrolled to either end, that end of the sheet is in the frame.
      const ends = await page.evaluate(() => {
        const frame = document.getElementById('sheet-frame');
        const sheet = document.getElementById('sheet');
        frame.scrollLeft = 0;
        const start = sheet.getBoundingClientRect().left - frame.getBoundingClientRect().left;
        frame.scrollLeft = frame.scrollWidth;
        const end = frame.getBoundingClientRect().right - sheet.getBoundingClientRect().right;
        return { start, end };
      });
      assert.ok(ends.start >= 0 && ends.end >= -0.5, `zoom ${zoom}: ${JSON.stringify(ends)}`);
      // The portrait larger than its panel scrolls in it, from its left
      // edge, and covers nothing else; the page stays as wide as the window.
      const portrait = await page.evaluate(() => {
        const view = document.getElementById('portrait').parentElement;
        const panel = view.closest('.panel').getBoundingClientRect();
        const shown = view.getBoundingClientRect();
        const canvas = () => document.getElementById('portrait').getBoundingClientRect();
        view.scrollLeft = 0;
        const start = canvas().left - shown.left;
        view.scrollLeft = view.scrollWidth;
        const end = shown.right - canvas().right;
        view.scrollLeft = 0;
        return { inPanel: shown.left >= panel.left && shown.right <= panel.right, start: start >= 0, end: end >= -0.5 };
      });
      assert.deepEqual(portrait, { inPanel: true, start: true, end: true }, `zoom ${zoom}`);
      assert.equal(await page.evaluate(() => document.documentElement.scrollWidth > window.innerWidth), false, `zoom ${zoom}`);
    }
    await page.selectOption('#zoom', 'fit');
    await narrow.close();
  });

  test('on a phone the sheet stays in view while codes are typed, and what an action opens is scrolled to', async () => {
    const phone = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
    const page = await openPage(phone, server.origin);
    const inView = (selector) => page.$eval(selector, (element) => {
      const r = element.getBoundingClientRect();
      return r.top >= -0.5 && r.bottom <= window.innerHeight + 0.5 && r.height > 0;
    });
    // In view and not under the sheet that stays at the top.
    const clear = (selector) => page.$eval(selector, (element) => {
      const r = element.getBoundingClientRect();
      const stage = document.getElementById('stage').getBoundingClientRect();
      return r.top >= stage.bottom - 0.5 && r.bottom <= window.innerHeight + 0.5 && r.height > 0;
    });
    for (let field = 1; field <= 6; ++field) {
      // Pressed where it is, at the foot of the screen, as a finger does.
      await page.$eval(`#code-${field}`, (input) => {
        window.scrollBy(0, input.getBoundingClientRect().bottom - window.innerHeight + 2);
      });
      await page.click(`#code-${field}`);
      await page.keyboard.type('t#');
      assert.equal(await clear(`#code-${field}`), true, `field ${field}`);
      assert.equal(await inView('#sheet'), true, `the sheet, typing in field ${field}`);
      // The colour names of the field typed in, with no tooltip to hover.
      assert.equal(await clear('#code-names'), true, `the colour names, typing in field ${field}`);
      assert.match(await text(page, 'code-names'), new RegExp(`^Portrait #${field}: Fur: `), `field ${field}`);
    }
    // Zoomed in, the sheet scrolls in a frame that leaves room for the codes.
    for (const zoom of ['3', '4']) {
      await page.selectOption('#zoom', zoom);
      await page.focus('#code-2');
      assert.equal(await clear('#code-2'), true, `field 2 at zoom ${zoom}`);
      assert.equal(await inView('#sheet-frame'), true, `the sheet at zoom ${zoom}`);
    }
    await page.selectOption('#zoom', 'fit');
    await page.$eval('#open-areas', (button) => button.scrollIntoView());
    await page.click('#open-areas');
    assert.equal(await page.$eval('#areas', (areas) => {
      const r = areas.getBoundingClientRect();
      return r.top >= 0 && r.top < window.innerHeight;
    }), true, 'the areas view');
    await page.$eval('footer', (footer) => footer.scrollIntoView());
    await drop(page, 'footer', 'small.png', indexedPortrait(50, 50));
    await waitForMessage(page);
    assert.equal(await inView('#message'), true, 'the message');
    await phone.close();
  });

  test('until the module is ready the page says it is loading, and a file dropped meanwhile loads then', async () => {
    const page = await context.newPage();
    let release;
    const held = new Promise((resolve) => { release = resolve; });
    await page.route('**/dyeloom-wasm.wasm', async (route) => {
      await held;
      await route.continue();
    });
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(`${server.origin}/index.html`, { waitUntil: 'domcontentloaded' });
    await page.waitForFunction(() => document.getElementById('load-port') !== null);
    assert.match(await text(page, 'loading'), /Dyeloom is loading/);
    assert.equal(await page.isVisible('#loading'), true);
    for (const id of ['load-port', 'random-1', 'load-6', 'random-all', 'load-custom', 'reset-watermark',
      'save-preview', 'open-areas', 'frame', 'animate']) {
      assert.equal(await page.isDisabled(`#${id}`), true, `${id} waits for the module`);
    }
    // A click that gets through anyway does nothing; a drop waits.
    await page.$eval('#random-1', (button) => { button.disabled = false; button.click(); });
    await drop(page, 'footer', 'portrait.bmp', sample('portrait.bmp'));
    release();
    await page.waitForFunction(() => document.getElementById('portrait-name').textContent === 'portrait.bmp');
    assert.equal(await text(page, 'message'), '');
    assert.equal(await page.isVisible('#loading'), false);
    assert.equal(await page.isEnabled('#load-port'), true);
    await assertSheet(page, api.sheet(sample('portrait.bmp'), 'portrait.bmp', options([FIRST_CODE])));
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('a module that does not arrive is said so, and the browser is not blamed', async () => {
    const page = await context.newPage();
    await page.route('**/dyeloom-wasm.wasm', (route) => route.fulfill({ status: 404, body: '' }));
    await page.goto(`${server.origin}/index.html`);
    await page.waitForFunction(() => !document.getElementById('loading').textContent.includes('is loading'));
    const said = await text(page, 'loading');
    assert.match(said, /could not be loaded.*reload/i);
    assert.doesNotMatch(said, /WebAssembly/);
    assert.equal(await page.isVisible('#loading'), true);
    assert.equal(await page.isDisabled('#load-port'), true);
    assert.equal(await text(page, 'message'), '');
    await page.close();
  });

  test('opened from the disk, the page says it must be served and how', async () => {
    // A context of its own: its file: address is no request to a site.
    const disk = await browser.newContext();
    const page = await disk.newPage();
    await page.goto(pathToFileURL(path.join(SITE, 'index.html')).href);
    await page.waitForFunction(() => document.getElementById('loading').textContent.includes('served'));
    const said = await text(page, 'loading');
    assert.match(said, /must be served/);
    assert.ok(said.includes('python3 -m http.server -d build-web/site'), said);
    assert.equal(await page.isVisible('#loading'), true);
    await disk.close();
  });

  test('installable, and opened again with no connection from the files it kept', async () => {
    const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'dyeloom-site-'));
    fs.cpSync(SITE, copy, { recursive: true });
    const served = await serveFolder(copy);
    origins.push(served.origin);
    const offline = await browser.newContext({ viewport: { width: 1000, height: 800 } });
    offline.on('request', (request) => requested.push(request.url()));
    try {
      const page = await openPage(offline, served.origin);
      const manifest = await page.evaluate(async () => {
        const link = document.querySelector('link[rel="manifest"]');
        const url = new URL(link.href, location.href);
        return { url: url.href, body: await (await fetch(url)).json() };
      });
      assert.ok(manifest.url.startsWith(`${served.origin}/`), manifest.url);
      assert.equal(manifest.body.name, 'Dyeloom');
      assert.equal(manifest.body.display, 'standalone');
      assert.ok(manifest.body.icons.length > 0);
      for (const icon of manifest.body.icons) {
        const url = new URL(icon.src, manifest.url);
        assert.ok(url.href.startsWith(`${served.origin}/`), url.href);
        const bytes = fs.readFileSync(path.join(copy, url.pathname));
        assert.ok(bytes.length > 0 && icon.type.startsWith('image/'), icon.src);
      }
      assert.deepEqual(fs.readFileSync(path.join(copy, 'dyeloom.svg')), fs.readFileSync(path.join(ROOT, 'packaging', 'icons', 'dyeloom.svg')));
      // Every file of the site is kept once the service worker is ready.
      const files = fs.readdirSync(copy).filter((name) => fs.statSync(path.join(copy, name)).isFile());
      await page.waitForFunction(async (count) => {
        await navigator.serviceWorker.ready;
        const keys = await Promise.all((await caches.keys()).map(async (name) => (await caches.open(name)).keys()));
        return keys.flat().length >= count;
      }, files.length, { timeout: 20000 });
      const kept = await page.evaluate(async () => {
        const keys = await Promise.all((await caches.keys()).map(async (name) => (await caches.open(name)).keys()));
        return keys.flat().map((request) => new URL(request.url).pathname);
      });
      for (const name of files.filter((name) => name !== 'index.html')) assert.ok(kept.includes(`/${name}`), `${name} kept`);
      // A new version of the site replaces what was kept.
      const index = path.join(copy, 'index.html');
      fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('<title>Dyeloom</title>', '<title>Dyeloom again</title>'));
      await page.reload();
      await page.waitForFunction(() => document.documentElement.dataset.ready === 'yes');
      assert.equal(await page.title(), 'Dyeloom again');
      await offline.setOffline(true);
      await page.reload();
      await page.waitForFunction(() => document.documentElement.dataset.ready === 'yes', null, { timeout: 20000 });
      assert.equal(await page.title(), 'Dyeloom again');
      await assertSheet(page, api.sheet(sample('portrait.png'), 'portrait.png', options([FIRST_CODE])));
      await page.fill('#code-2', 't######$$$$');
      await assertSheet(page, api.sheet(sample('portrait.png'), 'portrait.png', options([FIRST_CODE, 't######$$$$'])));
    } finally {
      await offline.close();
      await served.close();
      fs.rmSync(copy, { recursive: true, force: true });
    }
  });

  test('every control is a target of 24 x 24 CSS px at least, 44 x 44 on a touch screen', async () => {
    for (const [viewport, touch, least] of [[{ width: 1280, height: 800 }, false, 24], [{ width: 390, height: 844 }, true, 44]]) {
      const where = await browser.newContext({ viewport, hasTouch: touch, isMobile: touch, deviceScaleFactor: touch ? 3 : 1 });
      const page = await openPage(where, server.origin);
      assert.equal(await page.evaluate(() => matchMedia('(pointer: coarse)').matches), touch, 'pointer');
      const small = await page.$$eval('button, select, input:not([type="file"])', (controls, min) => controls
        .filter((control) => control.checkVisibility())
        .map((control) => [control.id, control.getBoundingClientRect()])
        .filter(([, r]) => r.width < min - 0.01 || r.height < min - 0.01)
        .map(([id, r]) => `${id} ${r.width} x ${r.height}`), least);
      assert.deepEqual(small, [], `${viewport.width} wide`);
      await where.close();
    }
  });

  test('the colour names of a focused field show without hovering, and each view of the sheet has its name', async () => {
    const page = await openPage(context, server.origin);
    const names = (code) => cli.lines(['decode', code]).map((line) => {
      const [category, , name] = line.split('\t');
      return `${category}: ${name}`;
    }).join('; ');
    await page.fill('#code-4', 't$8**4;&-&(');
    await page.focus('#code-1');
    assert.equal(await page.isVisible('#code-names'), true);
    assert.equal(await text(page, 'code-names'), `Portrait #1: ${names(FIRST_CODE)}`);
    await page.focus('#code-4');
    assert.equal(await text(page, 'code-names'), `Portrait #4: ${names('t$8**4;&-&(')}`);
    assert.equal(await page.getByRole('textbox', { name: 'Portrait #4 Colorcode' }).getAttribute('aria-describedby'), 'names-4');
    assert.equal(await text(page, 'names-4'), names('t$8**4;&-&('));
    // The views: the large one, then field 1's and field 4's, where the sheet draws them.
    const views = await page.$$eval('#sheet-views [role="img"]', (list) => list.map((view) => {
      const r = view.getBoundingClientRect();
      const sheet = document.getElementById('sheet').getBoundingClientRect();
      const unit = sheet.width / 285;
      return [view.getAttribute('aria-label'), Math.round((r.left - sheet.left) / unit) + 0,
        Math.round((r.top - sheet.top) / unit) + 0, Math.round(r.width / unit)];
    }));
    assert.deepEqual(views, [['Large view', 0, 0, 190], ['Portrait #1', 190, 0, 95], ['Portrait #4', 190, 95, 95]]);
    // The field numbers show on hover of the sheet, not before.
    const badge = page.locator('#sheet-views .view-number').nth(1);
    assert.equal(await badge.isVisible(), false);
    await page.hover('#sheet');
    assert.equal(await badge.isVisible(), true);
    assert.equal(await badge.textContent(), '#1');
    await page.close();
  });

  test('the page spells colour one way in its own words', async () => {
    const page = await openPage(context, server.origin);
    // The window's own labels and texts, which the page keeps as they are.
    const window = [/Portrait #\d Colorcode/g, /Random Colors: All/g, /Every pixel a color code can change is in a color group\./g,
      /in no color group[^.]*whatever the color code\./g];
    const words = await page.evaluate(() => {
      const texts = [document.title, ...[...document.querySelectorAll('meta[name="description"]')].map((m) => m.content)];
      for (const element of document.querySelectorAll('*')) {
        for (const attribute of ['aria-label', 'title', 'placeholder', 'alt']) {
          if (element.hasAttribute(attribute)) texts.push(element.getAttribute(attribute));
        }
      }
      texts.push(document.body.innerText, ...[...document.querySelectorAll('.visually-hidden, [hidden]')].map((e) => e.textContent));
      return texts.join('\n');
    });
    let own = words;
    for (const pattern of window) own = own.replace(pattern, '');
    assert.doesNotMatch(own, /\bcolor/i);
    assert.match(own, /\bcolour/i);
    await page.close();
  });

  test('a file of several portraits: the Portrait choice, first by field 1\'s gender, shows, saves and lists each', async () => {
    const species = sample('species.fox');
    const file = path.join(SAMPLES, 'species.fox');
    const page = await openClockPage();
    const choice = async () => page.$eval('#portrait-choice', (select) => ({
      labels: [...select.options].map((o) => o.textContent), value: select.value, disabled: select.disabled }));
    // The first code is a male one.
    await loadPortrait(page, 'species.fox', species);
    assert.deepEqual(await choice(), { labels: ['Male', 'Female', 'Unspecified'], value: '1', disabled: false });
    await assertSheet(page, api.sheet(species, 'species.fox', options([FIRST_CODE], { portrait: 1 })));
    assert.match(await text(page, 'portrait-description'), /^95 x 95 portrait, Male portrait, 1 of 3/);
    // The female portrait has four frames and blinks.
    await page.selectOption('#portrait-choice', '2');
    assert.deepEqual(await page.$$eval('#frame option', (list) => list.map((o) => o.textContent)),
      ['Playing', '1', '2', '3', '4']);
    assert.equal(await page.isChecked('#animate'), true);
    const pass = api.animation(species, 'species.fox', options([FIRST_CODE], { portrait: 2 }));
    await assertSheet(page, pass.sheetAt(0));
    assert.match(await text(page, 'portrait-description'), /Female portrait, 2 of 3, 4 frames, animated, playing/);
    await page.clock.runFor(pass.states[1].start + 1);
    await page.uncheck('#animate');
    assert.equal(await page.inputValue('#frame'), '2');
    const saved = await download(page, '#save-preview');
    assert.deepEqual(saved.bytes, cli.output(['render', file, '--portrait', 'female', '--frame', '2',
      ...cliCodes([FIRST_CODE])], 'png'));
    await page.selectOption('#animation-format', 'gif');
    const animation = await download(page, '#save-animation');
    assert.deepEqual(animation.bytes, cli.output(['animate', file, '--portrait', '2', ...cliCodes([FIRST_CODE])], 'gif'));
    await page.click('#open-areas');
    assert.deepEqual(await page.$$eval('#areas-legend tr', (rows) => rows.map((row) => row.cells[2].textContent)),
      cli.lines(['areas', file, '--portrait', '2', '--frame', '2']).map((line) => line.split(' ').at(-1)));
    await page.selectOption('#portrait-choice', '3');
    await page.selectOption('#save-format', 'bmp');
    assert.deepEqual((await download(page, '#save-preview')).bytes,
      cli.output(['render', file, '--portrait', 'Unspecified', ...cliCodes([FIRST_CODE])], 'bmp'));
    // Field 1's code names the gender shown first when the file is loaded.
    for (const [code, value] of [['t58K#J;;;;;#%#', '2'], ['w58K#J%%%%%$%%AB', '3'], ['t58K#J;;;;;$%#', '1'], ['t58K', '1']]) {
      await page.fill('#code-1', code);
      await loadPortrait(page, 'portrait.png', sample('portrait.png'));
      await loadPortrait(page, 'species.fox', species);
      assert.equal((await choice()).value, value, code);
      await assertSheet(page, api.sheet(species, 'species.fox', options([code], { portrait: Number(value) })));
    }
    // A file of one portrait has nothing to choose.
    await loadPortrait(page, 'portrait.png', sample('portrait.png'));
    assert.deepEqual(await choice(), { labels: ['Portrait'], value: '1', disabled: true });
    await page.close();
  });

  if (process.env.UPDATE_SCREENSHOTS === '1') {
    test('writes the README screenshots', async () => {
      for (const [file, viewport, scale] of [['web-phone.png', { width: 390, height: 844 }, 3],
        ['web-desktop.png', { width: 1280, height: 800 }, 1]]) {
        const shot = await browser.newContext({ viewport, deviceScaleFactor: scale });
        const page = await openPage(shot, server.origin);
        await page.fill('#code-2', 'w58K#J%%%%%$%#AB');
        await page.fill('#code-3', 't######$$$$');
        await page.fill('#code-4', 't$8**4;&-&(');
        await page.selectOption('#large', '1');
        await page.evaluate(() => {
          document.activeElement.blur();
          window.scrollTo(0, 0);
        });
        await page.screenshot({ path: path.join(ROOT, 'docs', file) });
        await shot.close();
      }
    });
  }

  test('asks nothing of any other site', () => {
    assert.ok(requested.some((url) => url.endsWith('/dyeloom-wasm.wasm')), 'the module was fetched');
    assert.ok(requested.some((url) => url.endsWith('/portrait.png')), 'the sample was fetched');
    const elsewhere = requested.filter((url) => !origins.some((origin) => url.startsWith(`${origin}/`)
      || url.startsWith(`blob:${origin}/`)));
    assert.deepEqual(elsewhere, []);
    assert.deepEqual(server.requests.filter((url) => !/^\/[\w.-]*$/.test(url)), []);
  });
});
