// The hand-over to the canvas: the game draws its whole frame every frame,
// but the canvas is handed only what the frame changed, told by what it drew.
// The first frame puts everything, an idle game nothing, a press one
// rectangle around the text lines it changed; and a canvas whose context was
// lost gets it all again.
import assert from "node:assert/strict";
import { test } from "node:test";
import {
  differences,
  expectCounters,
  expectedFrame,
  height,
  openGame,
  pointsLine,
  press,
  readCanvas,
  recordedFrames,
  waitFrames,
  width,
} from "./support/game.mjs";
import { servedPage } from "./support/served_page.mjs";

const served = servedPage();
const whole = { x: 0, y: 0, width, height };

// The smallest rectangle around the pixels in which two RGB frames differ.
function changed(before, after) {
  let [left, top, right, bottom] = [width, height, 0, 0];
  for (let at = 0; at < before.length; at += 3) {
    if (before[at] !== after[at] || before[at + 1] !== after[at + 1] || before[at + 2] !== after[at + 2]) {
      const x = (at / 3) % width;
      const y = Math.floor(at / 3 / width);
      [left, top, right, bottom] = [Math.min(left, x), Math.min(top, y), Math.max(right, x + 1), Math.max(bottom, y + 1)];
    }
  }
  return { left, top, right, bottom };
}

const putsOf = (frames) => frames.flatMap((frame) => frame.puts);

test("the first frame puts all of it, an idle game nothing, a press one rectangle around the line it changed", async () => {
  const { page, problems } = await openGame(served.browser, served.server.url);
  await waitFrames(page, 30);
  let frames = await recordedFrames(page);
  assert.deepEqual(frames[0].puts, [whole], "the first frame");
  assert.deepEqual(putsOf(frames.slice(1)), [], `${frames.length - 1} idle frames put nothing`);
  await expectCounters(page, [0, 1, 0]);

  // [presses first, counters before the press watched, counters after it]:
  // the points line changes, one digit wider at 10.
  const steps = [
    [0, [0, 1, 0], [1, 1, 0]],
    [0, [1, 1, 0], [2, 1, 0]],
    [7, [9, 1, 0], [10, 1, 0]],
  ];
  for (const [first, before, after] of steps) {
    for (let i = 0; i < first; ++i) {
      await press(page, 400, 300);
    }
    await expectCounters(page, before);
    const from = (await recordedFrames(page)).length;
    await press(page, 400, 300);
    await expectCounters(page, after);
    await waitFrames(page, 10);
    frames = (await recordedFrames(page)).slice(from);
    const puts = putsOf(frames);
    // One put, of the points line as it was and as it is: every pixel that
    // changed, and nothing beyond the line.
    const need = changed(expectedFrame(...before), expectedFrame(...after));
    const what = `${JSON.stringify(puts)} for a change within ${JSON.stringify(need)}`;
    assert.equal(puts.length, 1, what);
    const [{ x, y, width: w, height: h }] = puts;
    assert.ok(x <= need.left && y <= need.top && x + w >= need.right && y + h >= need.bottom, what);
    assert.ok(y >= pointsLine.top && y + h <= pointsLine.bottom && x + w <= pointsLine.right, what);
  }
  assert.deepEqual(await problems(), [], "the console stays quiet");
  await page.close();
});

// Browsers drop a 2D canvas's contents (background tabs, memory pressure) and
// say so with `contextlost` and `contextrestored`. No engine's automation here
// can make that happen on cue, so the test does what the browser would: it
// blanks the canvas and sends it the events.
test("a canvas whose context was lost and restored gets the whole frame again", async () => {
  const { page, problems } = await openGame(served.browser, served.server.url);
  await expectCounters(page, [0, 1, 0]);
  const blank = () => {
    const canvas = document.getElementById("canvas");
    canvas.getContext("2d").clearRect(0, 0, canvas.width, canvas.height);
  };
  // In one go, so that no frame runs between them.
  const send = (types) => types.forEach((type) => document.getElementById("canvas").dispatchEvent(new Event(type)));

  // Blanked without a word: the idle game puts nothing, so it stays blank.
  await page.evaluate(blank);
  await waitFrames(page, 10);
  assert.notEqual(differences(await readCanvas(page), expectedFrame(0, 1, 0)), "", "an idle game put its frame again");

  // Lost, blank, then restored: the frame after it puts everything.
  for (const events of [["contextlost", "contextrestored"], ["contextlost"], ["contextrestored"]]) {
    await page.evaluate(blank);
    const from = (await recordedFrames(page)).length;
    await page.evaluate(send, events);
    await expectCounters(page, [0, 1, 0]).catch((error) => {
      throw new Error(`after ${events.join(" and ")}: ${error.message}`);
    });
    const frames = (await recordedFrames(page)).slice(from);
    assert.deepEqual(putsOf(frames), [whole], `after ${events.join(" and ")}, one put of everything`);
  }
  assert.deepEqual(await problems(), [], "the console stays quiet");
  await page.close();
});
