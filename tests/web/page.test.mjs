// The web page in headless Chromium: what it shows at start, portraits and
// codes given through its controls, its downloads byte for byte against
// dyeloom-cli, keyboard order, refusals, and that it asks nothing of any
// other site. UPDATE_SCREENSHOTS=1 also writes the README's screenshots.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { CLI, ROOT, SITE, launchChromium, openPage, serveFolder } from './browser.mjs';
import { Cli, indexedPortrait, stripedWatermark, truecolourPicture } from './fixtures.mjs';

const FIRST_CODE = 't58K#J;;;;;$%#';
const SAMPLES = path.join(ROOT, 'samples');
const sample = (name) => fs.readFileSync(path.join(SAMPLES, name));

let server;
let browser;
let context;
let api;
let cli;
const requested = [];

before(async () => {
  for (const [what, file] of [['site', path.join(SITE, 'index.html')], ['dyeloom-cli', CLI]]) {
    if (!fs.existsSync(file)) throw new Error(`no ${what}: ${file} is missing (build it first)`);
  }
  cli = new Cli(CLI);
  ({ createDyeloom: api } = await import(pathToFileURL(path.join(SITE, 'dyeloom-api.mjs')).href));
  api = await api();
  server = await serveFolder(SITE);
  browser = await launchChromium();
  context = await browser.newContext({ viewport: { width: 1000, height: 800 }, deviceScaleFactor: 1 });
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

// The canvas's pixels as drawn (at a pixel ratio of 1, one per sheet pixel).
async function canvasPixels(page, id) {
  return page.evaluate((canvasId) => {
    const canvas = document.getElementById(canvasId);
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode(...data.subarray(i, i + 0x8000));
    return { width: canvas.width, height: canvas.height, cssWidth: canvas.getBoundingClientRect().width, rgba: btoa(text) };
  }, id);
}

// The sheet on the page equals the module's, colour for colour (the view
// shows no alpha).
async function assertSheet(page, expected) {
  const shown = await canvasPixels(page, 'sheet');
  assert.equal(`${shown.width}x${shown.height}`, `${expected.width}x${expected.height}`, 'sheet size');
  assert.equal(shown.cssWidth, expected.width, 'one CSS pixel per sheet pixel at a ratio of 1');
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
    const marks = await page.evaluate(() => performance.getEntriesByName('dyeloom-first-sheet').length);
    assert.equal(marks, 1);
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
    // A file without a Colors line empties the field.
    await chooseFile(page, '#load-1', 'empty.ini', Buffer.from('Name=Nobody\n'));
    await page.waitForFunction(() => document.getElementById('code-1').value === '');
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
    assert.equal(await page.evaluate(() => document.getElementById('message').lastChild.textContent),
      cli.message(['render', path.join(SAMPLES, 'portrait.png'), '--watermark', cli.write('broken.png', broken)]));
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
    assert.deepEqual(await page.$$eval('#frame option', (list) => list.map((o) => o.textContent)), ['1', '2', '3', '4']);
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
    assert.match(await text(page, 'portrait-description'), /frame 1 of 4, animated, playing/);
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

  test('a refused file shows the message dyeloom-cli gives, in the live region', async () => {
    const cases = [
      { name: 'small.png', bytes: indexedPortrait(88, 95), clears: true },
      { name: 'wide.png', bytes: indexedPortrait(102, 95), clears: true },
      { name: 'colour.png', bytes: truecolourPicture(95, 95), clears: true },
      { name: 'notes.txt', bytes: Buffer.from('not a picture'), clears: false },
      { name: 'broken.png', bytes: indexedPortrait(95, 95).subarray(0, 60), clears: false },
    ];
    const page = await openPage(context, server.origin);
    const live = page.locator('[aria-live]');
    assert.equal(await live.count(), 1);
    assert.equal(await live.getAttribute('id'), 'message');
    for (const { name, bytes, clears } of cases) {
      await loadPortrait(page, 'portrait.png', sample('portrait.png'));
      await chooseFile(page, '#load-port', name, bytes);
      await page.waitForFunction(() => document.getElementById('message').textContent !== '');
      assert.equal(await page.evaluate(() => document.getElementById('message').lastChild.textContent),
        cli.refusal(bytes, name), name);
      // A picture that is no usable portrait leaves none; an unreadable
      // file leaves the one before.
      assert.equal(await text(page, 'portrait-description') === 'No portrait', clears, name);
      // The sheet on show stays.
      assert.equal(await text(page, 'sheet-description'), 'Sheet 285 x 190: the large view and 1 mini-image');
    }
    // Without a portrait, Remap Areas says so.
    await chooseFile(page, '#load-port', 'small.png', cases[0].bytes);
    await page.waitForFunction(() => document.getElementById('portrait-description').textContent === 'No portrait');
    await page.click('#open-areas');
    assert.equal(await page.evaluate(() => document.getElementById('message').lastChild.textContent),
      'No portrait loaded!');
    await page.close();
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
    const expected = ['load-port'];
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
        await page.evaluate(() => document.activeElement.blur());
        await page.screenshot({ path: path.join(ROOT, 'docs', file) });
        await shot.close();
      }
    });
  }

  test('asks nothing of any other site', () => {
    const origin = server.origin;
    assert.ok(requested.some((url) => url.endsWith('/dyeloom-wasm.wasm')), 'the module was fetched');
    assert.ok(requested.some((url) => url.endsWith('/portrait.png')), 'the sample was fetched');
    const elsewhere = requested.filter((url) => !url.startsWith(`${origin}/`) && !url.startsWith(`blob:${origin}/`));
    assert.deepEqual(elsewhere, []);
    assert.deepEqual(server.requests.filter((url) => !/^\/[\w.-]*$/.test(url)), []);
  });
});
