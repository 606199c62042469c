// The page in browser windows of every shape: the game fits, keeps its
// proportions and scrolls nothing; on a shrunken canvas presses land where the
// player sees them, a tap counts once, and no button opens a menu or scrolls.
import assert from "node:assert/strict";
import { test } from "node:test";
import { expectCounters, openGame, pagePoint, press } from "./support/game.mjs";
import { servedPage } from "./support/served_page.mjs";

const served = servedPage();

test("the canvas fits the window, keeps 4:3 and nothing scrolls", async () => {
  // [window, canvas size the player sees]
  const cases = [
    [{ width: 1280, height: 800 }, [800, 600]],
    [{ width: 400, height: 300 }, [400, 300]],
    [{ width: 640, height: 900 }, [640, 480]],
    [{ width: 1000, height: 450 }, [600, 450]],
  ];
  for (const [viewport, [width, height]] of cases) {
    const { page, problems } = await openGame(served.chromium.browser, served.server.url, { viewport });
    const seen = await page.evaluate(() => {
      const rect = document.getElementById("canvas").getBoundingClientRect();
      const root = document.scrollingElement;
      return {
        rect: [rect.left, rect.top, rect.width, rect.height],
        scrolls: root.scrollWidth > innerWidth || root.scrollHeight > innerHeight,
        title: document.title,
        lang: document.documentElement.lang,
      };
    });
    const centred = [(viewport.width - width) / 2, (viewport.height - height) / 2];
    assert.deepEqual(seen.rect, [...centred, width, height], `canvas in ${viewport.width}x${viewport.height}`);
    assert.equal(seen.scrolls, false);
    assert.equal(seen.title, "Trullevipp");
    assert.equal(seen.lang, "sv");
    assert.deepEqual(problems, []);
    await page.close();
  }
});

test("on a canvas at half size every kind of press lands where it is drawn", async () => {
  const { page, problems } = await openGame(served.chromium.browser, served.server.url, {
    viewport: { width: 400, height: 300, hasTouch: true },
  });
  // Whether the page let the browser act on the last menu request and button press.
  await page.evaluate(() => {
    window.trullevippTestDefaults = {};
    for (const type of ["contextmenu", "mousedown"]) {
      window.addEventListener(type, (event) => {
        window.trullevippTestDefaults[type] = event.defaultPrevented;
      });
    }
  });
  const defaults = () => page.evaluate(() => window.trullevippTestDefaults);
  const tap = async (x, y) => {
    const at = await pagePoint(page, x, y);
    await page.touchscreen.tap(at.x, at.y);
  };

  // [what, act, points after]; at half size a page pixel covers two game pixels.
  const steps = [
    ["left press on the target's top-left corner", () => press(page, 368, 268), 1],
    ["left press just outside that corner", () => press(page, 366, 266), 1],
    ["left press on the target's bottom-right pixels", () => press(page, 430, 330), 2],
    ["left press just past them", () => press(page, 432, 332), 2],
    ["a tap on the target", () => tap(400, 300), 3],
    ["a tap beside it", () => tap(300, 300), 3],
  ];
  for (const [what, act, points] of steps) {
    await act();
    await expectCounters(page, [points, 1, 0]).catch((error) => {
      throw new Error(`after ${what}: ${error.message}`);
    });
  }

  await press(page, 400, 300, "right");
  await expectCounters(page, [4, 1, 0]);
  assert.equal((await defaults()).contextmenu, true, "the right button's menu is prevented");
  await press(page, 400, 300, "middle");
  await expectCounters(page, [5, 1, 0]);
  assert.equal((await defaults()).mousedown, true, "the middle button's scrolling is prevented");
  assert.deepEqual(problems, []);
  await page.close();
});
