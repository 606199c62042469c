// The game's page as a test sees it: opened with its frames recorded, pressed
// at game pixels wherever the canvas is drawn, and read back pixel for pixel.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { layoutUnit } from "./browser.mjs";
import { pngRgb } from "./screenshot.mjs";

export const width = 800;
export const height = 600;
// The line "poäng: ..." and nothing else: its rows, left of the click target.
export const pointsLine = { top: 10, bottom: 50, right: 360 };

// Runs in the page before its own scripts, and records every frame the game
// runs: an animation frame callback in which SDL presented a frame, whether or
// not it put anything on the canvas (an idle game puts nothing). For each:
// - `time`, when the callback ended; `frame`, the display frame it belongs to
//   (document.timeline); `handed`, the time the callback was handed, which is
//   a played display's (support/displays.mjs) where one is played;
// - `ms`, the callback's own work, less the recorder's;
// - `puts`, the rectangles put on the canvas, in canvas pixels;
// - `points`, a hash of the points line as the canvas shows it after the frame
//   (unless `line` is null): each put copies only its dirty rectangle into a
//   copy of the line of the recorder's own, so a change left unput shows.
// window.trullevippTestCallbacks holds the time handed to every callback,
// frame or not. Whatever replaces requestAnimationFrame later (a played
// display) is wrapped in turn: the game gets the recorder's wrapper of it.
function recordFrames(line) {
  const frames = [];
  const callbacks = [];
  window.trullevippTestFrames = frames;
  window.trullevippTestCallbacks = callbacks;
  const lineWidth = line ? line.right : 0;
  const shown = line ? new Uint8Array((line.bottom - line.top) * lineWidth * 3) : null;
  let points = 0;
  let puts = [];
  let recording = 0; // ms spent here within the callback
  const hashShown = () => {
    let hash = 0x811c9dc5;
    for (let at = 0; at < shown.length; ++at) {
      hash = Math.imul(hash ^ shown[at], 0x01000193) >>> 0;
    }
    return hash;
  };
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (image, dx, dy, ...dirty) {
    if (this.canvas.id === "canvas") {
      let [x, y, w, h] = dirty.length === 4 ? dirty : [0, 0, image.width, image.height];
      // As the canvas clips it: within the image, and of positive size.
      if (w < 0) [x, w] = [x + w, -w];
      if (h < 0) [y, h] = [y + h, -h];
      const left = Math.max(0, x);
      const top = Math.max(0, y);
      const right = Math.min(image.width, x + w);
      const bottom = Math.min(image.height, y + h);
      puts.push({ x: dx + left, y: dy + top, width: right - left, height: bottom - top });
      ++putsSeen;
      if (shown) {
        const start = performance.now();
        const data = image.data;
        for (let row = Math.max(top, line.top - dy); row < Math.min(bottom, line.bottom - dy); ++row) {
          for (let column = Math.max(left, -dx); column < Math.min(right, lineWidth - dx); ++column) {
            const from = (row * image.width + column) * 4;
            const to = ((row + dy - line.top) * lineWidth + column + dx) * 3;
            shown[to] = data[from];
            shown[to + 1] = data[from + 1];
            shown[to + 2] = data[from + 2];
          }
        }
        recording += performance.now() - start;
      }
    }
    return put.call(this, image, dx, dy, ...dirty);
  };
  // The frames SDL has presented, counted by it; a build that does not count
  // them (an earlier release, measured beside this one) puts every frame.
  let putsSeen = 0;
  const presented = () => window.Module?.SDL2?.presented ?? putsSeen;
  let request = window.requestAnimationFrame;
  const wrapper = (callback) =>
    request.call(window, (handed) => {
      const before = presented();
      puts = [];
      recording = 0;
      const start = performance.now();
      callback(handed);
      const time = performance.now();
      callbacks.push(handed);
      if (presented() > before) {
        if (shown && puts.length > 0) {
          points = hashShown();
        }
        const ms = time - start - recording;
        frames.push({ time, frame: document.timeline.currentTime, handed, ms, puts, points });
      }
    });
  Object.defineProperty(window, "requestAnimationFrame", {
    configurable: true,
    enumerable: true,
    get: () => wrapper,
    set: (replacement) => {
      request = replacement;
    },
  });
}

// The same hash over an RGB frame in memory.
export function pointsHash(rgb) {
  let hash = 0x811c9dc5;
  for (let y = pointsLine.top; y < pointsLine.bottom; ++y) {
    for (let x = 0; x < pointsLine.right; ++x) {
      const at = (y * width + x) * 3;
      for (let c = 0; c < 3; ++c) {
        hash = Math.imul(hash ^ rgb[at + c], 0x01000193) >>> 0;
      }
    }
  }
  return hash;
}

// The scripts the game's page runs first: its frames recorded, and then
// `beforeLoad`, each a function or [function, ...its arguments].
export const gameScripts = ({ beforeLoad = [], hashPoints = true } = {}) => [
  [recordFrames, hashPoints ? pointsLine : null],
  ...beforeLoad,
];

// Opens the page in a new tab of `browser` (support/browser.mjs) at
// `viewport`, or in `page`, with gameScripts() run first. Resolves once the
// game has shown its first frame; with `gameUrl`, `url` is a page that frames
// the game from there (its address from withScripts(gameUrl, gameScripts())),
// and `frame` the game's frame. `hashPoints` false leaves the points line
// unread, for measuring the page's own cost.
export async function openGame(
  browser,
  url,
  { viewport = { width: 1000, height: 700 }, beforeLoad = [], hashPoints = true, page: tab, gameUrl } = {},
) {
  const page = tab ?? (await browser.newPage(viewport));
  await page.goto(url, gameUrl ? [] : gameScripts({ beforeLoad, hashPoints }));
  const frame = gameUrl ? await page.frame(gameUrl) : page;
  await waitFirstFrame(frame);
  return { page, problems: () => page.problems(), frame };
}

// After a load: until the game has shown a frame; else what the page says.
export async function waitFirstFrame(page) {
  try {
    await page.waitFor(() => window.trullevippTestFrames?.length > 0, { timeout: 20000, polling: 10 });
  } catch (error) {
    const seen = await page
      .evaluate(() => ({ url: location.href.split("#")[0], status: document.getElementById("status")?.textContent, problems: window.trullevippTestProblems }))
      .catch((reason) => reason.message);
    throw new Error(`no frame of the game: ${error.message}; the page: ${JSON.stringify(seen)}`);
  }
}

export const frameCount = (page) => page.evaluate(() => window.trullevippTestFrames.length);
export const recordedFrames = (page) => page.evaluate(() => window.trullevippTestFrames);

// Waits until `count` more frames have reached the canvas: a press made
// before is then drawn, since the frame after it takes every waiting event.
// However slowly they come (WebKitGTK draws in software, far below 60 frames
// a second on a busy machine), as long as they come: it fails only when the
// game has shown no frame for 10 s.
export async function waitFrames(page, count) {
  const start = await frameCount(page);
  const stall = 10000;
  const seen = await page.waitFor(
    (until, stall) => {
      const frames = window.trullevippTestFrames;
      const idle = performance.now() - frames.at(-1).time;
      return (frames.length >= until || idle > stall) && { frames: frames.length, idle };
    },
    { timeout: 0, polling: 10 },
    start + count,
    stall,
  );
  if (seen.frames < start + count) {
    throw new Error(`no frame of the game for ${Math.round(seen.idle)} ms, after ${seen.frames - start} of the ${count} waited for`);
  }
}

// A box on the page, [left, top, width, height] or any part, must be
// `expected` to the engine's unit of layout.
export function assertBox(actual, expected, what) {
  const close = actual.length === expected.length && actual.every((value, i) => Math.abs(value - expected[i]) <= layoutUnit);
  assert.ok(close, `${what}: [${actual.join(", ")}], expected [${expected.join(", ")}] to ${layoutUnit.toFixed(4)} px`);
}

// Where game pixel (x, y) is drawn on the page, whatever the canvas's scale.
export async function pagePoint(page, x, y) {
  const box = await page.evaluate(() => {
    const rect = document.getElementById("canvas").getBoundingClientRect();
    return { left: rect.left, top: rect.top, width: rect.width, height: rect.height };
  });
  return { x: box.left + (x * box.width) / width, y: box.top + (y * box.height) / height };
}

// `times` presses of `button` at game pixel (x, y).
export async function press(page, x, y, button = "left", times = 1) {
  const at = await pagePoint(page, x, y);
  await page.click(at.x, at.y, button, times);
}

// The canvas as the player sees it, RGB, row by row. Read as a PNG, which is
// lossless and a tenth of the pixels' size: tens of milliseconds a read in
// every engine, where the pixels themselves take hundreds to come across.
export async function readCanvas(page) {
  const url = await page.evaluate(() => document.getElementById("canvas").toDataURL("image/png"));
  return pngRgb(Buffer.from(url.slice(url.indexOf(",") + 1), "base64"));
}

const composed = new Map();
const scratch = mkdtempSync(join(tmpdir(), "trullevipp-frames-"));
process.on("exit", () => rmSync(scratch, { recursive: true, force: true }));

// The frame the Linux build composes for these counters with the same font,
// by default in the browser's surface layout (BGR888); "rgb888" is the X11
// window's, whose text SDL blends with MMX, rounding differently.
export function expectedFrame(points, perClick, autoClick, layout = "bgr888") {
  const key = `${layout} ${points} ${perClick} ${autoClick}`;
  if (!composed.has(key)) {
    const file = join(scratch, `${layout}-${points}-${perClick}-${autoClick}.ppm`);
    execFileSync(process.env.TRULLEVIPP_COMPOSE_FRAME, [
      layout,
      process.env.TRULLEVIPP_WEB_FONT,
      file,
      String(points),
      String(perClick),
      String(autoClick),
    ]);
    const ppm = readFileSync(file);
    const header = `P6\n${width} ${height}\n255\n`;
    if (ppm.subarray(0, header.length).toString("latin1") !== header) {
      throw new Error(`unexpected header in ${file}`);
    }
    composed.set(key, ppm.subarray(header.length));
  }
  return composed.get(key);
}

// Empty when equal, else how many pixels differ and the first of them.
export function differences(actual, expected) {
  if (actual.length !== expected.length) {
    return `${actual.length / 3} pixels, expected ${expected.length / 3}`;
  }
  let count = 0;
  let first = "";
  for (let at = 0; at < actual.length; at += 3) {
    if (actual[at] !== expected[at] || actual[at + 1] !== expected[at + 1] || actual[at + 2] !== expected[at + 2]) {
      if (count === 0) {
        const pixel = at / 3;
        first = `first at (${pixel % width}, ${Math.floor(pixel / width)}): ` +
          `(${actual.subarray(at, at + 3).join(", ")}), expected (${expected.subarray(at, at + 3).join(", ")})`;
      }
      ++count;
    }
  }
  return count === 0 ? "" : `${count} pixels differ, ${first}`;
}

// The canvas, two frames on, must be the Linux build's frame for these counters.
export async function expectCounters(page, [points, perClick, autoClick]) {
  await waitFrames(page, 2);
  const found = differences(await readCanvas(page), expectedFrame(points, perClick, autoClick));
  if (found) {
    throw new Error(`canvas is not the frame for points ${points}, per click ${perClick}, auto ${autoClick}: ${found}`);
  }
}
