// The page in browser windows of every shape: the game fits, keeps its
// proportions and scrolls nothing; on a shrunken canvas presses land where the
// player sees them, a tap counts once, and no button opens a menu or scrolls.
import assert from "node:assert/strict";
import { test } from "node:test";
import { engine } from "./support/browser.mjs";
import { assertBox, expectCounters, openGame, pagePoint, press } from "./support/game.mjs";
import { servedPage } from "./support/served_page.mjs";

const served = servedPage();

test("the canvas fits the window, keeps 4:3 and nothing scrolls", async () => {
  // [window, canvas size the player sees]
  const cases = [
    [{ width: 1280, height: 800 }, [800, 600]],
    [{ width: 480, height: 360 }, [480, 360]],
    [{ width: 640, height: 900 }, [640, 480]],
    [{ width: 1000, height: 450 }, [600, 450]],
  ];
  for (const [viewport, [width, height]] of cases) {
    const { page, problems } = await openGame(served.browser, served.server.url, { viewport });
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
    assertBox(seen.rect, [...centred, width, height], `canvas in ${viewport.width}x${viewport.height}`);
    assert.equal(seen.scrolls, false);
    assert.equal(seen.title, "Trullevipp");
    assert.equal(seen.lang, "sv");
    assert.deepEqual(await problems(), []);
    await page.close();
  }
});

// Whether the page let the browser act on the last menu request and button
// press, and which touches and pointers came.
function watchInput() {
  window.trullevippTestInput = { defaults: {}, touches: 0, clicks: [] };
  const seen = window.trullevippTestInput;
  for (const type of ["contextmenu", "mousedown"]) {
    window.addEventListener(type, (event) => {
      seen.defaults[type] = event.defaultPrevented;
    });
  }
  window.addEventListener("touchstart", () => ++seen.touches, true);
  window.addEventListener("click", (event) => seen.clicks.push(event.pointerType), true);
}

// Screens of one, two and three device pixels to a CSS pixel, as phones have.
for (const scale of [1, 2, 3]) {
  test(`on a canvas at half size on a ${scale}x screen every kind of press lands where it is drawn`, async () => {
    const browser = await served.browser.isolated({ scale });
    try {
      // No narrower: WebKit's MiniBrowser keeps its window 447 pixels wide.
      const { page, problems } = await openGame(browser, served.server.url, {
        viewport: { width: 600, height: 300 },
        beforeLoad: [watchInput],
      });
      assert.equal(await page.evaluate(() => devicePixelRatio), scale, "the screen's scale");
      const seen = () => page.evaluate(() => window.trullevippTestInput);
      const tap = async (x, y) => {
        const at = await pagePoint(page, x, y);
        await page.tap(at.x, at.y);
      };

      // [what, act, points after]; at half size a page pixel covers two game pixels.
      const steps = [
        ["left press on the target's top-left corner", () => press(page, 368, 268), 1],
        ["left press just outside that corner", () => press(page, 366, 266), 1],
        ["left press on the target's bottom-right pixels", () => press(page, 430, 330), 2],
        ["left press just past them", () => press(page, 432, 332), 2],
      ];
      for (const [what, act, points] of steps) {
        await act();
        await expectCounters(page, [points, 1, 0]).catch((error) => {
          throw new Error(`after ${what}: ${error.message}`);
        });
      }

      await press(page, 400, 300, "right");
      await expectCounters(page, [3, 1, 0]);
      assert.equal((await seen()).defaults.contextmenu, true, "the right button's menu is prevented");
      await press(page, 400, 300, "middle");
      await expectCounters(page, [4, 1, 0]);
      assert.equal((await seen()).defaults.mousedown, true, "the middle button's scrolling is prevented");

      if (browser.touch.offered) {
        await tap(400, 300);
        await expectCounters(page, [5, 1, 0]).catch((error) => {
          throw new Error(`after a tap on the target: ${error.message}`);
        });
        assert.ok((await seen()).touches > 0, "the tap came as a touch");
        await tap(300, 300);
        await expectCounters(page, [5, 1, 0]).catch((error) => {
          throw new Error(`after a tap beside it: ${error.message}`);
        });
      } else {
        // The engine's automation has no finger: what it does with a touch
        // action shows why, and the day it has one this fails.
        const before = await seen();
        await tap(400, 300);
        await expectCounters(page, [5, 1, 0]);
        const after = await seen();
        assert.equal(after.touches, before.touches, "a touch event came: test taps in this engine");
        assert.deepEqual(after.clicks.slice(before.clicks.length), ["mouse"], "what a touch action clicked with");
        console.log(`${engine}: no touch: ${browser.touch.why}`);
      }
      assert.deepEqual(await problems(), []);
      await page.close();
    } finally {
      await browser.close();
    }
  });
}
