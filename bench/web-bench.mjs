// The web page against its budgets, in headless Chromium on this machine:
// the first sheet drawn after the page starts loading, a sheet update after a
// code change, and the site's size as the sum of gzip -9n of each file.
//
//   node bench/web-bench.mjs        (after scripts/web.sh and npm ci in tests/web)
//
// RUNS (default 9) page loads and UPDATES (default 60) code changes; each
// row gives the median. Exits non-zero when a figure is over its budget or
// could not be measured.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import { SITE, launchChromium, serveFolder } from '../tests/web/browser.mjs';

const runs = Number(process.env.RUNS || 9);
const updates = Number(process.env.UPDATES || 60);
const SIX_CODES = ['t58K#J;;;;;$%#', 'w58K#J%%%%%$%#AB', 't######$$$$', 't$8**4;&-&(', 't3F#&#9>.5', 't)$N;7&=%#1'];

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor(sorted.length / 2)] : NaN;
};

// A tab that has just opened is not idle: for about a second Chromium builds
// its window's own pages (omnibox and search box, in processes of their own)
// and they take both cores of this machine. A visitor's browser is already
// open, so each load waits that out (settleMs) in a new, empty context: no
// cache, no compiled code kept. Until the sheet is drawn only one small
// expression at a time is run in the page: Playwright's own waiting would
// first inject its script there, some 70 ms of the page's main thread.
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function firstSheetTimes(browser, origin, settleMs) {
  const times = [];
  for (let i = 0; i < runs; ++i) {
    const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    const page = await context.newPage();
    const session = await context.newCDPSession(page);
    const value = async (expression) => (await session.send('Runtime.evaluate', { expression, returnByValue: true })).result.value;
    await sleep(settleMs);
    await page.goto(`${origin}/index.html`, { waitUntil: 'commit' });
    const deadline = Date.now() + 20000;
    while (await value("document.documentElement.dataset.ready === 'yes'") !== true) {
      if (Date.now() > deadline) throw new Error('the page did not draw its first sheet within 20 s');
      await sleep(25);
    }
    // Milliseconds from the start of the page's navigation.
    times.push(await value("performance.getEntriesByName('dyeloom-first-sheet')[0]?.startTime ?? NaN"));
    await context.close();
  }
  return times;
}

// Six codes, a 475-wide sheet, the large view recoloured and every
// mini-image watermarked: the most work one change can ask for.
async function updateTimes(browser, origin) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await context.newPage();
  await page.goto(`${origin}/index.html`);
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'yes', null, { timeout: 20000 });
  await page.selectOption('#large', '2');
  await page.check('#watermark-minis');
  for (let field = 1; field <= 6; ++field) await page.fill(`#code-${field}`, SIX_CODES[field - 1]);
  const times = await page.evaluate((count) => {
    const input = document.getElementById('code-1');
    const result = [];
    for (let i = 0; i < count; ++i) {
      performance.clearMeasures('dyeloom-sheet-update');
      // Another code each time: the last category's colour steps on.
      input.value = `t58K#J;;;;${String.fromCharCode(35 + (i % 30))}`;
      input.dispatchEvent(new Event('input', { bubbles: true }));
      const measure = performance.getEntriesByName('dyeloom-sheet-update')[0];
      result.push(measure ? measure.duration : NaN);
    }
    return result;
  }, updates);
  const failed = await page.locator('#message').textContent();
  await context.close();
  if (failed) throw new Error(`the page reported: ${failed}`);
  return times;
}

function siteBytes() {
  let total = 0;
  const files = fs.readdirSync(SITE).sort();
  for (const name of files) {
    const file = path.join(SITE, name);
    if (!fs.statSync(file).isFile()) continue;
    total += execFileSync('gzip', ['-9n', '-c', file], { maxBuffer: 64 << 20 }).length;
  }
  return { total, files: files.length };
}

const rows = [];
function row(measure, target, value, unit, budget) {
  const measured = Number.isFinite(value);
  const shown = !measured ? 'not measured' : unit === 'bytes' ? `${value.toLocaleString('en-US')} bytes` : `${value.toFixed(1)} ms`;
  rows.push({ measure, target, shown, ok: measured && value <= budget });
}

// Figures move with the machine's load: it is printed with them.
const load = () => (fs.existsSync('/proc/loadavg') ? fs.readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ') : 'unknown');
const loadAtStart = load();

const server = await serveFolder(SITE);
const browser = await launchChromium();
try {
  const first = await firstSheetTimes(browser, server.origin, 2000);
  row(`First sheet drawn after the page starts loading (median of ${runs})`, '<= 300 ms', median(first), 'ms', 300);
  // For comparison only: the same loads in a tab that has just opened.
  const unsettled = await firstSheetTimes(browser, server.origin, 0);
  const update = await updateTimes(browser, server.origin);
  row(`Sheet update after a code change, six codes, 475 wide (median of ${updates})`, '<= 20 ms',
    median(update), 'ms', 20);
  const size = siteBytes();
  row(`Site size, sum of gzip -9n of its ${size.files} files`, '<= 358,400 bytes', size.total, 'bytes', 358400);
  console.log(`first sheet, each run (ms): ${first.map((t) => t.toFixed(1)).join(' ')}`);
  console.log(`first sheet in a tab just opened, while Chromium builds its own window (not a budget), median: ${median(unsettled).toFixed(1)} ms`);
  console.log(`update, fastest and slowest (ms): ${Math.min(...update).toFixed(1)} ${Math.max(...update).toFixed(1)}`);
  console.log(`load average at start: ${loadAtStart}, at end: ${load()}`);
} finally {
  await browser.close();
  await server.close();
}

console.log('\n| Measure | Target | Result | |\n|---|---|---|---|');
for (const r of rows) console.log(`| ${r.measure} | ${r.target} | ${r.shown} | ${r.ok ? 'pass' : 'FAIL'} |`);
process.exitCode = rows.length === 3 && rows.every((r) => r.ok) ? 0 : 1;
