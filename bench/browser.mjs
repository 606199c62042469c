// The web build in Debian's headless Chromium. Prints "name value" lines:
// - cost.*: the page's own work per frame, idle on the browser's own
//   animation frames: every callback timed (cross-origin isolated, so the
//   clock reads microseconds), the CPU of all the browser's processes, the
//   time from navigation to the first frame;
// - <display>.*: frames per second and credits per minute on displays of
//   other rates, after buying the first automatic income; the frames' times
//   are the ones handed to the callbacks that drew them (the display's own
//   timeline), credits are counted where the points line changes;
// - file.<name>.* and files.*: the bytes of everything the page loaded, raw,
//   gzip and brotli (at their best, as a host that stores them compressed).
// Usage: node bench/browser.mjs DIST_DIR SECONDS
import { readFileSync, readdirSync } from "node:fs";
import { join } from "node:path";
import { brotliCompressSync, gzipSync } from "node:zlib";
import { launch } from "../tests/web/support/browser.mjs";
import { timerDisplay, vsyncTimeline } from "../tests/web/support/displays.mjs";
import { openGame, press } from "../tests/web/support/game.mjs";
import { copyRelease } from "../tests/web/support/release.mjs";
import { serve } from "../tests/web/support/server.mjs";

const [dist, secondsArg] = process.argv.slice(2);
if (!dist) {
  throw new Error("usage: node bench/browser.mjs DIST_DIR [SECONDS]");
}
const seconds = Number(secondsArg ?? 10);
// The release as the tests play it: its page runs the scripts given to it first.
process.env.TRULLEVIPP_WEB_BUILD = dist;
const release = copyRelease();
const ticksPerSecond = 100; // USER_HZ on Linux
const unlimited = ["--disable-frame-rate-limit", "--disable-gpu-vsync"];

const print = (name, value) => console.log(`${name} ${value}`);
const fixed = (value, digits = 2) => (Number.isFinite(value) ? value.toFixed(digits) : "-");

// CPU ticks of a process and all its descendants.
function treeTicks(root) {
  const parent = new Map();
  const ticks = new Map();
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) {
      continue;
    }
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      parent.set(Number(entry), Number(fields[1]));
      ticks.set(Number(entry), Number(fields[11]) + Number(fields[12]));
    } catch {
      // gone meanwhile
    }
  }
  let total = 0;
  for (const [pid, own] of ticks) {
    for (let at = pid; at > 1; at = parent.get(at) ?? 0) {
      if (at === root) {
        total += own;
        break;
      }
    }
  }
  return total;
}

const percentile = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.floor(p * (sorted.length - 1)))];
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Runs in the page after any played display: times every animation frame
// callback, and notes whether it drew a frame.
function timeCallbacks() {
  const costs = [];
  window.trullevippBenchCallbacks = costs;
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) =>
    request((time) => {
      const frames = window.trullevippTestFrames.length;
      const start = performance.now();
      callback(time);
      costs.push({ start, ms: performance.now() - start, drew: window.trullevippTestFrames.length > frames });
    });
}

// A page opened in a Chromium of its own; `measure` gets it and the CPU ticks
// of the browser's processes over `seconds`, after a second to settle.
// The files the pages asked for, by name in the folder.
const fetched = new Set();

async function withPage({ args = [], beforeLoad = [], hashPoints = true, isolated = false }, measure) {
  const server = await serve(release, { compress: true, isolated });
  const browser = await launch({ chromiumFlags: args });
  try {
    const { page } = await openGame(browser, server.url, { beforeLoad, hashPoints });
    const firstFrame = await page.evaluate(() => window.trullevippTestFrames[0].time);
    return await measure(page, firstFrame, async (prepare) => {
      await prepare?.();
      await sleep(1000);
      const { from, pageTime } = await page.evaluate(() => ({
        from: window.trullevippTestFrames.length,
        pageTime: performance.now(),
      }));
      const ticksBefore = treeTicks(browser.pid);
      const started = process.hrtime.bigint();
      await sleep(seconds * 1000);
      const cpu = treeTicks(browser.pid) - ticksBefore;
      const elapsed = Number(process.hrtime.bigint() - started) / 1e9;
      return { from, pageTime, cpuPercent: (100 * cpu) / ticksPerSecond / elapsed };
    });
  } finally {
    await browser.close();
    await server.close();
    server.sent.names.forEach((name) => fetched.add(name));
  }
}

// The page's own cost per frame on the browser's own animation frames.
await withPage({ beforeLoad: [timeCallbacks], hashPoints: false, isolated: true }, async (page, firstFrame, run) => {
  const { pageTime, cpuPercent } = await run();
  const { isolated, costs } = await page.evaluate(
    (from) => ({
      isolated: window.crossOriginIsolated,
      costs: window.trullevippBenchCallbacks
        .filter((callback) => callback.drew && callback.start >= from)
        .map((callback) => callback.ms),
    }),
    pageTime,
  );
  if (!isolated) {
    throw new Error("the page is not cross-origin isolated: its clock reads a tenth of a millisecond");
  }
  const sorted = [...costs].sort((a, b) => a - b);
  print("cost.frames", costs.length);
  print("cost.mean_ms", fixed(costs.reduce((sum, ms) => sum + ms, 0) / costs.length, 3));
  print("cost.median_ms", fixed(percentile(sorted, 0.5), 3));
  print("cost.p95_ms", fixed(percentile(sorted, 0.95), 3));
  print("cost.cpu_share_percent", fixed(cpuPercent, 1));
  print("cost.first_frame_ms", fixed(firstFrame, 1));
});

// Frames and credits on each display, the automatic income bought first.
const displays = [
  { mode: "own", beforeLoad: [] },
  { mode: "hz60", beforeLoad: [[vsyncTimeline, 60]] },
  { mode: "hz90", beforeLoad: [[vsyncTimeline, 90]] },
  { mode: "hz100", beforeLoad: [[vsyncTimeline, 100]] },
  { mode: "hz144", beforeLoad: [[vsyncTimeline, 144]] },
  { mode: "unlimited", args: unlimited, beforeLoad: [] },
  { mode: "timers7", beforeLoad: [[timerDisplay, 7]] },
];
for (const display of displays) {
  await withPage(display, async (page, firstFrame, run) => {
    const buy = async () => {
      for (let i = 0; i < 200; ++i) {
        await press(page, 400, 300);
      }
      await press(page, 720, 125); // +1 auto klick for 200 points
    };
    const { from, cpuPercent } = await run(buy);
    const { frames, turns } = await page.evaluate((from) => {
      const frames = window.trullevippTestFrames.slice(from).map(({ handed, points }) => ({ handed, points }));
      const served = window.trullevippTestDisplay?.served ?? [];
      return { frames, turns: served.filter((turn) => turn.time >= frames[0].handed) };
    }, from);
    const times = frames.map((frame) => frame.handed);
    const gaps = times.slice(1).map((time, i) => time - times[i]);
    const sorted = [...gaps].sort((a, b) => a - b);
    // With no presses, the points line changes only with the income.
    const credits = times.filter((time, i) => i > 0 && frames[i].points !== frames[i - 1].points);
    const say = (name, value) => print(`${display.mode}.${name}`, value);
    say("frames_per_second", fixed(((times.length - 1) * 1000) / (times.at(-1) - times[0])));
    say("credits_per_minute", fixed(((credits.length - 1) * 60000) / (credits.at(-1) - credits[0]), 1));
    say("credits", credits.length);
    say("gap_p1_ms", fixed(percentile(sorted, 0.01)));
    say("gap_median_ms", fixed(percentile(sorted, 0.5)));
    say("gap_p99_ms", fixed(percentile(sorted, 0.99)));
    say("gap_min_ms", fixed(sorted[0]));
    say("gap_max_ms", fixed(sorted.at(-1)));
    say("gaps_under_15_ms", gaps.filter((gap) => gap < 15).length);
    // How fast the played display really ran on the wall clock.
    const wall = turns.length > 1 ? turns.at(-1).wall - turns[0].wall : NaN;
    say("display_per_second", fixed(((turns.length - 1) * 1000) / wall, 1));
    say("cpu_share_percent", fixed(cpuPercent, 1));
    say("first_frame_ms", fixed(firstFrame, 1));
  });
}

// Everything the page loaded.
const totals = { raw: 0, gzip: 0, brotli: 0 };
for (const name of [...fetched].sort()) {
  const body = readFileSync(join(dist, name));
  const sizes = { raw: body.length, gzip: gzipSync(body, { level: 9 }).length, brotli: brotliCompressSync(body).length };
  for (const [kind, bytes] of Object.entries(sizes)) {
    print(`file.${name}.${kind}`, bytes);
    totals[kind] += bytes;
  }
}
for (const [kind, bytes] of Object.entries(totals)) {
  print(`files.${kind}`, bytes);
}
