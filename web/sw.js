// The page's service worker: keeps the files of one build of the page, so that a browser that
// opened it once starts it without a network. The build writes the list below: each file by the
// address index.html names it by (its content's hash in it) and the SHA-256 of its content. A new
// build is a new worker with a store of its own, which takes its files whole or not at all; a
// page always loads the files its own index.html names, so that old and new never mix.
'use strict';

const FILES = @FILES@;
const STORE_PREFIX = `schulprog ${self.registration.scope} `;
const STORE = `${STORE_PREFIX}@VERSION@`;

async function sha256(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
}

// Fetches every file past the browser's cache and keeps it if it is the build's; one that is
// missing or of another build (a server half updated) fails the whole install.
async function keepFiles() {
  const store = await caches.open(STORE);
  try {
    await Promise.all(Object.entries(FILES).map(async ([file, hash]) => {
      const response = await fetch(file, {cache: 'no-cache'});
      if (!response.ok) throw new Error(`${file}: ${response.status}`);
      if (await sha256(await response.clone().arrayBuffer()) !== hash) {
        throw new Error(`${file}: not the file of this build`);
      }
      await store.put(file, response);
    }));
  } catch (error) {
    await caches.delete(STORE);
    throw error;
  }
}

self.addEventListener('install', (event) => {
  event.waitUntil(keepFiles().then(() => self.skipWaiting()));
});

// The stores of older builds go, but the one before this, which a page that is still loading
// may be reading.
self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    const ours = (await caches.keys()).filter((name) => name.startsWith(STORE_PREFIX));
    const older = ours.filter((name) => name !== STORE);
    await Promise.all(older.slice(0, -1).map((name) => caches.delete(name)));
    await self.clients.claim();
  })());
});

// The page's files come from the stores, the folder itself as index.html, a file of an older
// build from the store that holds it; anything else, and a file no store holds, from the
// network.
const NAMES = new Set(Object.keys(FILES).map((file) => file.split('?')[0]));

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const scope = new URL(self.registration.scope);
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== scope.origin ||
      !url.pathname.startsWith(scope.pathname)) {
    return;
  }
  const path = url.pathname.slice(scope.pathname.length);
  const isPage = path === '' || path === 'index.html';
  if (!isPage && !NAMES.has(path)) return;
  const file = isPage ? 'index.html' : path + url.search;
  event.respondWith((async () => {
    const store = await caches.open(STORE);
    return (await store.match(file)) || (!isPage && await caches.match(file)) || fetch(request);
  })());
});
