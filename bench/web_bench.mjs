// The page in headless chromium, on this machine: from opening the page to its complete start
// screen from the server (the service worker bypassed), with the service worker in place, and
// from the kept files without a network; from a key to the redrawn board (the puzzle's first
// board, and a move); how busy the page is while the program waits for a key; and the size of
// all the page's files (gzip). The page draws its own canvas, so all it transfers is ours. Run on demand with `make bench-web`;
// exits non-zero when a median start is over its budget (80 ms online, 60 ms from the kept
// files) or the page's files are over 100 KB (gzip -9).
import {readFileSync} from 'node:fs';
import {join} from 'node:path';
import {gzipSync} from 'node:zlib';

import {buildDir, launchBrowser, serve, whenIdle} from '../tests/web/browser.mjs';

const RUNS = Number(process.env.RUNS || 9);
const START_BUDGET_MS = 80;
const OFFLINE_START_BUDGET_MS = 60;
const FILES_BUDGET_BYTES = 100 * 1024;
const pageFiles = ['index.html', 'page.css', 'page.js', 'schulprog.js', 'schulprog.wasm', 'sw.js',
  'manifest.webmanifest', 'schulprog.svg'];

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const fmt = (ms) => `${ms.toFixed(1)} ms`;

function sizes(names) {
  return names.map((name) => {
    const bytes = readFileSync(join(buildDir, name));
    return {name, bytes: bytes.length, gzip: gzipSync(bytes, {level: 9}).length};
  });
}

// Time in the page from the key's event to the frame after the one that shows what the program
// drew for it, measured in the page itself.
async function keyToFrame(page, key) {
  await page.evaluate(() => {
    window.benchFrame = new Promise((resolve) => {
      window.addEventListener('keydown', (event) => {
        const check = () => {
          if (window.schulprog.state() !== 'waiting') {
            setTimeout(check, 0);
            return;
          }
          window.schulprog.whenIdle().then(() => requestAnimationFrame(
              () => resolve(performance.now() - event.timeStamp)));
        };
        setTimeout(check, 0);
      }, {once: true});
    });
  });
  await page.keyboard.press(key);
  const ms = await page.evaluate(() => window.benchFrame);
  await whenIdle(page);
  return ms;
}

// Opens the page in a new tab of `context` and gives the time from the navigation's start to
// the start screen drawn.
async function openPage(context, url, {offline = false, bypassWorker = false} = {}) {
  const page = await context.newPage();
  await page.setViewport({width: 1024, height: 640});
  if (offline) await page.setOfflineMode(true);
  if (bypassWorker) await page.setBypassServiceWorker(true);
  await page.goto(url);
  await whenIdle(page);
  const startScreen = await page.evaluate(
      () => performance.getEntriesByName('schulprog-first-screen-drawn')[0].startTime);
  return {page, startScreen};
}

// The keys of one visit to the puzzle, and a second of waiting.
async function keysAndWaiting(page) {
  await page.keyboard.press('4');
  await whenIdle(page);
  const board = await keyToFrame(page, 'x');
  const text = await page.evaluate(() => window.schulprog.screenText());
  // A move: the first digit of any tile, then the second digit redraws.
  const label = text[2].slice(32, 34).trim() || text[7].slice(32, 34).trim();
  await page.keyboard.press(label[0]);
  await whenIdle(page);
  const move = await keyToFrame(page, label[1]);
  // Waiting for a key: the page's busy time over a second in which nothing happens.
  const busy = async () => (await page.metrics()).TaskDuration * 1000;
  const busyBefore = await busy();
  await new Promise((resolve) => setTimeout(resolve, 1000));
  const idleBusy = await busy() - busyBefore;
  return {board, move, idleBusy};
}

async function times(count, run) {
  const out = [];
  for (let i = 0; i < count; ++i) out.push(await run());
  return out;
}

const server = await serve();
const browser = await launchBrowser();
try {
  // From the server, as without a service worker.
  const plain = await browser.createBrowserContext();
  const fromServer = async () => {
    const {page, startScreen} = await openPage(plain, server.url, {bypassWorker: true});
    await page.close();
    return {startScreen};
  };
  await fromServer();  // warms the browser's caches and compiled code
  const first = await times(RUNS, fromServer);
  await plain.close();

  // Visits with the service worker in place, then without a network from the kept files.
  const context = await browser.createBrowserContext();
  const {page: installing} = await openPage(context, server.url);
  await installing.waitForFunction(() => navigator.serviceWorker.controller !== null);
  await installing.close();
  const kept = await times(RUNS, async () => {
    const {page, startScreen} = await openPage(context, server.url);
    const keys = await keysAndWaiting(page);
    await page.close();
    return {startScreen, ...keys};
  });
  server.close();
  const offline = await times(RUNS, async () => {
    const {page, startScreen} = await openPage(context, server.url, {offline: true});
    await page.close();
    return {startScreen};
  });
  await context.close();

  const report = (name, runs, key) => {
    const values = runs.map((r) => r[key]);
    console.log(`${name.padEnd(40)} median ${fmt(median(values)).padStart(9)}   ` +
        `min ${fmt(Math.min(...values)).padStart(9)}   max ${fmt(Math.max(...values)).padStart(9)}`);
    return median(values);
  };
  console.log(`headless chromium, ${RUNS} page loads each`);
  const starts = [
    ['page opened to start screen, from server', first, START_BUDGET_MS],
    ['... with the service worker in place', kept, START_BUDGET_MS],
    ['... from the kept files, no network', offline, OFFLINE_START_BUDGET_MS],
  ].map(([name, runs, budget]) => ({name, budget, ms: report(name, runs, 'startScreen')}));
  report('key to the puzzle board drawn', kept, 'board');
  report('second digit to the move drawn', kept, 'move');
  report('busy per second waiting for a key', kept, 'idleBusy');

  const files = sizes(pageFiles);
  const total = files.reduce((sum, f) => sum + f.gzip, 0);
  console.log('\nthe page\'s files (gzip -9)');
  for (const f of files) {
    console.log(`  ${f.name.padEnd(22)} ${String(f.bytes).padStart(8)} bytes  ` +
        `${String(f.gzip).padStart(7)} gzip`);
  }
  console.log(`  all of them             ${String(total).padStart(22)} gzip`);

  const failures = starts.filter((s) => s.ms > s.budget).map((s) => `${s.name}: ${fmt(s.ms)}`);
  if (total > FILES_BUDGET_BYTES) failures.push(`the page's files: ${total} bytes gzip`);
  if (failures.length) {
    console.log(`\nover budget: ${failures.join(', ')}`);
    process.exitCode = 1;
  }
} finally {
  await browser.close();
  server.close();
}
