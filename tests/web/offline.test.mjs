// The game kept by its service worker: it plays with the host gone, and a
// release published in its place runs, whole, from the second load on; no
// load ever mixes the files of two releases. Each test has its own host and
// its own browser profile, so no worker is left from another.
import assert from "node:assert/strict";
import { after, test } from "node:test";
import { launch } from "./support/browser.mjs";
import { expectCounters, openGame, press, waitFirstFrame, waitFrames } from "./support/game.mjs";
import { copyRelease, keptRelease, publishChangedRelease, releaseFiles, releaseRun, watchRelease } from "./support/release.mjs";
import { serve } from "./support/server.mjs";

const target = [400, 300];
const cleanups = [];
after(async () => {
  for (const cleanup of cleanups.reverse()) {
    await cleanup();
  }
});

async function hostAndBrowser() {
  const root = copyRelease();
  const server = await serve(root);
  const browser = await launch();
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

