// Small pictures and files made for the page tests, and dyeloom-cli's output
// for them, which the page's results must equal.
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'latin1');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}

// A PNG of 8 bits per sample: colorType 3 (indexed, with `palette` of
// [r, g, b] entries), 2 (truecolour) or 6 (truecolour with alpha); `pixel(x,
// y)` gives the index or the channel values.
export function makePng({ width, height, colorType, palette, pixel }) {
  const channels = { 2: 3, 3: 1, 6: 4 }[colorType];
  const raw = Buffer.alloc((width * channels + 1) * height);
  let at = 0;
  for (let y = 0; y < height; ++y) {
    raw[at++] = 0;
    for (let x = 0; x < width; ++x) {
      const value = pixel(x, y);
      for (const v of Array.isArray(value) ? value : [value]) raw[at++] = v;
    }
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;
  header[9] = colorType;
  const parts = [Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', header)];
  if (palette) parts.push(chunk('PLTE', Buffer.from(palette.flat())));
  parts.push(chunk('IDAT', zlib.deflateSync(raw)), chunk('IEND', Buffer.alloc(0)));
  return Buffer.concat(parts);
}

// An indexed portrait whose indices run over the remap table's categories.
export function indexedPortrait(width, height) {
  const palette = Array.from({ length: 256 }, (_, i) => [i, (i * 7) & 255, 255 - i]);
  return makePng({ width, height, colorType: 3, palette, pixel: (x, y) => (x * 3 + y * 5) & 255 });
}

export function truecolourPicture(width, height) {
  return makePng({ width, height, colorType: 2, pixel: (x, y) => [x, y, 128] });
}

// A half-transparent watermark of red and blue stripes.
export function stripedWatermark(side) {
  return makePng({
    width: side, height: side, colorType: 6,
    pixel: (x, y) => ((x + y) >> 3) & 1 ? [255, 0, 0, 128] : [0, 0, 255, 60],
  });
}

// Reproducible noise: `size` bytes of a small linear congruential generator.
export function noise(size, seed = 1) {
  const bytes = Buffer.alloc(size);
  let x = seed >>> 0;
  for (let i = 0; i < size; ++i) {
    x = (Math.imul(x, 1664525) + 1013904223) >>> 0;
    bytes[i] = x >>> 24;
  }
  return bytes;
}

// The pixels of an 8-bit RGB or RGBA PNG without interlacing, such as a
// browser's screenshot: {width, height, channels, pixel(x, y) -> [r, g, b]}.
export function decodePng(png) {
  if (png.length < 33 || png.toString('latin1', 1, 4) !== 'PNG') throw new Error('not a PNG');
  const width = png.readUInt32BE(16);
  const height = png.readUInt32BE(20);
  const [depth, colorType, , , interlace] = png.subarray(24, 29);
  const channels = { 2: 3, 6: 4 }[colorType];
  if (depth !== 8 || !channels || interlace !== 0) throw new Error(`PNG of depth ${depth}, type ${colorType}`);
  const parts = [];
  for (let at = 8; at + 8 <= png.length;) {
    const size = png.readUInt32BE(at);
    if (at + 12 + size > png.length) throw new Error('PNG chunk beyond the file');
    if (png.toString('latin1', at + 4, at + 8) === 'IDAT') parts.push(png.subarray(at + 8, at + 8 + size));
    at += 12 + size;
  }
  const raw = zlib.inflateSync(Buffer.concat(parts));
  const stride = width * channels;
  if (raw.length !== (stride + 1) * height) throw new Error('PNG rows of the wrong size');
  const out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const row = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? out[y * stride + i - channels] : 0;
      const b = y > 0 ? out[(y - 1) * stride + i] : 0;
      const c = i >= channels && y > 0 ? out[(y - 1) * stride + i - channels] : 0;
      let value = row[i];
      if (filter === 1) value += a;
      else if (filter === 2) value += b;
      else if (filter === 3) value += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a);
        const pb = Math.abs(p - b);
        const pc = Math.abs(p - c);
        value += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      } else if (filter !== 0) throw new Error(`PNG filter ${filter}`);
      out[y * stride + i] = value & 255;
    }
  }
  return {
    width, height,
    pixel: (x, y) => [...out.subarray((y * width + x) * channels, (y * width + x) * channels + 3)],
  };
}

// One .lzma block ("LZMA_Alone": 13-byte header, then the data), as xz
// writes it: the decoded size unknown, an end marker after the data.
function lzmaBlock(bytes) {
  return execFileSync('xz', ['--format=lzma', '--lzma1=preset=0,dict=64KiB', '-c'], { input: bytes });
}

const be16 = (v) => Buffer.from([(v >> 8) & 255, v & 255]);
const be32 = (v) => { const b = Buffer.alloc(4); b.writeUInt32BE(v >>> 0); return b; };

// A FOX5 portrait of 95 x 95 32-bit frames, one sprite of an image each, and
// the animation program `steps` ([op, a, b] each). frame(i)(x, y) gives
// frame i's [a, r, g, b].
export function fox5Portrait(frames, steps) {
  const images = frames.map((pixel) => {
    const raw = Buffer.alloc(95 * 95 * 4);
    for (let y = 0; y < 95; ++y) for (let x = 0; x < 95; ++x) raw.set(pixel(x, y), (y * 95 + x) * 4);
    return lzmaBlock(raw);
  });
  const list = Buffer.concat([Buffer.from('S'), be32(images.length),
    ...images.map((block) => Buffer.concat([be32(block.length), be16(95), be16(95), Buffer.from([1])]))]);
  const program = Buffer.concat([Buffer.from('K'), be16(steps.length),
    ...steps.map(([op, a, b]) => Buffer.concat([be16(op), be16(a & 0xffff), be16(b & 0xffff)]))]);
  const frameItems = images.map((_, i) => Buffer.concat([Buffer.from('o'), be16(0), be16(0),
    Buffer.from('L'), Buffer.from([4]), be32(1), Buffer.from('C'), be16(0x30), Buffer.from('c'), be16(i + 1),
    Buffer.from('<<')]));
  const shape = Buffer.concat([Buffer.from([0x70, 4, 0x73, 4, 0x44, 0, 0x52, 1, 1]), program,
    Buffer.from('L'), Buffer.from([3]), be32(images.length), ...frameItems, Buffer.from('<')]);
  const block = Buffer.concat([Buffer.alloc(4), Buffer.from('L'), Buffer.from([0]), be32(1), list,
    Buffer.from([0x67, 1]), Buffer.from('L'), Buffer.from([1]), be32(1), Buffer.from([0x74, 4]),
    Buffer.from('L'), Buffer.from([2]), be32(1), shape, Buffer.from('<<')]);
  const command = lzmaBlock(block);
  const footer = Buffer.concat([Buffer.from([2, 0, 0, 0]), be32(command.length), be32(block.length),
    Buffer.from('FOX5.1.1')]);
  return Buffer.concat([command, ...images, footer]);
}

export class Cli {
  constructor(program) {
    this.program = program;
    this.dir = fs.mkdtempSync(path.join(os.tmpdir(), 'dyeloom-page-cli-'));
  }

  // The file `args` make dyeloom-cli write to OUT.EXT.
  output(args, ext) {
    const out = path.join(this.dir, `out.${ext}`);
    fs.rmSync(out, { force: true });
    execFileSync(this.program, [...args, '-o', out], { stdio: ['ignore', 'ignore', 'pipe'] });
    return fs.readFileSync(out);
  }

  // The lines a command prints.
  lines(args) {
    const text = execFileSync(this.program, args, { encoding: 'latin1' });
    return text.split('\n').filter((line) => line.length > 0);
  }

  // The message dyeloom-cli refuses a portrait with, as the page shows it:
  // without "dyeloom-cli: ", the file's name and the final line end.
  refusal(bytes, name) {
    const file = path.join(this.dir, name);
    fs.writeFileSync(file, bytes);
    const result = spawnSync(this.program, ['render', file, '-o', path.join(this.dir, 'refused.jpg')],
      { encoding: 'utf8' });
    if (result.status === 0) throw new Error(`dyeloom-cli took ${name}`);
    // Any trace lines a reader wrote before the message are not part of it.
    const start = result.stderr.indexOf('dyeloom-cli: ');
    let message = result.stderr.slice(Math.max(0, start)).replace(/^dyeloom-cli: /, '').replace(/\r?\n$/, '');
    if (message.startsWith(`${file}: `)) message = message.slice(file.length + 2);
    return message;
  }

  // What dyeloom-cli writes to standard error for `args`, without
  // "dyeloom-cli: " and the final line end; it must refuse them.
  message(args) {
    const result = spawnSync(this.program, [...args, '-o', path.join(this.dir, 'refused.jpg')], { encoding: 'utf8' });
    if (result.status === 0) throw new Error(`dyeloom-cli took ${args.join(' ')}`);
    return result.stderr.replace(/^dyeloom-cli: /, '').replace(/\r?\n$/, '');
  }

  write(name, bytes) {
    const file = path.join(this.dir, name);
    fs.writeFileSync(file, bytes);
    return file;
  }

  remove() {
    fs.rmSync(this.dir, { recursive: true, force: true });
  }
}
