// Keeps the whole build in one cache named after its content hash, so the game starts with no
// network after the first visit, and a new build replaces the old one on the next visit.
const CACHE = 'gatecrash-@BUILD@';
const FILES = ['./', 'index.html', 'app.js', 'gatecrash.js', 'gatecrash.wasm', 'gatecrash.data',
  'manifest.webmanifest', 'icons/icon-192.png', 'icons/icon-512.png', 'icons/logo.svg'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('gatecrash-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const req = event.request;
  if (req.method !== 'GET' || new URL(req.url).origin !== self.location.origin) return;
  // The page's options live in its query string; the cached page serves them all.
  event.respondWith(caches.open(CACHE)
    .then((c) => c.match(req, {ignoreSearch: req.mode === 'navigate'}))
    .then((hit) => hit || fetch(req)));
});
