// dyeloom-api.mjs against dyeloom-cli: every result of the WebAssembly
// module is the cli's output for the same portrait and options, byte for
// byte, and every refusal its message. Run with `node --test tests/web/`;
// the cli is build-test/bin/dyeloom-cli or $DYELOOM_CLI, the site
// build-web/site or $DYELOOM_SITE.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';

const root = fileURLToPath(new URL('../..', import.meta.url));
const cli = process.env.DYELOOM_CLI ?? path.join(root, 'build-test/bin/dyeloom-cli');
const site = process.env.DYELOOM_SITE ?? path.join(root, 'build-web/site');
// Missing pieces fail the run: nothing here is skipped.
for (const needed of [cli, path.join(site, 'dyeloom-api.mjs'), path.join(site, 'dyeloom-wasm.wasm')]) {
  if (!fs.existsSync(needed)) throw new Error(`${needed} is missing: build it first`);
}
const { createDyeloom } = await import(pathToFileURL(path.join(site, 'dyeloom-api.mjs')).href);
const dyeloom = await createDyeloom();

const read = (...parts) => new Uint8Array(fs.readFileSync(path.join(root, ...parts)));
// The samples, and one 32-bit remap frame of every colour and blend step at
// every red (tests/data/remap-chart.fox, made by tools/make_remap_chart).
const samples = Object.fromEntries([
  ...fs.readdirSync(path.join(root, 'samples')).map((name) => [name, read('samples', name)]),
  ['remap-chart.fox', read('tests', 'data', 'remap-chart.fox')],
]);
const watermark = read('packaging/icons/dyeloom-64.png');

// An uncompressed BMP of the given depth (8 with a grey palette, or 24).
function bmp(width, height, bits) {
  const palette = bits === 8 ? 1024 : 0;
  const stride = Math.ceil((width * bits) / 32) * 4;
  const offset = 54 + palette;
  const file = Buffer.alloc(offset + stride * height);
  file.write('BM', 0, 'latin1');
  file.writeUInt32LE(file.length, 2);
  file.writeUInt32LE(offset, 10);
  file.writeUInt32LE(40, 14);
  file.writeInt32LE(width, 18);
  file.writeInt32LE(height, 22);
  file.writeUInt16LE(1, 26);
  file.writeUInt16LE(bits, 28);
  file.writeUInt32LE(stride * height, 34);
  for (let i = 0; i < palette / 4; ++i) file.fill(i, 54 + 4 * i, 54 + 4 * i + 3);
  for (let i = offset; i < file.length; ++i) file[i] = (i * 7) & 0xff;
  return new Uint8Array(file);
}

// Runs the cli in a folder of its own holding `files`; the names given are
// the names the module gets, so messages that quote them agree. `output`:
// the file it writes, read back when it exists.
function runCli(files, args, output) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'dyeloom-api-'));
  try {
    for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(dir, name), bytes);
    const run = spawnSync(cli, args, { cwd: dir, maxBuffer: 1 << 28 });
    if (run.error) throw run.error;
    const written = output && path.join(dir, output);
    return {
      status: run.status,
      stdout: run.stdout.toString(),
      stderr: run.stderr.toString(),
      output: written && fs.existsSync(written) ? new Uint8Array(fs.readFileSync(written)) : undefined,
    };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// The cli's options for a sheet, and the files they name.
function sheetArgs(options) {
  const args = [];
  (options.codes ?? []).forEach((code, i) => {
    if (code !== '') args.push('--code', `${i + 1}=${code}`);
  });
  if (options.large) args.push('--large', String(options.large));
  if (options.watermarkMinis) args.push('--watermark-minis');
  if (options.frame) args.push('--frame', String(options.frame));
  if (options.watermark) args.push('--watermark', 'watermark.png');
  return args;
}
const sheetFiles = (name, bytes, options) =>
  options.watermark ? { [name]: bytes, 'watermark.png': options.watermark } : { [name]: bytes };

// The page's message for what the cli wrote to standard error.
function cliMessage(stderr, name) {
  let message = stderr.replace(/^dyeloom-cli: /, '').replace(/\n$/, '');
  if (message.startsWith(`${name}: `)) message = message.slice(name.length + 2);
  return message;
}

const lines = (text) => (text === '' ? [] : text.replace(/\n$/, '').split('\n'));

const sheetChoices = [
  { codes: ['t58K#J;;;;;$%#'] },
  { codes: ['t58K#J;;;;;$%#', 'w58K#J;;;;;$%#', '', '', 'té€x', 'tAAAA'], large: 2, watermarkMinis: true },
  { codes: ['', '', 'tZZ'], large: 3, watermark },
  { codes: [] },
];

const renderCases = [];
Object.keys(samples).forEach((name, i) => {
  ['jpg', 'bmp', 'png'].forEach((format, j) => {
    renderCases.push({ name, bytes: samples[name], format, ...sheetChoices[(i + j) % sheetChoices.length] });
  });
});
renderCases.push(
  { name: 'portrait5.fox', bytes: samples['portrait5.fox'], format: 'png', frame: 2, codes: ['w58K'] },
  { name: 'portrait5.fox', bytes: samples['portrait5.fox'], format: 'jpg', frame: 4, large: 1, codes: ['t5'] },
  // The chart's shades under t and w codes, indices past a family's end, and
  // (large view without a code) its own shades.
  ...[
    ['t58K#J;;;;;$%#', 'w58K#J%%%%%$%#AB', 'w<<P@AAAAA<A', 't', 'tAAAAAAAAAA', 'w$$$$$$$$$$$$'],
    ['w58K#J;;;;;$%#O', '', 'tZZZZZZZZZZ'],
  ].flatMap((codes, i) =>
    ['png', 'bmp'].map((format) => ({
      name: 'remap-chart.fox', bytes: samples['remap-chart.fox'], format, codes, large: i === 0 ? 2 : 0,
    })),
  ),
);

test('render writes the bytes dyeloom-cli render writes', async (t) => {
  for (const c of renderCases) {
    const label = `${c.name} ${c.format} ${JSON.stringify(c.codes)} large ${c.large ?? 0}`;
    await t.test(label, () => {
      const cliRun = runCli(
        sheetFiles(c.name, c.bytes, c),
        ['render', c.name, '-o', `out.${c.format}`, ...sheetArgs(c)],
        `out.${c.format}`,
      );
      assert.equal(cliRun.status, 0, cliRun.stderr);
      assert.deepEqual(dyeloom.render(c.bytes, c.name, c), cliRun.output);
    });
  }
});

test('sheet gives the pixels of the sheet render writes', () => {
  for (const c of renderCases.filter((r) => r.format === 'bmp')) {
    const file = dyeloom.render(c.bytes, c.name, c);
    const sheet = dyeloom.sheet(c.bytes, c.name, c);
    const view = new DataView(file.buffer);
    assert.equal(sheet.width, view.getInt32(18, true));
    assert.equal(sheet.height, view.getInt32(22, true));
    assert.ok(sheet.rgba instanceof Uint8ClampedArray);
    // A 32-bit BMP: blue, green, red, unused per pixel, the bottom row first.
    const start = view.getUint32(10, true);
    for (let y = 0; y < sheet.height; ++y) {
      for (let x = 0; x < sheet.width; ++x) {
        const at = start + 4 * ((sheet.height - 1 - y) * sheet.width + x);
        const got = sheet.rgba.subarray(4 * (y * sheet.width + x), 4 * (y * sheet.width + x) + 4);
        assert.deepEqual([...got], [file[at + 2], file[at + 1], file[at], 255], `${c.name} (${x}, ${y})`);
      }
    }
  }
});

const animateCases = [
  { name: 'portrait5.fox', format: 'png', codes: ['w58K#J;;;;;$%#'] },
  { name: 'portrait5.fox', format: 'gif', codes: ['t58K', 'w5'], large: 2, watermarkMinis: true },
  { name: 'portrait5.fox', format: 'png', ms: 3100, codes: ['t'] },
  { name: 'portrait5.fox', format: 'gif', ms: 1, codes: [], watermark },
  { name: 'portrait.png', format: 'gif', codes: ['t58K#J;;;;;$%#'] },
  { name: 'portrait.fsh', format: 'png', codes: ['t5'] },
];

test('animate writes the bytes dyeloom-cli animate writes', async (t) => {
  for (const c of animateCases) {
    await t.test(`${c.name} ${c.format} ms ${c.ms ?? 'default'}`, () => {
      const bytes = samples[c.name];
      const args = ['animate', c.name, '-o', `out.${c.format}`, ...sheetArgs(c)];
      if (c.ms) args.push('--ms', String(c.ms));
      const cliRun = runCli(sheetFiles(c.name, bytes, c), args, `out.${c.format}`);
      assert.equal(cliRun.status, 0, cliRun.stderr);
      assert.deepEqual(dyeloom.animate(bytes, c.name, c), cliRun.output);
    });
  }
});

test('timeline, areas and decode print what dyeloom-cli prints', async (t) => {
  const cases = [
    ...['portrait5.fox', 'portrait.gif'].flatMap((name) =>
      [undefined, 500, 3240].map((ms) => ({
        label: `timeline ${name} ms ${ms ?? 'default'}`,
        files: { [name]: samples[name] },
        args: ['timeline', name, ...(ms ? ['--ms', String(ms)] : [])],
        got: () => dyeloom.timeline(samples[name], name, ms ? { ms } : {}),
      })),
    ),
    ...[...Object.keys(samples).map((name) => [name, 1]), ['portrait5.fox', 2], ['portrait5.fox', 4]].map(
      ([name, frame]) => ({
        label: `areas ${name} frame ${frame}`,
        files: { [name]: samples[name] },
        args: ['areas', name, '--frame', String(frame), '-o', 'areas.png'],
        got: () => dyeloom.areas(samples[name], name, { frame }),
        picture: true,
      }),
    ),
    ...['t58K#J;;;;;$%#', 'w58K#J;;;;;$%#', '', '58K', 'té€', 'w'].map((code) => ({
      label: `decode ${JSON.stringify(code)}`,
      files: {},
      args: ['decode', code],
      got: () => dyeloom.decode(code),
    })),
  ];
  for (const c of cases) {
    await t.test(c.label, () => {
      const cliRun = runCli(c.files, c.args, 'areas.png');
      assert.equal(cliRun.status, 0, cliRun.stderr);
      const got = c.got();
      if (c.picture) {
        assert.deepEqual(got.legend, lines(cliRun.stdout));
        assert.deepEqual(got.picture, cliRun.output);
      } else {
        assert.deepEqual(got, lines(cliRun.stdout));
      }
    });
  }
});

test('colour names are the tooltip of the decoded categories', () => {
  assert.equal(dyeloom.colorNames(''), '');
  const names = dyeloom.colorNames('w58K#J;;;;;$%#').split('\n');
  const decoded = dyeloom.decode('w58K#J;;;;;$%#').map((line) => line.split('\t'));
  assert.equal(names.length, 12);
  assert.deepEqual(names, decoded.map(([category, , name]) => `${category}: ${name}`));
  assert.match(names[0], /^Fur: \S/);
});

test('a refused portrait or watermark throws the message dyeloom-cli prints', async (t) => {
  const png = samples['portrait.png'];
  const cases = [
    { name: 'small.bmp', bytes: bmp(40, 40, 8) },
    { name: 'wide.bmp', bytes: bmp(102, 95, 8) },
    { name: 'deep.bmp', bytes: bmp(95, 95, 24) },
    { name: 'portrait.txt', bytes: png },
    { name: 'cut.png', bytes: png.subarray(0, 120) },
    { name: 'empty.gif', bytes: new Uint8Array(0) },
    { name: 'portrait5.fox', bytes: samples['portrait5.fox'], frame: 9 },
    { name: 'portrait.png', bytes: png, frame: 2 },
    { name: 'portrait.png', bytes: png, watermark: png.subarray(0, 60) },
    { name: 'portrait.png', bytes: png, watermark: bmp(10, 10, 8) },
  ];
  // Timeline and animate read frame 1 alone; areas and timeline take no watermark.
  const commands = [
    {
      takes: () => true,
      cliArgs: (c) => ['render', c.name, '-o', 'out.jpg', ...sheetArgs(c)],
      call: (c) => dyeloom.render(c.bytes, c.name, c),
    },
    {
      takes: (c) => !c.watermark,
      cliArgs: (c) => ['areas', c.name, ...sheetArgs({ frame: c.frame })],
      call: (c) => dyeloom.areas(c.bytes, c.name, c),
    },
    {
      takes: (c) => !c.frame && !c.watermark,
      cliArgs: (c) => ['timeline', c.name],
      call: (c) => dyeloom.timeline(c.bytes, c.name),
    },
    {
      takes: (c) => !c.frame,
      cliArgs: (c) => ['animate', c.name, '-o', 'out.gif', ...sheetArgs(c)],
      call: (c) => dyeloom.animate(c.bytes, c.name, { ...c, format: 'gif' }),
    },
  ];
  for (const command of commands) {
    for (const c of cases.filter(command.takes)) {
      const args = command.cliArgs(c);
      await t.test(args.join(' '), () => {
        const cliRun = runCli(sheetFiles(c.name, c.bytes, c), args);
        assert.equal(cliRun.status, 1, `the cli took it: ${cliRun.stdout}`);
        assert.throws(() => command.call(c), { message: cliMessage(cliRun.stderr, c.name) });
      });
    }
  }
  // inspect refuses as Load Port does, with render's message.
  for (const c of cases.filter((x) => !x.frame && !x.watermark)) {
    const cliRun = runCli({ [c.name]: c.bytes }, ['render', c.name, '-o', 'out.jpg']);
    assert.throws(() => dyeloom.inspect(c.bytes, c.name), { message: cliMessage(cliRun.stderr, c.name) });
  }
});

test('inspect counts frames and tells which portraits play', () => {
  const choices = Object.keys(samples).map((name) => [name, undefined]);
  choices.push(['species.fox', 'female'], ['species.fox', 3]);
  for (const [name, portrait] of choices) {
    const bytes = samples[name];
    const chosen = portrait === undefined ? [] : ['--portrait', String(portrait)];
    const cliRun = runCli({ [name]: bytes }, ['inspect', name, ...chosen]);
    assert.equal(cliRun.status, 0, cliRun.stderr);
    const frames = Number(/^frames (\d+)$/m.exec(cliRun.stdout)?.[1] ?? 1);
    // The window plays a pass of more than one state.
    const timeline = runCli({ [name]: bytes }, ['timeline', name, ...chosen]);
    const plays = / one pass \d+ ms, (repeats|stops)/.test(cliRun.stdout) && lines(timeline.stdout).length > 2;
    assert.deepEqual(dyeloom.inspect(bytes, name, { portrait }), { frames, animated: plays, animationRefusal: '' }, name);
  }
});

// The labels dyeloom-cli names when a portrait is refused.
function cliPortraits(name) {
  const cliRun = runCli({ [name]: samples[name] }, ['inspect', name, '--portrait', '99']);
  assert.equal(cliRun.status, 1, cliRun.stdout);
  return /the file has (.*)$/.exec(cliMessage(cliRun.stderr, name))[1].split(', ');
}

test('portraits lists the labels dyeloom-cli lists', () => {
  for (const name of Object.keys(samples)) {
    assert.deepEqual(dyeloom.portraits(samples[name], name), cliPortraits(name), name);
  }
  const inspect = runCli({ 'species.fox': samples['species.fox'] }, ['inspect', 'species.fox']);
  assert.equal(lines(inspect.stdout).at(-1), `portraits 3: ${dyeloom.portraits(samples['species.fox'], 'species.fox').join(', ')}`);
});

test('the first portrait follows field 1\'s gender as in the window', () => {
  const cases = [
    ['species.fox', 't58K#J;;;;;$%#', 1],
    ['species.fox', 't58K#J;;;;;#%#', 2],
    ['species.fox', 'w58K#J;;;;;;;%', 3],
    ['species.fox', 'w58K#J;;;;;;;é', 1],
    ['species.fox', '', 1],
    ['portrait5.fox', 't58K#J;;;;;%%#', 1],
    ['portrait.png', 't58K#J;;;;;#%#', 1],
  ];
  for (const [name, code, first] of cases) {
    assert.equal(dyeloom.firstPortrait(samples[name], name, code), first, `${name} ${code}`);
  }
  assert.throws(() => dyeloom.firstPortrait(samples['species.fox'], 'species.fox', 3), TypeError);
});

test('the portrait option reads what dyeloom-cli --portrait reads', async (t) => {
  const name = 'species.fox';
  const bytes = samples[name];
  const files = { [name]: bytes };
  const cases = [];
  for (const portrait of [1, 2, 'female', 'UNSPECIFIED']) {
    const arg = ['--portrait', String(portrait)];
    cases.push(
      {
        label: `render --portrait ${portrait}`,
        args: ['render', name, '-o', 'out.png', ...arg, '--code', '1=t58K#J;;;;;#%#'],
        output: 'out.png',
        got: () => dyeloom.render(bytes, name, { portrait, format: 'png', codes: ['t58K#J;;;;;#%#'] }),
      },
      {
        label: `animate --portrait ${portrait}`,
        args: ['animate', name, '-o', 'out.gif', ...arg, '--code', '1=w58K'],
        output: 'out.gif',
        got: () => dyeloom.animate(bytes, name, { portrait, format: 'gif', codes: ['w58K'] }),
      },
      {
        label: `timeline --portrait ${portrait}`,
        args: ['timeline', name, ...arg],
        got: () => dyeloom.timeline(bytes, name, { portrait }),
      },
      {
        label: `areas --portrait ${portrait} --frame 1`,
        args: ['areas', name, '-o', 'areas.png', ...arg],
        output: 'areas.png',
        got: () => dyeloom.areas(bytes, name, { portrait, frame: 1 }),
      },
    );
  }
  cases.push({
    label: 'render --portrait female --frame 3',
    args: ['render', name, '-o', 'out.bmp', '--portrait', 'female', '--frame', '3'],
    output: 'out.bmp',
    got: () => dyeloom.render(bytes, name, { portrait: 'female', frame: 3, format: 'bmp' }),
  });
  for (const c of cases) {
    await t.test(c.label, () => {
      const cliRun = runCli(files, c.args, c.output);
      assert.equal(cliRun.status, 0, cliRun.stderr);
      const got = c.got();
      if (c.args[0] === 'areas') {
        assert.deepEqual(got.legend, lines(cliRun.stdout));
        assert.deepEqual(got.picture, cliRun.output);
      } else if (c.output) {
        assert.deepEqual(got, cliRun.output);
      } else {
        assert.deepEqual(got, lines(cliRun.stdout));
      }
    });
  }
  // A portrait the file lacks: the cli's message.
  const refusals = [
    [name, 4],
    [name, 'male 2'],
    ['portrait.png', 2],
    ['portrait5.fox', 'female'],
  ];
  for (const [file, portrait] of refusals) {
    const cliRun = runCli({ [file]: samples[file] }, ['render', file, '-o', 'out.jpg', '--portrait', String(portrait)]);
    assert.equal(cliRun.status, 1, cliRun.stdout);
    const message = cliMessage(cliRun.stderr, file);
    for (const call of [
      () => dyeloom.render(samples[file], file, { portrait }),
      () => dyeloom.animate(samples[file], file, { portrait }),
      () => dyeloom.timeline(samples[file], file, { portrait }),
      () => dyeloom.areas(samples[file], file, { portrait }),
      () => dyeloom.inspect(samples[file], file, { portrait }),
    ]) {
      assert.throws(call, { message }, `${file} ${portrait}`);
    }
  }
});

// The pixels of a 32-bit BMP as the module gives a sheet's: blue, green, red,
// unused per pixel in the file, the bottom row first.
function bmpSheet(file) {
  const view = new DataView(file.buffer, file.byteOffset, file.byteLength);
  const width = view.getInt32(18, true);
  const height = view.getInt32(22, true);
  const start = view.getUint32(10, true);
  assert.equal(view.getUint16(28, true), 32);
  assert.ok(file.length >= start + 4 * width * height, 'the BMP holds every pixel');
  const rgba = new Uint8ClampedArray(4 * width * height);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const at = start + 4 * ((height - 1 - y) * width + x);
      rgba.set([file[at + 2], file[at + 1], file[at], 255], 4 * (y * width + x));
    }
  }
  return { width, height, rgba };
}

test('animation plays what dyeloom-cli timeline lists, each state the sheet render makes of its frame', () => {
  const name = 'portrait5.fox';
  const bytes = samples[name];
  const options = { codes: ['w58K#J;;;;;$%#', '', 't5'], large: 1 };
  const played = dyeloom.animation(bytes, name, options);
  const listed = runCli({ [name]: bytes }, ['timeline', name]);
  assert.equal(listed.status, 0, listed.stderr);
  const timeline = lines(listed.stdout);
  const entries = timeline.slice(0, -1).map((line) => line.split(' '));
  assert.ok(entries.length >= 2, listed.stdout);
  assert.deepEqual(
    played.states,
    entries.map(([start, duration]) => ({ start: Number(start), duration: Number(duration) })),
  );
  const [endTime, end] = timeline.at(-1).split(' ');
  assert.deepEqual([played.passMs, played.end, played.repeatFrom], [Number(endTime), end, end === 'stop' ? null : 0]);
  // A state of one frame, opaque, is the sheet of that frame alone.
  const seen = new Set();
  entries.forEach(([, , state], i) => {
    const frame = /^behind=(\d+)$/.exec(state)?.[1];
    assert.ok(frame, `state ${state}`);
    seen.add(frame);
    const rendered = runCli(
      { [name]: bytes },
      ['render', name, '-o', 'state.bmp', ...sheetArgs({ ...options, frame: Number(frame) })],
      'state.bmp',
    );
    assert.equal(rendered.status, 0, rendered.stderr);
    assert.deepEqual(played.sheetAt(i), bmpSheet(rendered.output), `state ${i}, frame ${frame}`);
  });
  assert.ok(seen.size >= 2, 'the pass shows more than one frame');
  assert.throws(() => played.sheetAt(entries.length), RangeError);
  // Saved, each is the file dyeloom-cli render writes of that frame, in
  // every format.
  entries.forEach(([, , state], i) => {
    const frame = Number(/^behind=(\d+)$/.exec(state)[1]);
    const format = ['png', 'jpg', 'bmp'][i % 3];
    const rendered = runCli(
      { [name]: bytes },
      ['render', name, '-o', `state.${format}`, ...sheetArgs({ ...options, frame })],
      `state.${format}`,
    );
    assert.equal(rendered.status, 0, rendered.stderr);
    assert.deepEqual(played.renderAt(i, format), rendered.output, `state ${i}, frame ${frame}, ${format}`);
  });
  assert.throws(() => played.renderAt(entries.length, 'png'), RangeError);
  assert.throws(() => played.renderAt(0, 'gif'), RangeError);
});

test('random codes are drawn from the colours dyeloom-cli random draws from', () => {
  const cliRun = runCli({}, ['random', '--count', '4000', '--seed', '7']);
  assert.equal(cliRun.status, 0, cliRun.stderr);
  const drawn = lines(cliRun.stdout);
  const seen = Array.from({ length: 11 }, (_, i) => new Set(drawn.map((code) => code[i])));
  const codes = Array.from({ length: 200 }, () => dyeloom.randomCode());
  for (const code of codes) {
    assert.equal(code.length, 11, code);
    [...code].forEach((c, i) => assert.ok(seen[i].has(c), `${code}: ${c} at ${i}`));
  }
  assert.ok(new Set(codes).size > 150, 'the codes differ');
});

test('a character file gives its Colors value, and nothing else of it', () => {
  const file = (text) => new TextEncoder().encode(text);
  const cases = [
    ['Name=Someone\r\nPassword=colors=x\r\ncolors=t58K#J;;;;;$%#\r\nColors=t00\r\n', 't58K#J;;;;;$%#'],
    ['Name=Someone\nDesc=Colors=t1\n', ''],
    ['COLORS=w5\rName=x', 'w5'],
    ['', ''],
  ];
  for (const [text, code] of cases) assert.equal(dyeloom.codeFromCharacterFile(file(text)), code, text);
  assert.equal(dyeloom.codeFromCharacterFile(new Uint8Array([0x43, 0x6f, 0x6c, 0x6f, 0x72, 0x73, 0x3d, 0x74, 0xe9])), 'té');
  assert.throws(() => dyeloom.codeFromCharacterFile(new Uint8Array((1 << 20) + 1), 'big.ini'), {
    message: 'File "big.ini" is too large',
  });
});

test('malformed options are refused before anything is read', () => {
  const png = samples['portrait.png'];
  const cases = [
    [() => dyeloom.render(png, 'portrait.png', { format: 'gif' }), RangeError],
    [() => dyeloom.render(png, 'portrait.png', { large: 7 }), RangeError],
    [() => dyeloom.render(png, 'portrait.png', { codes: ['t', 't', 't', 't', 't', 't', 't'] }), TypeError],
    [() => dyeloom.render(png, 'portrait.png', { frame: 0 }), RangeError],
    [() => dyeloom.animate(png, 'portrait.png', { ms: 3600001 }), RangeError],
    [() => dyeloom.timeline(png, 'portrait.png', { ms: 0.5 }), RangeError],
    [() => dyeloom.render('not bytes', 'portrait.png'), TypeError],
    [() => dyeloom.render(png, 'portrait.png', { portrait: 0 }), RangeError],
    [() => dyeloom.timeline(png, 'portrait.png', { portrait: 1.5 }), RangeError],
    [() => dyeloom.areas(png, 'portrait.png', { portrait: {} }), TypeError],
    [() => dyeloom.inspect(png, 'portrait.png', { portrait: null }), TypeError],
  ];
  for (const [call, type] of cases) assert.throws(call, type);
});

test('a portrait or watermark given again under the same name is read again', () => {
  const options = { codes: ['t58K#J;;;;;$%#'] };
  const asBmp = dyeloom.render(samples['portrait.bmp'], 'p.bmp', options);
  const other = bmp(95, 95, 8);
  assert.notDeepEqual(dyeloom.render(other, 'p.bmp', options), asBmp);
  assert.deepEqual(dyeloom.render(samples['portrait.bmp'], 'p.bmp', options), asBmp);
  const custom = dyeloom.render(other, 'p.bmp', { ...options, watermark });
  const otherMark = dyeloom.render(other, 'p.bmp', { ...options, watermark: samples['portrait.png'] });
  assert.notDeepEqual(otherMark, custom);
  assert.deepEqual(dyeloom.render(other, 'p.bmp', { ...options, watermark }), custom);
});
