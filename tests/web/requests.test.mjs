// What the page asks for, in every way it is opened: each file of the game
// once, and nothing twice. A preload that the page's own request does not
// take is a second download of its file, so one download of a file the game
// ran from also says that nothing was preloaded for naught, and that the
// browser has no unused preload to warn about however long the page stays:
// the quiet console holds whenever the test ends.
//
// Who counts: for a page from a host, the host; for a page from its service
// worker, the page's own resource timing, which agrees with the host where
// both see the requests; for a page opened as files, the kernel, which tells
// each opening of a file in the folder (inotify): neither engine's resource
// timing has entries for file: URLs, nor does Firefox's automation (WebDriver
// BiDi) show their requests.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { brotliCompressSync, gzipSync } from "node:zlib";
import { after, before, test } from "node:test";
import { engine, launch, withScripts } from "./support/browser.mjs";
import { gameScripts, openGame, waitFirstFrame } from "./support/game.mjs";
import { copyRelease, keptRelease, releaseFiles, testRelease } from "./support/release.mjs";
import { serve } from "./support/server.mjs";

const gameFiles = ["trullevipp.js", "trullevipp.wasm"];
let launched;
before(async () => (launched = await launch()));
after(() => launched?.close());

// Runs in the page before its own scripts: the service worker's registration
// waits until the test lets it go (window.trullevippTestRegister()), so that
// nothing the worker fetches for itself is counted as the page's. The host
// cannot tell them apart in every engine: in a frame of another origin's
// page, WebKit's worker names the page as its requests' referrer.
function holdRegistration() {
  const register = ServiceWorkerContainer.prototype.register;
  const held = new Promise((resolve) => (window.trullevippTestRegister = resolve));
  ServiceWorkerContainer.prototype.register = function (...args) {
    return held.then(() => register.apply(this, args));
  };
}
const letRegister = (page) => page.evaluate(() => window.trullevippTestRegister());

const tally = (names) => names.reduce((counts, name) => counts.set(name, (counts.get(name) ?? 0) + 1), new Map());

// The files beside the document that it asked for, by name, as its
// resource timing has them.
const timedIn = async (page) =>
  tally(
    await page.evaluate(() => {
      const folder = new URL(".", location.href);
      return performance
        .getEntriesByType("resource")
        .map((entry) => new URL(entry.name))
        .filter((url) => url.origin === folder.origin && url.pathname.startsWith(folder.pathname))
        .map((url) => url.pathname.slice(folder.pathname.length));
    }),
  );

// Openings of the files in `folder`, by name, from now on.
async function watchOpens(folder) {
  const watcher = spawn(process.env.TRULLEVIPP_INOTIFYWAIT || "inotifywait", ["--monitor", "--event", "open", "--format", "%f", folder]);
  let names = "";
  watcher.stdout.on("data", (data) => (names += data));
  await new Promise((resolve, reject) => {
    let said = "";
    watcher.stderr.on("data", (data) => {
      said += data;
      if (said.includes("Watches established")) {
        resolve();
      }
    });
    watcher.once("exit", () => reject(new Error(`inotifywait ended: ${said}`)));
  });
  return {
    counts: () => tally(names.split("\n").filter(Boolean)),
    stop: () => watcher.kill(),
  };
}

// Each of `once` asked for once, and nothing asked for twice.
function assertOnce(counts, once, what) {
  const seen = JSON.stringify(Object.fromEntries(counts));
  for (const name of once) {
    assert.equal(counts.get(name) ?? 0, 1, `${what}: ${name} asked for ${counts.get(name) ?? 0} times, in ${seen}`);
  }
  for (const [name, count] of counts) {
    assert.ok(count <= 1, `${what}: ${name} asked for ${count} times, in ${seen}`);
  }
}

// [how the page is opened, open(browser, cleanups) -> page, the browser's
// options]: each opens the page, waits for the game's first frame, run from
// the script and the WebAssembly it asked for, and counts what it asked for.
const ways = [
  ...[
    ["served from the host's root", "/"],
    ["served from a sub-path", "/games/trullevipp/"],
  ].map(([how, base]) => [
    how,
    async (browser, cleanups) => {
      const server = await serve(testRelease(), { base });
      cleanups.push(() => server.close());
      const { page } = await openGame(browser, server.url, { beforeLoad: [holdRegistration] });
      assertOnce(tally(server.requests), ["index.html", ...gameFiles], "the host");
      // Once its worker keeps the release, and an update of the test's own
      // has run after any the page asked for, the worker's script has been
      // asked for twice: by the page's registration and by the test.
      await letRegister(page);
      await keptRelease(page);
      await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
      assert.equal(tally(server.requests).get("service-worker.js"), 2, "the worker's script, asked for by the page and by the test");
      return page;
    },
  ]),
  [
    "a frame of another origin's page",
    async (browser, cleanups) => {
      const server = await serve(testRelease());
      const folder = mkdtempSync(join(tmpdir(), "trullevipp-host-"));
      writeFileSync(
        join(folder, "index.html"),
        `<!DOCTYPE html><html lang="sv"><head><meta charset="utf-8"><title>Spel</title><link rel="icon" href="data:,"></head>
<body><iframe src="${withScripts(server.url, gameScripts({ beforeLoad: [holdRegistration] }))}" title="Trullevipp" width="820" height="620"></iframe></body></html>`,
      );
      const host = await serve(folder, { hostName: "localhost" });
      cleanups.push(() => server.close(), () => host.close(), () => rmSync(folder, { recursive: true, force: true }));
      const { page } = await openGame(browser, host.url, { gameUrl: server.url });
      assertOnce(tally(server.requests), ["index.html", ...gameFiles], "the game's host");
      return page;
    },
  ],
  [
    "its service worker, on a reload",
    async (browser, cleanups) => {
      const server = await serve(testRelease());
      cleanups.push(() => server.close());
      const { page } = await openGame(browser, server.url, { beforeLoad: [holdRegistration] });
      const timed = await timedIn(page);
      const asked = tally(server.requests);
      for (const name of gameFiles) {
        assert.equal(timed.get(name), asked.get(name), `${name}: the page's resource timing counts as the host`);
      }
      await letRegister(page);
      await keptRelease(page);
      server.requests.length = 0;
      await page.reload();
      await waitFirstFrame(page);
      assert.equal(await page.evaluate(() => navigator.serviceWorker.controller !== null), true, "the reload runs from the worker");
      assertOnce(await timedIn(page), gameFiles, "the page's resource timing");
      // Nothing of the host's but the worker's own script: after every
      // navigation that a worker serves, the browser checks that script for
      // an update of its own accord (a soft update), at a time of its own
      // choosing, with the page's registration held or not.
      const ofTheHost = server.requests.filter((name) => name !== "service-worker.js");
      assert.deepEqual(ofTheHost, [], "asked of the host, not of the worker");
      return page;
    },
  ],
  [
    "the folder opened as files",
    async (browser, cleanups) => {
      const root = copyRelease();
      const opens = await watchOpens(root);
      cleanups.push(() => opens.stop());
      const { page } = await openGame(browser, pathToFileURL(join(root, "index.html")).href);
      // The page's own file is the navigation's, which Firefox opens twice
      // for any page, one of a single line too.
      const beside = new Map([...opens.counts()].filter(([name]) => name !== "index.html"));
      assertOnce(beside, gameFiles, "the files opened");
      return page;
    },
    { fileAccess: true },
  ],
];

// A first visit from an ordinary host, one that lets browsers keep its
// files a while, through to the worker keeping the release: the page's
// requests and the worker's together ask the host for each file once, and
// what crosses the network is each file once, compressed.
test("a first visit, its worker included, takes each file over the network once", async (t) => {
  // Seen here: WebKitGTK's worker, in a WebDriver session, asks the host
  // again for what its page fetched, even with the cache's answer taken
  // first (force-cache): the page keeps nothing its worker takes over yet.
  if (engine === "webkit") {
    t.diagnostic("webkit: its worker in a WebDriver session gets no answer from the page's HTTP cache");
    return;
  }
  const browser = await launched.isolated();
  const root = testRelease();
  const server = await serve(root, { compress: true, cacheControl: "max-age=600" });
  try {
    const page = await browser.newPage();
    await page.goto(server.url, gameScripts());
    await waitFirstFrame(page);
    await keptRelease(page);
    const files = releaseFiles(root);
    const asked = tally(server.requests);
    assertOnce(asked, [...files.keys()], "the host, for the page and its worker");
    // Compressed as the engine asks for it: brotli, or gzip where it knows no brotli.
    const once = [...files.values()].reduce(
      (sum, body) => sum + Math.max(brotliCompressSync(body).length, gzipSync(body, { level: 9 }).length),
      0,
    );
    t.diagnostic(`${engine}: ${server.requests.length} requests, ${server.sent.wire} bytes over the network for ${once} of files`);
    assert.ok(server.sent.wire <= once, `${server.sent.wire} bytes over the network, more than each file once (${once})`);
    assert.deepEqual(await page.problems(), [], "the console stays quiet");
  } finally {
    await server.close();
    await browser.close();
  }
});

for (const [how, open, { fileAccess = false } = {}] of ways) {
  test(`${how}: the page asks for each file once, and the console stays quiet`, async (t) => {
    // Pages as in a browser of their own: no worker, cache or preload left from another.
    const browser = fileAccess ? await launch({ fileAccess }) : await launched.isolated();
    const cleanups = [() => browser.close()];
    try {
      if (!browser.fileAccess.offered) {
        t.diagnostic(`${engine}: no file access (${browser.fileAccess.why}); any_host shows what the page says then`);
        return;
      }
      const page = await open(browser, cleanups);
      assert.deepEqual(await page.problems(), [], "the console stays quiet");
    } finally {
      for (const cleanup of cleanups.reverse()) {
        await cleanup();
      }
    }
  });
}
