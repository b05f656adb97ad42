// The web module's own figures under node: its size (raw and as the site
// counts it, gzip -9n), the time it takes to start, and the CPU time of the
// calls the page makes: render (a download), sheet (every code change).
//   node bench/web-api-bench.mjs            (the site in build-web/site or $DYELOOM_SITE)
// Each call's figure is the median CPU time of RUNS calls (default 30), which
// a busy machine disturbs least.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const root = fileURLToPath(new URL('..', import.meta.url));
const site = process.env.DYELOOM_SITE ?? path.join(root, 'build-web/site');
const runs = Number(process.env.RUNS ?? 30);

const row = (what, value) => console.log(`${what.padEnd(44)} ${value}`);
const gzipSize = (file) => execFileSync('gzip', ['-9n', '-c', file], { maxBuffer: 1 << 26 }).length;

for (const name of ['dyeloom-wasm.wasm', 'dyeloom-wasm.mjs', 'dyeloom-api.mjs']) {
  const file = path.join(site, name);
  row(name, `${fs.statSync(file).size} bytes, ${gzipSize(file)} gzip -9n`);
}

const started = performance.now();
const { createDyeloom } = await import(pathToFileURL(path.join(site, 'dyeloom-api.mjs')).href);
const dyeloom = await createDyeloom();
row('start (import and instantiate)', `${(performance.now() - started).toFixed(1)} ms wall`);

const portrait = new Uint8Array(fs.readFileSync(path.join(root, 'samples/portrait.png')));
const fox5 = new Uint8Array(fs.readFileSync(path.join(root, 'samples/portrait5.fox')));
const six = ['t58K#J;;;;;$%#', 'w58K#J;;;;;$%#', 't1', 't2', 't3', 't4'];

const first = process.cpuUsage();
dyeloom.sheet(portrait, 'portrait.png', { codes: [six[0]] });
row('first sheet (1 code)', `${(process.cpuUsage(first).user / 1000).toFixed(2)} ms CPU`);

function median(call) {
  const times = [];
  for (let i = 0; i < runs; ++i) {
    const before = process.cpuUsage();
    call(i);
    const used = process.cpuUsage(before);
    times.push((used.user + used.system) / 1000);
  }
  times.sort((a, b) => a - b);
  return `${times[Math.floor(times.length / 2)].toFixed(2)} ms CPU`;
}

const changed = (i) => `t58K#J;;;;;$%${String.fromCharCode(35 + (i % 60))}`;
row('sheet after a code change (1 code)', median((i) => dyeloom.sheet(portrait, 'portrait.png', { codes: [changed(i)] })));
row('sheet after a code change (6 codes)', median((i) => dyeloom.sheet(portrait, 'portrait.png', { codes: [changed(i), ...six.slice(1)] })));
row('sheet of a 32-bit FOX5 frame (6 codes)', median(() => dyeloom.sheet(fox5, 'portrait5.fox', { codes: six })));
row('render JPEG (6 codes)', median(() => dyeloom.render(portrait, 'portrait.png', { codes: six, format: 'jpg' })));
row('render PNG (6 codes)', median(() => dyeloom.render(portrait, 'portrait.png', { codes: six, format: 'png' })));
