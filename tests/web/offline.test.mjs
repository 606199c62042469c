// The game kept by its service worker: it plays with the host gone, and a
// release published in its place runs, whole, from the second load on; no
// load ever mixes the files of two releases. Each test has its own host and
// pages as in a browser of their own, so no worker is left from another.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { launch } from "./support/browser.mjs";
import { expectCounters, gameScripts, openGame, press, waitFirstFrame, waitFrames } from "./support/game.mjs";
import { copyRelease, keptRelease, publishChangedRelease, releaseFiles, releaseRun, watchRelease } from "./support/release.mjs";
import { serve } from "./support/server.mjs";

const target = [400, 300];
const cleanups = [];
let launched;
before(async () => {
  launched = await launch();
  cleanups.push(() => launched.close());
});
after(async () => {
  for (const cleanup of cleanups.reverse()) {
    await cleanup();
  }
});

async function hostAndBrowser() {
  const root = copyRelease();
  const server = await serve(root);
  const browser = await launched.isolated();
  cleanups.push(() => browser.close(), () => server.close());
  return { root, server, browser };
}

test("with the host gone, a reload starts the game from the worker's cache and it plays", async () => {
  const { server, browser } = await hostAndBrowser();
  const { page, problems } = await openGame(browser, server.url);
  const kept = await keptRelease(page);
  assert.equal(kept.scope, server.url);
  assert.equal(kept.controlled, false, "the first load ran from the host, its worker only keeps the release");

  await server.close();
  await page.reload();
  await waitFirstFrame(page);
  assert.equal(await page.evaluate(() => navigator.serviceWorker.controller !== null), true);
  await expectCounters(page, [0, 1, 0]);
  // [button, points after]
  for (const [button, points] of [["left", 1], ["middle", 2], ["right", 3]]) {
    await press(page, ...target, button);
    await expectCounters(page, [points, 1, 0]).catch((error) => {
      throw new Error(`offline, after the ${button} button: ${error.message}`);
    });
  }
  assert.deepEqual(await problems(), [], "the console stays quiet, with the host and without it");
  await page.close();
});

test("a release published in the same place runs from the second load on, never mixed with the old", async () => {
  const { root, server, browser } = await hostAndBrowser();
  const first = await openGame(browser, server.url);
  const oldRelease = releaseFiles(root);
  const { cache: oldCache } = await keptRelease(first.page);
  await first.page.close();

  publishChangedRelease(root, "two");
  const newRelease = releaseFiles(root);
  assert.notDeepEqual(newRelease.get("service-worker.js"), oldRelease.get("service-worker.js"));

  // [load, the release it must run, the files it must have received]
  const loads = [
    ["the first load after publishing", undefined, oldRelease],
    ["the second load", "two", newRelease],
  ];
  for (const [which, release, files] of loads) {
    const page = await browser.newPage();
    const received = page.responses(server.url);
    const { problems } = await openGame(browser, server.url, { page, beforeLoad: [[watchRelease, ["two"]]] });
    await waitFrames(page, 2);
    // The page's own word on which release each of the game's files is of.
    const run = await releaseRun(page);
    assert.deepEqual(run, { page: release, script: release, wasm: release }, `${which} runs the release whole`);
    // Every file the page received, the browser's own requests too, where
    // the engine shows them: classic WebDriver shows none.
    if (received) {
      for (const { name, body } of await received()) {
        assert.ok(files.has(name), `${which} received ${name}, which is no file of its release`);
        assert.ok(body.equals(files.get(name)), `${which} received ${name} of the other release`);
      }
      const names = (await received()).map(({ name }) => name);
      for (const needed of ["index.html", "trullevipp.js", "trullevipp.wasm"]) {
        assert.ok(names.includes(needed), `${which} received ${needed}`);
      }
    }
    await press(page, ...target);
    await expectCounters(page, [1, 1, 0]);
    if (release === undefined) {
      // Meanwhile the new release's worker installs, and takes over once this
      // page, which has all its files, says so.
      const { cache } = await keptRelease(page, { other: oldCache });
      assert.notEqual(cache, oldCache);
    }
    assert.deepEqual(await problems(), [], `${which}: the console stays quiet`);
    await page.close();
  }
});

// A release published while a page loads: the host answers the page and the
// other of the game's files of the old release, holding `file` back until the
// new release is in place. The page then has a file of each release, and must
// not run them together.
for (const [file, other] of [
  ["trullevipp.wasm", "trullevipp.js"],
  ["trullevipp.js", "trullevipp.wasm"],
]) {
  test(`a release published while the page waits for ${file} reaches it whole, never mixed with the old`, async () => {
    const { root, server, browser } = await hostAndBrowser();
    const held = server.hold(file);
    const heldOther = server.hold(other);
    const page = await browser.newPage();
    const opening = page.goto(server.url, gameScripts({ beforeLoad: [[watchRelease, ["two"]]] }));
    // Both are asked for from the page's head, at once.
    await (await heldOther)();
    const letGo = await held;
    publishChangedRelease(root, "two");
    letGo();
    await opening;
    await waitFirstFrame(page);
    assert.deepEqual(await releaseRun(page), { page: "two", script: "two", wasm: "two" }, "the release the page runs");
    await press(page, ...target);
    await expectCounters(page, [1, 1, 0]);
    await page.close();
  });
}

// Run in a page before its own scripts: its first request for the WebAssembly
// waits until the test lets it go (window.trullevippTestWasm.letGo()), so
// that the page is still loading, lacking a file of its release.
function holdWasm() {
  const fetch = window.fetch;
  const hold = { asked: false };
  const held = new Promise((resolve) => (hold.letGo = resolve));
  window.trullevippTestWasm = hold;
  window.fetch = function (input, ...rest) {
    if (!hold.asked && String(input.url ?? input).includes("trullevipp.wasm")) {
      hold.asked = true;
      return held.then(() => fetch.call(this, input, ...rest));
    }
    return fetch.call(this, input, ...rest);
  };
}

// Run in a page before its own scripts: what the page sees of a new
// release's worker, whether it asked the page if it has all its files, and
// whether it took over the page.
function watchWorker() {
  const seen = { asked: false, tookOver: false };
  window.trullevippTestWorker = seen;
  navigator.serviceWorker.addEventListener("message", (event) => (seen.asked ||= event.data === "trullevipp-settled?"));
  navigator.serviceWorker.addEventListener("controllerchange", () => (seen.tookOver = true));
}

test("a new release's worker waits while a page still loads, then takes over", async () => {
  const { root, server, browser } = await hostAndBrowser();
  const first = await openGame(browser, server.url);
  const { cache: oldCache } = await keptRelease(first.page);
  publishChangedRelease(root, "two");

  // A second page loads the old release from the worker, held without its
  // WebAssembly; then the first finds the new release, whose worker installs
  // and is told by the first page that it has all its files.
  const second = await browser.newPage();
  await second.goto(server.url, gameScripts({ beforeLoad: [[watchRelease, ["two"]], holdWasm, watchWorker] }));
  await second.waitFor(() => window.trullevippTestWasm?.asked);
  await first.page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
  const seen = await second.waitFor(() => {
    const { asked, tookOver } = window.trullevippTestWorker;
    return (asked || tookOver) && { asked, tookOver };
  });
  assert.deepEqual(seen, { asked: true, tookOver: false }, "the new worker asks the loading page, and does not take it over");
  const waiting = await second.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    return { waiting: registration.waiting?.state, controller: navigator.serviceWorker.controller === registration.active };
  });
  assert.deepEqual(waiting, { waiting: "installed", controller: true }, "the new worker waits; the old one serves the page");

  // Let go, the page runs the old release whole; once it has started, the
  // new worker takes over and keeps the new release.
  await second.evaluate(() => window.trullevippTestWasm.letGo());
  await waitFirstFrame(second);
  assert.deepEqual(await releaseRun(second), { page: undefined, script: undefined, wasm: undefined }, "the release the loading page runs");
  await press(second, ...target);
  await expectCounters(second, [1, 1, 0]);
  const { cache } = await keptRelease(second, { other: oldCache });
  assert.notEqual(cache, oldCache);
  assert.deepEqual([...(await first.problems()), ...(await second.problems())], [], "the console stays quiet");
  await second.close();
  await first.page.close();
});

// Waits for the worker that an update of the page's registration finds, and
// says what became of it: "redundant" when its install failed. One that the
// page's own update is installing is waited for first. The update resolves
// once a worker it found is the registration's installing one.
async function updateWorker(page) {
  return page.evaluate(async () => {
    const outcome = async (worker) => {
      while (!["installed", "activating", "activated", "redundant"].includes(worker.state)) {
        await new Promise((resolve) => worker.addEventListener("statechange", resolve, { once: true }));
      }
      return worker.state === "redundant" ? "redundant" : "installed";
    };
    const registration = await navigator.serviceWorker.getRegistration();
    if (registration.installing) {
      await outcome(registration.installing);
    }
    await registration.update();
    return registration.installing ? outcome(registration.installing) : "no new worker";
  });
}

test("a worker handed a file that is not its release's does not install, and the page plays on", async () => {
  const { root, server, browser } = await hostAndBrowser();
  const { page, problems } = await openGame(browser, server.url, { beforeLoad: [[watchRelease, ["two"]]] });
  const { cache: oldCache } = await keptRelease(page);
  const oldWasm = readFileSync(join(root, "trullevipp.wasm"));
  publishChangedRelease(root, "two");

  // A stale cache on the way, or a host halfway through publishing: the new
  // release's worker is handed the old WebAssembly, however it asks.
  server.answer = (name) => (name === "trullevipp.wasm" ? { body: oldWasm } : undefined);
  assert.equal(await updateWorker(page), "redundant", "what became of the new release's worker");
  assert.deepEqual(
    await page.evaluate(async () => (await caches.keys()).filter((name) => name.startsWith("trullevipp "))),
    [oldCache],
    "the releases kept",
  );
  await press(page, ...target);
  await expectCounters(page, [1, 1, 0]);
  // And the next load runs the release kept, whole.
  await page.reload();
  await waitFirstFrame(page);
  assert.deepEqual(await releaseRun(page), { page: undefined, script: undefined, wasm: undefined }, "the release run after");
  await press(page, ...target);
  await expectCounters(page, [1, 1, 0]);

  // Once the host has every file of the new release, its worker installs and
  // keeps it in place of the old; asked again while none is on its way.
  server.answer = () => undefined;
  const kept = await page.waitFor(
    async (older) => {
      const registration = await navigator.serviceWorker.getRegistration();
      const names = (await caches.keys()).filter((name) => name.startsWith("trullevipp "));
      if (registration.active?.state === "activated" && names.length === 1 && names[0] !== older) {
        return names[0];
      }
      if (!registration.installing && !registration.waiting) {
        registration.update().catch(() => {});
      }
      return false;
    },
    { timeout: 30000, polling: 1000 },
    oldCache,
  );
  assert.notEqual(kept, oldCache);
  assert.deepEqual(await problems(), [], "the console stays quiet");
  await page.close();
});
