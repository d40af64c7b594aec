// The offline copy: every file of the site is cached on the first visit, and
// every request is answered from that copy, so that a reload without a network
// plays. The list and the version are written by the build; a new build is a
// new version, whose cache replaces the old one.
const version = '@VERSION@';
const files = @FILES@;
const cacheName = 'tolva-' + version;

self.addEventListener('install', (e) => {
  e.waitUntil(caches.open(cacheName)
    // Asked again of the server, which answers "not modified" for what the page has just loaded.
    .then((c) => c.addAll(files.map((f) => new Request(f, { cache: 'no-cache' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (e) => {
  e.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('tolva-') && n !== cacheName).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (e) => {
  const req = e.request;
  if (req.method !== 'GET' || new URL(req.url).origin !== self.location.origin) return;
  e.respondWith(caches.open(cacheName)
    .then((c) => c.match(req, { ignoreSearch: true }))
    .then((hit) => hit || fetch(req)));
});
