// Keeps one release of the game for playing offline. scripts/web-service-worker.sh
// writes the release's files and their SHA-256 into this file, so each
// release's worker differs from the last and the browser installs it anew.
"use strict";

const release = "@RELEASE@";
const files = @FILES@;

// The folder the game is served from, with its trailing slash.
const scope = self.registration.scope;
// One cache per release and per copy of the game on this origin: a host may
// serve other copies, or other games, beside this one.
const cachePrefix = `trullevipp ${scope} `;
const cacheName = cachePrefix + release;

// The release's name for a URL, or null for anything else. The folder's own
// URL is its index.html; a query string changes no file.
function releaseFile(url) {
  const address = new URL(url);
  address.search = "";
  address.hash = "";
  if (!address.href.startsWith(scope)) {
    return null;
  }
  const name = address.href.slice(scope.length) || "index.html";
  return Object.hasOwn(files, name) ? name : null;
}

async function sha256(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
  return Array.from(digest, (byte) => byte.toString(16).padStart(2, "0")).join("");
}

// Where the page asks for a file, so that what it fetched answers from the
// browser's HTTP cache rather than crossing the network again: the folder's
// own address for the page, the script and the WebAssembly with the start of
// their SHA-256 as the query that the page's pins give them
// (scripts/web-service-worker.sh).
const pinned = ["trullevipp.js", "trullevipp.wasm"];
function pageAddress(name) {
  if (name === "index.html") {
    return scope;
  }
  return new URL(pinned.includes(name) ? `${name}?${files[name].slice(0, 16)}` : name, scope);
}

// A file exactly as this release built it: from the browser's HTTP cache when
// that holds it, however old, else from the host. A host halfway through
// publishing another release, or a stale cache on the way, fails the install,
// which the browser tries again on a later visit.
async function fetchRelease(name) {
  for (const mode of ["force-cache", "reload"]) {
    const response = await fetch(pageAddress(name), { cache: mode });
    if (response.ok) {
      const body = await response.arrayBuffer();
      if ((await sha256(body)) === files[name]) {
        const type = response.headers.get("Content-Type");
        return new Response(body, { headers: type ? { "Content-Type": type } : {} });
      }
    }
  }
  throw new Error(`${name} is not the file of release ${release}`);
}

self.addEventListener("install", (event) => {
  event.waitUntil(
    (async () => {
      // Every file first, then the cache: a cache of this name is always whole.
      const names = Object.keys(files);
      const responses = await Promise.all(names.map(fetchRelease));
      await caches.delete(cacheName);
      const cache = await caches.open(cacheName);
      await Promise.all(names.map((name, at) => cache.put(new URL(name, scope), responses[at])));
    })(),
  );
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    (async () => {
      for (const name of await caches.keys()) {
        if (name.startsWith(cachePrefix) && name !== cacheName) {
          await caches.delete(name);
        }
      }
    })(),
  );
});

// Every file of the release comes from this release's cache, so a page runs
// the release that served its index.html and no other.
self.addEventListener("fetch", (event) => {
  const name = event.request.method === "GET" ? releaseFile(event.request.url) : null;
  if (name !== null) {
    event.respondWith(
      (async () => {
        const cache = await caches.open(cacheName);
        // Missing only where the browser dropped the cache: then the host's.
        return (await cache.match(new URL(name, scope))) ?? fetch(event.request);
      })(),
    );
  }
});

// A new release waits while any page of the game may still fetch files of
// the release it started with; pages say when they have all of theirs. It
// then takes over, and the next load of each page runs it. A running game
// is never swapped or reloaded.
const settledPages = new Set();
self.addEventListener("message", (event) => {
  if (event.data !== "trullevipp-settled" || !event.source) {
    return;
  }
  settledPages.add(event.source.id);
  event.waitUntil(
    (async () => {
      const pages = await self.clients.matchAll({ type: "window", includeUncontrolled: true });
      const loading = pages.filter((page) => !settledPages.has(page.id));
      if (loading.length === 0) {
        await self.skipWaiting();
      } else {
        // Pages that told a worker stopped since, or load still: each answers once settled.
        for (const page of loading) {
          page.postMessage("trullevipp-settled?");
        }
      }
    })(),
  );
});
