// The page in headless chromium, on this machine: from opening the page to its complete start
// screen, and from a key to the redrawn board (the puzzle's first board, and a move); how busy
// the page is while the program waits for a key; and the size the page transfers (gzip). The
// page draws its own canvas, so all it transfers is ours. Run on demand with `make bench-web`;
// exits non-zero when the start screen takes 150 ms or more (median) or the page's files are
// 80 KB (gzip) or more.
import {readFileSync} from 'node:fs';
import {join} from 'node:path';
import {gzipSync} from 'node:zlib';

import {buildDir, launchBrowser, serve, whenIdle} from '../tests/web/browser.mjs';

const RUNS = Number(process.env.RUNS || 9);
const START_SCREEN_BUDGET_MS = 150;
const OWN_FILES_BUDGET_BYTES = 80 * 1024;
const ownFiles = ['index.html', 'page.css', 'page.js', 'schulprog.js', 'schulprog.wasm'];

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const fmt = (ms) => `${ms.toFixed(1)} ms`;

function sizes(names) {
  return names.map((name) => {
    const bytes = readFileSync(join(buildDir, name));
    return {name, bytes: bytes.length, gzip: gzipSync(bytes, {level: 9}).length};
  });
}

// Time in the page from the key's event to the frame that shows what the program drew for it.
async function keyToFrame(page, key) {
  await page.evaluate(() => {
    window.benchKeyAt = new Promise((resolve) => {
      window.addEventListener('keydown', (event) => resolve(event.timeStamp), {once: true});
    });
  });
  await page.keyboard.press(key);
  const pressedAt = await page.evaluate(() => window.benchKeyAt);
  await whenIdle(page);
  const drawnAt = await page.evaluate(() => new Promise((resolve) => {
    requestAnimationFrame(() => resolve(performance.now()));
  }));
  return drawnAt - pressedAt;
}

async function oneRun(browser, url) {
  const page = await browser.newPage();
  await page.setViewport({width: 1024, height: 640});
  await page.goto(url);
  await whenIdle(page);
  const startScreen = await page.evaluate(
      () => performance.getEntriesByName('schulprog-first-screen-drawn')[0].startTime);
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
  await page.close();
  return {startScreen, board, move, idleBusy};
}

const server = await serve();
const browser = await launchBrowser();
try {
  await oneRun(browser, server.url);  // warms the browser's caches and compiled code
  const runs = [];
  for (let i = 0; i < RUNS; ++i) runs.push(await oneRun(browser, server.url));
  const report = (name, key) => {
    const values = runs.map((r) => r[key]);
    console.log(`${name.padEnd(36)} median ${fmt(median(values)).padStart(9)}   ` +
        `min ${fmt(Math.min(...values)).padStart(9)}   max ${fmt(Math.max(...values)).padStart(9)}`);
    return median(values);
  };
  console.log(`headless chromium, ${RUNS} page loads`);
  const startScreen = report('page opened to start screen drawn', 'startScreen');
  report('key to the puzzle board drawn', 'board');
  report('second digit to the move drawn', 'move');
  report('busy per second waiting for a key', 'idleBusy');

  const own = sizes(ownFiles);
  const total = (list) => list.reduce((sum, f) => sum + f.gzip, 0);
  console.log('\ntransferred size (gzip -9)');
  for (const f of own) {
    console.log(`  ${f.name.padEnd(18)} ${String(f.bytes).padStart(8)} bytes  ` +
        `${String(f.gzip).padStart(7)} gzip`);
  }
  console.log(`  the page           ${String(total(own)).padStart(25)} gzip`);

  const failures = [];
  if (startScreen >= START_SCREEN_BUDGET_MS) failures.push(`start screen ${fmt(startScreen)}`);
  if (total(own) >= OWN_FILES_BUDGET_BYTES) failures.push(`own files ${total(own)} bytes gzip`);
  if (failures.length) {
    console.log(`\nover budget: ${failures.join(', ')}`);
    process.exitCode = 1;
  }
} finally {
  await browser.close();
  server.close();
}
