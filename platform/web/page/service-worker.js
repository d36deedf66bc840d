// The page's service worker: it keeps one build's files so that the game plays without a network.
// Written into the page's folder by tools/web/service_worker.cmake, which puts in the build's key
// and each file's SHA-256.
'use strict';

var BUILD = '@CLOUDPOP_BUILD@';
var FILES = {
@CLOUDPOP_FILES@};
// The caches of this page, named by its scope: builds at two paths of one site (say /stable/
// and /beta/) keep their own, and each build of a page its own.
var CACHE_PREFIX = 'cloudpop ' + self.registration.scope + ' ';
var CACHE = CACHE_PREFIX + BUILD;

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), function(byte) {
    return byte.toString(16).padStart(2, '0');
  }).join('');
}

// Each file as this build made it, or a failed install: files of another build (a server
// updated midway, a stale copy on the way) never enter the cache, so a cache holds one build
// whole. Revalidated rather than reloaded, so a first visit's files come from the HTTP cache.
function fetchChecked(name) {
  return fetch(new Request(name, {cache: 'no-cache'})).then(function(response) {
    if (!response.ok) throw new Error(name + ': the server answered ' + response.status);
    return response.clone().arrayBuffer().then(function(bytes) {
      return crypto.subtle.digest('SHA-256', bytes);
    }).then(function(digest) {
      if (hex(digest) !== FILES[name]) throw new Error(name + ' is not the one of build ' + BUILD);
      return response;
    });
  });
}

self.addEventListener('install', function(event) {
  event.waitUntil(Promise.all(Object.keys(FILES).map(fetchChecked)).then(function(responses) {
    return caches.open(CACHE).then(function(cache) {
      return Promise.all(responses.map(function(response, i) {
        return cache.put(Object.keys(FILES)[i], response);
      }));
    });
  }));
});

// Pages of the old build keep the old worker until they close, or until one of them asks this
// build to take over (the page's control for a new version); then the old files go, whole.
self.addEventListener('message', function(event) {
  if (event.data === 'take over') self.skipWaiting();
});

self.addEventListener('activate', function(event) {
  event.waitUntil(caches.keys().then(function(names) {
    return Promise.all(names.filter(function(name) {
      return name.indexOf(CACHE_PREFIX) === 0 && name !== CACHE;
    }).map(function(name) { return caches.delete(name); }));
  }));
});

// The page's own files from the cache; any other request goes to the network as if no worker
// were here, and nothing of it is kept.
self.addEventListener('fetch', function(event) {
  if (event.request.method !== 'GET') return;
  var url = new URL(event.request.url);
  var scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || url.pathname.indexOf(scope.pathname) !== 0) return;
  var name = url.pathname.slice(scope.pathname.length) || 'index.html';
  if (!(name in FILES)) return;
  event.respondWith(caches.open(CACHE).then(function(cache) {
    return cache.match(name);
  }).then(function(cached) {
    return cached || fetch(event.request);
  }));
});
