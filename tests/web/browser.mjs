// What the browser tests and the benchmark share: a small static server for the page's build
// folder on the loopback address, and Debian's chromium, headless, driven by puppeteer-core.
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
  '.css': 'text/css; charset=utf-8', '.wasm': 'application/wasm', '.png': 'image/png',
};

// Serves the files of `dir` on 127.0.0.1 at a free port; `missing` names files answered with
// 404 as if they were not there, `broken` files of which only the first half is sent (as after
// an interrupted copy); `delayMs` holds back the answers for files by name (a slow network).
// Resolves to {url, close(), requests}.
export function serve(dir = buildDir, {missing = [], broken = [], delayMs = {}} = {}) {
  const requests = [];
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = normalize(join(dir, path === '/' ? 'index.html' : path));
    requests.push(path);
    let body = null;
    if (file.startsWith(dir) && !missing.some((name) => file.endsWith(name))) {
      try {
        if (statSync(file).isFile()) body = readFileSync(file);
        if (body && broken.some((name) => file.endsWith(name))) body = body.subarray(0, body.length >> 1);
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
      done({url: `http://127.0.0.1:${port}/`, requests, close: () => server.close()});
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
