// A player's session in the page: presses of every button on the click
// target, purchases and presses that miss, each frame compared pixel for pixel
// with the Linux build's own; and not a word in the console meanwhile.
import assert from "node:assert/strict";
import { test } from "node:test";
import { expectCounters, expectedFrame, openGame, press, readCanvas } from "./support/game.mjs";
import { servedPage } from "./support/served_page.mjs";

const target = [400, 300];
const firstUpgrade = [720, 45]; // kost 50, +1 per klick

const served = servedPage();

const pressTimes = (page, [x, y], times) => press(page, x, y, "left", times);

test("a scripted session shows the counters the rules give, in the desktop's pixels", async () => {
  const { page, problems } = await openGame(served.browser, served.server.url);
  await expectCounters(page, [0, 1, 0]);

  // [what, presses, counters after]
  const steps = [
    ["left button on the target", async () => press(page, ...target, "left"), [1, 1, 0]],
    ["middle button on the target", async () => press(page, ...target, "middle"), [2, 1, 0]],
    ["right button on the target", async () => press(page, ...target, "right"), [3, 1, 0]],
    ["the target's top-left pixel", async () => press(page, 368, 268), [4, 1, 0]],
    ["just past the target's bottom-right pixel", async () => press(page, 432, 332), [4, 1, 0]],
    ["an upgrade that costs more than the points", async () => press(page, ...firstUpgrade), [4, 1, 0]],
    ["the gap between two upgrades", async () => press(page, 720, 85), [4, 1, 0]],
    ["the status panel", async () => press(page, 20, 20), [4, 1, 0]],
    ["the background", async () => press(page, 100, 500), [4, 1, 0]],
    ["up to the first upgrade's cost", async () => pressTimes(page, target, 46), [50, 1, 0]],
    ["the first upgrade at exactly its cost", async () => press(page, ...firstUpgrade), [0, 2, 0]],
    ["the target earns the new amount", async () => pressTimes(page, target, 2), [4, 2, 0]],
    ["the same upgrade once more, now too dear", async () => press(page, ...firstUpgrade), [4, 2, 0]],
    ["one short of the second upgrade", async () => pressTimes(page, target, 97), [198, 2, 0]],
    ["the second upgrade, a point short", async () => press(page, 640 + 159, 90 + 69), [198, 2, 0]],
  ];
  for (const [what, act, counters] of steps) {
    await act();
    await expectCounters(page, counters).catch((error) => {
      throw new Error(`after ${what}: ${error.message}`);
    });
  }
  // The desktop's own window blends text with MMX, which rounds an edge pixel
  // of a glyph one level darker now and then: no more than that.
  const canvas = await readCanvas(page);
  const desktop = expectedFrame(198, 2, 0, "rgb888");
  const largest = canvas.reduce((most, value, at) => Math.max(most, Math.abs(value - desktop[at])), 0);
  assert.ok(largest <= 1, `the desktop's frame differs by up to ${largest} levels`);

  assert.deepEqual(await problems(), [], "the console stays quiet");
  await page.close();
});
