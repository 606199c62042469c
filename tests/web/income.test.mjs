// The automatic income counts frames: it comes in every 60th frame the game
// shows, and the game shows at most 60 a second, on a 60 Hz display and on a
// faster one alike. Each frame is watched as it reaches the canvas.
import assert from "node:assert/strict";
import { test } from "node:test";
import { expectedFrame, frameCount, openGame, pointsHash, press, recordedFrames, waitFrames } from "./support/game.mjs";
import { servedPage } from "./support/served_page.mjs";

const period = 1000 / 60;
// A stretch of frames may hold one more than its length in periods: its first
// frame may have come late by up to a display frame and its last early by
// the pacer's slack of 4 ms.
const slack = 4;

// A display faster than any here: animation frames every 7 ms, about 140 a
// second. Installed before the page's own scripts, and counted.
function fastDisplay() {
  const calls = [];
  window.trullevippTestAnimationFrames = calls;
  window.requestAnimationFrame = (callback) =>
    setTimeout(() => {
      calls.push(performance.now());
      callback(performance.now());
    }, 7);
  window.cancelAnimationFrame = (id) => clearTimeout(id);
}

const served = servedPage(["--disable-frame-rate-limit", "--disable-gpu-vsync"]);

const displays = [
  { name: "the browser's own animation frames", beforeLoad: [] },
  { name: "a display calling back every 7 ms", beforeLoad: [fastDisplay], fast: true },
];

for (const display of displays) {
  test(`income every 60th frame, at most 60 frames a second: ${display.name}`, async () => {
    const { page, problems } = await openGame(served.chromium.browser, served.server.url, {
      beforeLoad: display.beforeLoad,
    });
    // 200 points buy the first automatic income: +1 every 60th frame.
    for (let i = 0; i < 200; ++i) {
      await press(page, 400, 300);
    }
    await press(page, 720, 125);
    await waitFrames(page, 2);
    const bought = await frameCount(page);
    await waitFrames(page, 200);
    const frames = (await recordedFrames(page)).slice(bought);

    // Which points each frame shows, read from its points line.
    const pointsShown = new Map();
    for (let points = 0; points <= 10; ++points) {
      pointsShown.set(pointsHash(expectedFrame(points, 1, 1)), points);
    }
    const credits = [];
    frames.forEach((frame, index) => {
      const number = bought + index + 1; // counted from the run's first frame
      const points = pointsShown.get(frame.points);
      assert.notEqual(points, undefined, `frame ${number} shows no points from 0 to 10`);
      if (index > 0) {
        const before = pointsShown.get(frames[index - 1].points);
        assert.equal(points - before, number % 60 === 0 ? 1 : 0, `points from frame ${number - 1} to ${number}`);
        if (number % 60 === 0) {
          credits.push(frame.time);
        }
      }
    });
    assert.ok(credits.length >= 3, `${credits.length} credits seen`);
    for (let i = 1; i < credits.length; ++i) {
      assert.ok(credits[i] - credits[i - 1] >= 59 * period - slack, `credits ${credits[i] - credits[i - 1]} ms apart`);
    }

    const span = frames.at(-1).time - frames[0].time;
    const allowed = Math.floor((span + slack) / period) + 2;
    assert.ok(frames.length <= allowed, `${frames.length} frames in ${span.toFixed(1)} ms, at most ${allowed}`);
    console.log(`${display.name}: ${(((frames.length - 1) * 1000) / span).toFixed(2)} frames/s`);

    if (display.fast) {
      // The faster display really was played.
      const calls = await page.evaluate(
        (from, to) => window.trullevippTestAnimationFrames.filter((time) => time >= from && time <= to).length,
        frames[0].time,
        frames.at(-1).time,
      );
      const rate = (calls * 1000) / span;
      console.log(`animation frames: ${rate.toFixed(1)}/s`);
      assert.ok(rate > 75, `the page was called back only ${rate.toFixed(1)} times a second`);
    }
    assert.deepEqual(problems, [], "the console stays quiet");
    await page.close();
  });
}
