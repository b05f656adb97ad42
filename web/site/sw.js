// The service worker: keeps the site's own files so that the page opens
// again with no connection, or from a phone's home screen. Each file comes
// from the network while there is one, and what comes replaces the kept
// copy, so an updated site is what is kept; offline, the kept copy answers.
// Requests to any other origin are never handled (the page makes none).
const KEPT = 'dyeloom-site';
// Every file of the site; scripts/web.sh checks that the list and the site agree.
const FILES = [
  './', 'index.html', 'style.css', 'disk-check.js', 'manifest.webmanifest', 'dyeloom.svg', 'dyeloom-256.png',
  'page.mjs', 'state.mjs', 'messages.mjs', 'draw.mjs', 'pictures.mjs', 'view.mjs', 'clock.mjs', 'areas.mjs',
  'portrait.mjs', 'inputs.mjs', 'save.mjs', 'dyeloom-api.mjs', 'dyeloom-wasm.mjs', 'dyeloom-wasm.wasm',
  'portrait.png', 'sw.js',
];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(KEPT)
    .then((cache) => cache.addAll(FILES.map((file) => new Request(file, { cache: 'no-cache' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name !== KEPT).map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

async function answer(event) {
  const { request } = event;
  const cache = await caches.open(KEPT);
  let response;
  try {
    response = await fetch(request);
  } catch (offline) {
    const kept = await cache.match(request, { ignoreSearch: true })
      ?? (request.mode === 'navigate' ? await cache.match('./') : undefined);
    if (kept) return kept;
    throw offline;
  }
  // The network answered: that answer is given even when it cannot be kept
  // (no room left, say), which only costs the next visit without a connection.
  if (response.status === 200) {
    event.waitUntil(cache.put(request, response.clone())
      .catch((error) => console.warn(`${request.url} is not kept for offline use:`, error)));
  }
  return response;
}

self.addEventListener('fetch', (event) => {
  const { request } = event;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(answer(event));
});
