// The page kept by its service worker, in headless chromium: a reload without a network reaches
// the menu and the puzzle; a new build on the server is taken whole on the visit after the one
// that finds it; a server with a mix of two builds leaves the kept build as it is; the page can be
// installed as an app.
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {join} from 'node:path';
import {after, before, describe, test} from 'node:test';

import {buildDir, expectStartScreen, keyEchoDir, launchBrowser, openSuite, press, screenText, serve,
  whenIdle} from './browser.mjs';

// The addresses a build's index.html gives its code and style, {name: 'name?v=hash'}.
function addressesOf(dir) {
  const page = readFileSync(join(dir, 'index.html'), 'utf8');
  const addresses = {};
  for (const [, name, version] of page.matchAll(/"((?:page|schulprog)\.(?:js|css|wasm))\?v=([0-9a-f]+)"/g)) {
    addresses[name] = `${name}?v=${version}`;
  }
  return addresses;
}
const versionOf = (dir) => readFileSync(join(dir, 'sw.js'), 'utf8').match(/const STORE = `\$\{STORE_PREFIX\}([0-9a-f]+)`/)[1];

// The addresses of the page's code and style that the page loaded.
const loaded = (page) => page.evaluate(() => {
  const addresses = {};
  for (const entry of performance.getEntriesByType('resource')) {
    const address = entry.name.slice(entry.name.lastIndexOf('/') + 1);
    const name = address.split('?')[0];
    if (/^(page|schulprog)\.(js|css|wasm)$/.test(name)) addresses[name] = address;
  }
  return addresses;
});
const stores = (page) => page.evaluate(() => caches.keys());

// Which module runs: the menu's 1 starts the key-echo program in the tests' build, and
// Fingerrennen in the suite's.
async function moduleOf(page) {
  await press(page, '1');
  const text = await screenText(page);
  if (text[0].startsWith('Tasten:')) return 'key echo';
  if (text[1].includes('F I N G E R R E N N E N')) return 'suite';
  return `neither:\n${text.join('\n')}`;
}

async function reload(page) {
  await page.reload();
  await whenIdle(page);
}

describe('the page kept for visits without a network', () => {
  let browser;
  before(async () => {
    browser = await launchBrowser();
  });
  after(async () => {
    await browser?.close();
  });

  // Runs `steps` on the suite served from the page's build, opened in a browser profile of its
  // own (the default one: an app cannot be installed from the others) once its service worker
  // keeps it; the server and the profile go afterwards, also after a failure.
  async function withKeptPage(steps, {ownProfile = true} = {}) {
    const server = await serve(buildDir);
    const context = ownProfile ? await browser.createBrowserContext() : browser.defaultBrowserContext();
    try {
      const page = await openSuite(context, server.url);
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null, {timeout: 10000});
      await steps(page, server);
      await page.close();
    } finally {
      server.close();
      if (ownProfile) await context.close();
    }
  }

  test('without a network a reload still reaches the menu and the puzzle', () => withKeptPage(async (page, server) => {
    server.close();
    await page.setOfflineMode(true);
    await reload(page);
    await expectStartScreen(page, 'offline');
    await press(page, '4');
    assert.match((await screenText(page)).join('\n'), /ZAHLENRUCKEL/);
    await press(page, 'x');
    assert.match((await screenText(page))[1], /Zug Nr {2}0 /);
    assert.deepEqual(page.errors, []);
  }));

  test('a new build on the server is taken whole on the visit after the one that finds it', () => withKeptPage(async (page, server) => {
    const first = addressesOf(buildDir);
    const second = addressesOf(keyEchoDir);
    assert.notDeepEqual(first, second, 'two builds');
    server.serveFrom(keyEchoDir);
    await reload(page);
    assert.deepEqual(await loaded(page), first, 'this visit: the kept build');
    await page.waitForFunction((version) => caches.keys().then((names) =>
      names.some((name) => name.endsWith(version))), {timeout: 10000}, versionOf(keyEchoDir));
    await page.waitForFunction(() => navigator.serviceWorker.getRegistration()
        .then((r) => r.installing === null && r.waiting === null), {timeout: 10000});
    await reload(page);
    assert.deepEqual(await loaded(page), second, 'the next visit: every file of the new build');
    assert.equal(await moduleOf(page), 'key echo');
    assert.deepEqual(page.errors, []);
  }));

  test('a server with files of two builds leaves the kept build as it is', () => withKeptPage(async (page, server) => {
    const kept = await stores(page);
    // The tests' build, but the suite's module code: a copy to the server broken off half-way.
    server.serveFrom(keyEchoDir, {elsewhere: {'schulprog.wasm': buildDir}});
    await reload(page);
    const wanted = addressesOf(keyEchoDir)['schulprog.wasm'];
    for (let i = 0; i < 100 && !server.requests.some((r) => r.endsWith(wanted)); ++i) {
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    assert.ok(server.requests.some((r) => r.endsWith(wanted)), 'the new worker tried the new build');
    await page.waitForFunction(() => navigator.serviceWorker.getRegistration()
        .then((r) => r.installing === null && r.waiting === null), {timeout: 10000});
    assert.deepEqual(await stores(page), kept, 'no store of the mix');
    await reload(page);
    assert.deepEqual(await loaded(page), addressesOf(buildDir), 'the kept build, whole');
    assert.equal(await moduleOf(page), 'suite');
  }));

  test('the page can be installed as an app with its German name and icon', () => withKeptPage(async (page) => {
    const cdp = await page.createCDPSession();
    const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    const {url, data} = await cdp.send('Page.getAppManifest');
    assert.match(url, /manifest\.webmanifest\?v=/);
    const manifest = JSON.parse(data);
    assert.equal(manifest.name, 'Mirtelgauer Schulprogramme');
    assert.equal(manifest.lang, 'de');
    assert.equal(manifest.display, 'standalone');
    assert.match(manifest.icons[0].src, /^schulprog\.svg\?v=/);
  }, {ownProfile: false}));
});
