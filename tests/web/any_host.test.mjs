// The folder as hosts serve it: below the root of a host, in a frame of
// another origin's page, and where the browser gives it no service worker.
import assert from "node:assert/strict";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { after, before, test } from "node:test";
import { engine, launch, withScripts } from "./support/browser.mjs";
import { assertBox, expectCounters, gameScripts, height, openGame, press, waitFirstFrame, width } from "./support/game.mjs";
import { keptRelease, testRelease } from "./support/release.mjs";
import { serve } from "./support/server.mjs";

const target = [400, 300];
const fixture = {};
before(async () => {
  fixture.root = await serve(testRelease());
  fixture.subPath = await serve(testRelease(), { base: "/games/trullevipp/" });
  fixture.browser = await launch();
});
after(async () => {
  await fixture.browser?.close();
  await fixture.root?.close();
  await fixture.subPath?.close();
});

// [what, act, counters after]; `after` checks more after each step.
async function pressAndExpect(frame, steps, after = async () => {}) {
  for (const [what, act, counters] of steps) {
    await act();
    await expectCounters(frame, counters).catch((error) => {
      throw new Error(`after ${what}: ${error.message}`);
    });
    await after(what);
  }
}

test("served from a sub-path it plays and its worker keeps it there", async () => {
  const url = fixture.subPath.url;
  const { page, problems } = await openGame(fixture.browser, url);
  await pressAndExpect(page, [["a press", () => press(page, ...target), [1, 1, 0]]]);
  const kept = await keptRelease(page);
  assert.equal(kept.scope, url);

  await page.reload();
  await waitFirstFrame(page);
  assert.equal(await page.evaluate(() => navigator.serviceWorker.controller?.scriptURL), `${url}service-worker.js`);
  await pressAndExpect(page, [["a press after the reload", () => press(page, ...target), [1, 1, 0]]]);
  assert.deepEqual(await problems(), [], "the console stays quiet");
  // The server answers nothing outside the sub-path: a request there would be a 404 here.
  assert.deepEqual(fixture.subPath.refused, [], "asked for outside its folder");
  await page.close();
});

test("in a frame of another origin's page it plays, presses land where drawn, and that page stays put", async () => {
  // A host's page on localhost, larger than the window, already scrolled,
  // with the game from 127.0.0.1 in a frame that is not 4:3, so the canvas
  // shrinks and has margins in it.
  const folder = mkdtempSync(join(tmpdir(), "trullevipp-host-"));
  writeFileSync(
    join(folder, "index.html"),
    `<!DOCTYPE html><html lang="sv"><head><meta charset="utf-8"><title>Spel</title>
<link rel="icon" href="data:,">
<style>body { margin: 0; width: 2000px; height: 3000px; }
iframe { position: absolute; left: 120px; top: 400px; width: 700px; height: 450px; border: 3px solid #000; }</style>
</head><body><iframe src="${withScripts(fixture.root.url, gameScripts())}" title="Trullevipp"></iframe></body></html>`,
  );
  const host = await serve(folder, { hostName: "localhost" });
  try {
    const { page, problems, frame } = await openGame(fixture.browser, host.url, {
      viewport: { width: 1000, height: 700 },
      gameUrl: fixture.root.url,
    });
    // Scrolled, and then two frames of the host's page, so that the browser
    // finds the frame under a press where the page now shows it: without
    // them, Chromium now and then took the first press for one where the
    // frame was before the scroll (4 of 12 runs here).
    await page.evaluate(() => {
      window.scrollTo(50, 250);
      return new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
    });
    const scrolled = () => page.evaluate(() => [window.scrollX, window.scrollY]);
    assert.deepEqual(await scrolled(), [50, 250]);

    // Where game pixel (x, y) is on the host's page: the frame's content box
    // plus the canvas inside it.
    const at = async (x, y) => {
      const box = await page.evaluate(() => {
        const element = document.querySelector("iframe");
        const rect = element.getBoundingClientRect();
        return { left: rect.left + element.clientLeft, top: rect.top + element.clientTop };
      });
      const canvas = await frame.evaluate(() => {
        const rect = document.querySelector("canvas").getBoundingClientRect();
        return { left: rect.left, top: rect.top, width: rect.width, height: rect.height };
      });
      assertBox([canvas.width, canvas.height], [600, 450], "the canvas fits the frame at 4:3");
      return { x: box.left + canvas.left + (x * canvas.width) / width, y: box.top + canvas.top + (y * canvas.height) / height };
    };
    const click = async (x, y, button = "left") => {
      const point = await at(x, y);
      await page.click(point.x, point.y, button);
    };
    const tap = async (x, y) => {
      const point = await at(x, y);
      await page.tap(point.x, point.y);
    };
    const drag = async ([x0, y0], [x1, y1]) => {
      const from = await at(x0, y0);
      const to = await at(x1, y1);
      await page.drag([from.x, from.y], [to.x, to.y]);
    };
    const wheel = async (x, y) => {
      const point = await at(x, y);
      await page.wheel(point.x, point.y, 400);
    };
    // The keys go where a press put the focus: the game's frame, where they do nothing.
    const keys = async () => {
      assert.equal(await frame.evaluate(() => document.hasFocus()), true, "the game's frame has the focus");
      if (!fixture.browser.framedKeys.offered) {
        console.log(`${engine}: the keys not pressed: ${fixture.browser.framedKeys.why}`);
        return;
      }
      await page.keys([" ", "PageDown", "ArrowDown", "End"]);
    };
    // Where the engine's automation has no finger (scaled_input shows what it
    // does instead), its touch actions press as the mouse.
    const finger = fixture.browser.touch.offered ? "" : ", as the mouse: no touch in this engine's automation";

    // [what, act, counters after]; the points of the first step come with the
    // frame's focus, which the later keys go to.
    await pressAndExpect(frame, [
      ["a left press on the target", () => click(...target), [1, 1, 0]],
      ["a middle press on the target", () => click(...target, "middle"), [2, 1, 0]],
      ["a right press on the target", () => click(...target, "right"), [3, 1, 0]],
      ["a press just outside the target's corner", () => click(366, 266), [3, 1, 0]],
      ["a press on the target's top-left corner", () => click(368, 268), [4, 1, 0]],
      [`a tap on the target${finger}`, () => tap(...target), [5, 1, 0]],
      [`a drag upwards over the background${finger}`, () => drag([100, 550], [100, 50]), [5, 1, 0]],
      // Left of the canvas: the frame's margin, 50 page pixels wide.
      [`a drag upwards over the frame's margin${finger}`, () => drag([-40, 550], [-40, 50]), [5, 1, 0]],
      ["the wheel over the game", () => wheel(100, 500), [5, 1, 0]],
      [`the keys that scroll${fixture.browser.framedKeys.offered ? "" : " (the focus only: none reach a frame in this engine's automation)"}`, keys, [5, 1, 0]],
      ...(fixture.browser.framedKeys.offered
        ? [
            // The frame's first button is the target: Space presses it there.
            ["Tab to the target, Space and Enter on it", () => page.keys(["Tab", " ", "Enter"]), [7, 1, 0]],
            ["the keys that scroll, the target focused", keys, [8, 1, 0]],
          ]
        : []),
    ], async (what) => assert.deepEqual(await scrolled(), [50, 250], `after ${what} the host's page has not scrolled`));
    assert.deepEqual(await problems(), [], "the console stays quiet");
    await page.close();
  } finally {
    await host.close();
    rmSync(folder, { recursive: true, force: true });
  }
});

// [where the worker is not to be had, how: whether a file: page may read the
// files beside it, the page's address, a set-up before the page's scripts]
const withoutWorkers = [
  ["a browser without service workers", { setup: () => delete Navigator.prototype.serviceWorker }],
  [
    "a browser that refuses to register one",
    {
      setup: () => {
        ServiceWorkerContainer.prototype.register = () => Promise.reject(new DOMException("refused", "SecurityError"));
      },
    },
  ],
  [
    "a frame where asking for them throws",
    {
      setup: () =>
        Object.defineProperty(Navigator.prototype, "serviceWorker", {
          get() {
            throw new DOMException("denied", "SecurityError");
          },
        }),
    },
  ],
  // A file: URL plays where the browser lets a page read the files beside it.
  [
    "the folder opened as files",
    { fileAccess: true, url: () => pathToFileURL(join(testRelease(), "index.html")).href },
  ],
];

for (const [where, { fileAccess = false, url = () => fixture.root.url, setup }] of withoutWorkers) {
  test(`in ${where} it plays as from any host, quietly`, async () => {
    // Pages as in a browser of their own: no worker left from another test.
    const browser = fileAccess ? await launch({ fileAccess }) : await fixture.browser.isolated();
    try {
      if (!browser.fileAccess.offered) {
        // The engine's automation cannot let a file: page read the files
        // beside it: the page must then say that the game cannot run, and
        // the day it can, this fails.
        const page = await browser.newPage();
        await page.goto(url());
        const text = await page.waitFor(() => {
          const status = document.getElementById("status");
          return status.className === "failed" && status.textContent;
        });
        assert.match(text, /Spelet kan inte köras: det avbröts .*wasm/);
        console.log(`${engine}: no file access: ${browser.fileAccess.why}; the page says "${text}"`);
        return;
      }
      const { page, problems } = await openGame(browser, url(), { beforeLoad: setup ? [setup] : [] });
      await pressAndExpect(page, [
        ["a press", () => press(page, ...target), [1, 1, 0]],
        ["another", () => press(page, ...target, "right"), [2, 1, 0]],
      ]);
      assert.deepEqual(await problems(), [], "the console stays quiet");
    } finally {
      await browser.close();
    }
  });
}
