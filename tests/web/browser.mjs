// What the browser tests and the benchmark share: a small static server for the page's build
// folder on the loopback address, Debian's chromium, headless, driven by puppeteer-core, and
// what the tests read off the page (its screen against the golden fixtures, its state).
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {mkdtempSync, readFileSync, rmSync, statSync} from 'node:fs';
import {createServer} from 'node:http';
import {createRequire} from 'node:module';
import {tmpdir} from 'node:os';
import {extname, join, normalize, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';

const here = fileURLToPath(new URL('.', import.meta.url));
export const sourceDir = resolve(here, '../..');
export const buildDir = resolve(sourceDir, process.env.WEB_BUILD || 'build-web');
// The page with a module whose training programs echo the keys they get (key_echo_page.cpp).
export const keyEchoDir = join(buildDir, 'key-echo');
const require = createRequire(join(sourceDir, 'web/package.json'));
const puppeteer = require('puppeteer-core');

const contentTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8', '.wasm': 'application/wasm', '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json',
};

// Serves the files of `dir` on 127.0.0.1 at a free port; `missing` names files answered with
// 404 as if they were not there, `broken` files of which only the first half is sent (as after
// an interrupted copy); `delayMs` holds back the answers for files by name (a slow network);
// `elsewhere` serves files by name from another folder (a server with a mix of two builds).
// Resolves to {url, requests, close(), serveFrom(dir, options)}: close ends every connection
// (the network is gone), serveFrom changes what is served (a new build on the server).
export function serve(dir = buildDir, options = {}) {
  const requests = [];
  let now = {dir, options};
  const server = createServer((request, response) => {
    const {dir: served, options: {missing = [], broken = [], delayMs = {}, elsewhere = {}}} = now;
    const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const name = path === '/' ? 'index.html' : path;
    const root = Object.entries(elsewhere).find(([other]) => name.endsWith(other))?.[1] ?? served;
    const file = normalize(join(root, name));
    const named = (names) => names.some((name) => file.endsWith(name));
    requests.push(request.url);
    let body = null;
    if (file.startsWith(root) && !named(missing)) {
      try {
        if (statSync(file).isFile()) body = readFileSync(file);
        if (body && named(broken)) body = body.subarray(0, body.length >> 1);
      } catch {
        body = null;
      }
    }
    if (body === null) {
      response.writeHead(404).end();
      return;
    }
    const delay = Object.entries(delayMs).find(([name]) => file.endsWith(name));
    setTimeout(() => {
      response.writeHead(200, {'Content-Type': contentTypes[extname(file)] || 'application/octet-stream'});
      response.end(body);
    }, delay ? delay[1] : 0);
  });
  return new Promise((done) => {
    server.listen(0, '127.0.0.1', () => {
      const {port} = server.address();
      done({
        url: `http://127.0.0.1:${port}/`,
        requests,
        close() {
          server.close();
          server.closeAllConnections();
        },
        serveFrom(newDir, newOptions = {}) {
          now = {dir: newDir, options: newOptions};
        },
      });
    });
  });
}

// Debian's chromium from PATH.
export function chromiumPath() {
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], {encoding: 'utf8'}).trim();
    } catch {
      // not this name
    }
  }
  throw new Error('chromium is not on PATH: scripts/install-web-deps.sh installs it');
}

// Headless chromium with a new empty profile; closing it removes the profile.
export async function launchBrowser() {
  const profile = mkdtempSync(join(tmpdir(), 'schulprog-chromium-'));
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: chromiumPath(), headless: true, args,
    userDataDir: profile, timeout: 30000});
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    rmSync(profile, {recursive: true, force: true});
  };
  return browser;
}

// A page of `browser` with the suite opened from `url`, waiting for the menu's first key.
export async function openSuite(browser, url, viewport = {width: 1024, height: 640}) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(url);
  await whenIdle(page);
  page.errors = errors;
  return page;
}

export function whenIdle(page) {
  return page.waitForFunction(() => window.schulprog && window.schulprog.state() !== 'loading' &&
      window.schulprog.whenIdle().then(() => true), {polling: 'raf', timeout: 10000});
}

// Where the tests leave their screenshots.
export const artefacts = join(buildDir, 'test-artefacts');
const KEY_PAUSE_MS = 20;

// A golden screen fixture: 25 text rows, "--", the legend of attributes, 25 rows of attribute
// letters ('.' is 07). Gives 25 rows of 80 cells {ch, fg, bg}.
export function fixtureCells(name) {
  const lines = readFileSync(join(sourceDir, 'tests/fixtures', name), 'utf8').split('\n');
  assert.equal(lines[25], '--', `${name}: no "--" after 25 rows`);
  const legend = {'.': 0x07};
  for (const entry of lines[26].replace('attributes:', '').trim().split(/\s+/).filter(Boolean)) {
    const [letter, value] = entry.split('=');
    legend[letter] = parseInt(value, 16);
  }
  return lines.slice(0, 25).map((text, row) => {
    const chars = Array.from(text.padEnd(80, ' '));
    const attributes = lines[27 + row];
    return chars.map((ch, col) => {
      const a = legend[attributes[col]];
      return {ch, fg: a & 0x0f, bg: (a >> 4) & 0x07};
    });
  });
}

// Differences between two screens of cells, as "row R col C: got ... want ..." lines.
export function cellDifferences(got, want) {
  const out = [];
  for (let r = 0; r < 25; ++r) {
    for (let c = 0; c < 80; ++c) {
      const g = got[r][c];
      const w = want[r][c];
      if (g.ch !== w.ch || g.fg !== w.fg || g.bg !== w.bg) {
        out.push(`row ${r + 1} col ${c + 1}: got ${JSON.stringify(g)} want ${JSON.stringify(w)}`);
      }
    }
  }
  return out;
}

export const screenText = (page) => page.evaluate(() => window.schulprog.screenText());
export const screenCells = (page) => page.evaluate(() => window.schulprog.screenCells());
export const state = (page) => page.evaluate(() => window.schulprog.state());

// Types `keys` as key events, a little apart, and waits for the program to fall idle.
export async function press(page, ...keys) {
  for (const key of keys) {
    await page.keyboard.press(key);
    await new Promise((resolve) => setTimeout(resolve, KEY_PAUSE_MS));
  }
  await whenIdle(page);
}

// The menu's start screen against its golden fixture.
export async function expectStartScreen(page, when) {
  const differences = cellDifferences(await screenCells(page), fixtureCells('menu_start.txt'));
  assert.deepEqual(differences.slice(0, 10), [], `${when}: the start screen differs`);
}
