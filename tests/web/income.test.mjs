// The automatic income counts frames: it comes in every 60th frame the game
// shows, and the game shows 60 a second on a display of 60 Hz or more, slower
// and faster ones alike. Each frame is watched as it reaches the canvas, with
// the time the display handed the callback that drew it.
import assert from "node:assert/strict";
import { test } from "node:test";
import { engine } from "./support/browser.mjs";
import { timerDisplay, vsyncTimeline } from "./support/displays.mjs";
import { expectedFrame, frameCount, openGame, pointsHash, press, recordedFrames, waitFrames } from "./support/game.mjs";
import { servedPage } from "./support/served_page.mjs";

const period = 1000 / 60;
// Frames run up to 4.5 ms before their deadline on the 60 fps schedule, and a
// frame up to two periods late keeps its place on it, so that the frames after
// it catch up: a stretch of frames holds at most one more than its length in
// periods with those added. And never more than 61 in one second.
const slack = 4.5;
const mostOwed = 2 * period;
const mostInASecond = 61;

// Chromium's own animation frames unbound from its 60 Hz, as far as it goes.
const served = servedPage({ chromiumFlags: ["--disable-frame-rate-limit", "--disable-gpu-vsync"] });

const displays = [
  // Chromium's: irregular, 60 to 80 callbacks a second here; the others' at
  // their own 60 Hz on a machine that may be busy: no rate to hold from below.
  {
    name: engine === "chromium" ? "the browser's own animation frames, frame rate limit and vsync off" : "the browser's own animation frames",
    beforeLoad: [],
  },
  // Timers, faster than any display here; their times are the machine's.
  { name: "a display calling back every 7 ms", beforeLoad: [[timerDisplay, 7]], leastCallbacks: 75 },
  // Steady timelines: the game's rate on them is exact, so it is held from both sides.
  ...[60, 90, 100, 144].map((hz) => ({ name: `a ${hz} Hz display`, beforeLoad: [[vsyncTimeline, hz]], hz })),
];

// The most frames that a stretch of one second holds.
function mostInOneSecond(times) {
  let most = 0;
  for (let first = 0, last = 0; last < times.length; ++last) {
    while (times[last] - times[first] > 1000) {
      ++first;
    }
    most = Math.max(most, last - first + 1);
  }
  return most;
}

for (const display of displays) {
  test(`income every 60th frame, 60 frames a second: ${display.name}`, async () => {
    const { page, problems } = await openGame(served.browser, served.server.url, {
      beforeLoad: display.beforeLoad,
    });
    // 200 points buy the first automatic income: +1 every 60th frame.
    await press(page, 400, 300, "left", 200);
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
          credits.push(frame.handed);
        }
      }
    });
    assert.ok(credits.length >= 3, `${credits.length} credits seen`);

    // The rate on the display's own times, the ones handed to the callbacks.
    const times = frames.map((frame) => frame.handed);
    assert.ok(
      times.every((time, i) => typeof time === "number" && (i === 0 || time > times[i - 1])),
      "each frame has a callback of its own",
    );
    const span = times.at(-1) - times[0];
    const rate = ((frames.length - 1) * 1000) / span;
    console.log(`${display.name}: ${rate.toFixed(2)} frames/s, credits ${credits.map((t, i) => (i ? (t - credits[i - 1]).toFixed(1) : "")).join(" ")} ms apart`);
    const allowed = Math.floor((span + mostOwed + slack) / period) + 1;
    assert.ok(frames.length <= allowed, `${frames.length} frames in ${span.toFixed(1)} ms, at most ${allowed}`);
    assert.ok(mostInOneSecond(times) <= mostInASecond, `${mostInOneSecond(times)} frames in one second`);

    if (display.hz) {
      // From below too: every display frame of 60 Hz or more is room for 60
      // frames a second, and the income comes once a second.
      assert.ok(rate >= 60 * 0.995, `only ${rate.toFixed(2)} frames a second on a ${display.hz} Hz display`);
      for (let i = 1; i < credits.length; ++i) {
        const apart = credits[i] - credits[i - 1];
        assert.ok(Math.abs(apart - 1000) <= 1000 / display.hz + 0.5, `credits ${apart.toFixed(1)} ms apart`);
      }
    } else {
      for (let i = 1; i < credits.length; ++i) {
        const apart = credits[i] - credits[i - 1];
        assert.ok(apart >= 60 * period - mostOwed - slack, `credits ${apart.toFixed(1)} ms apart`);
      }
    }

    // The display really was played: its turns drove the frames, at its rate.
    if (display.hz || display.leastCallbacks) {
      const turns = await page.evaluate(
        (from, to) => window.trullevippTestDisplay.served.filter((turn) => turn.time >= from && turn.time <= to),
        times[0],
        times.at(-1),
      );
      const wall = turns.at(-1).wall - turns[0].wall;
      const perSecond = ((turns.length - 1) * 1000) / wall;
      console.log(`  ${turns.length} turns of the display, ${perSecond.toFixed(1)} a second`);
      if (display.hz) {
        // Every vsync of the timeline served, none skipped.
        assert.ok(
          turns.every((turn, i) => i === 0 || turn.vsync === turns[i - 1].vsync + 1),
          "the timeline skipped a vsync",
        );
        assert.equal(turns.length, Math.round((span * display.hz) / 1000) + 1, "vsyncs over the frames' span");
        // On the wall clock with room for a busy machine, which serves a late
        // vsync as soon as it can.
        assert.ok(perSecond > display.hz / 2, `the ${display.hz} Hz display played only ${perSecond.toFixed(1)} a second`);
      } else {
        assert.ok(perSecond > display.leastCallbacks, `the page was called back only ${perSecond.toFixed(1)} times a second`);
      }
    }
    assert.deepEqual(await problems(), [], "the console stays quiet");
    await page.close();
  });
}
