// The web build in a browser. Prints "name value" lines:
// - row.*, in the engine that TRULLEVIPP_BROWSER names (chromium, firefox or
//   webkit; support/browser.mjs): the first frame after navigation for a first
//   visit in a browser already running; then, after buying the first automatic
//   income, `seconds` idle and `seconds` pressed ten times a second: frames a
//   second on the times handed to the callbacks, the engine's own animation
//   frames a second, puts a second, credits a minute, and the page's own work
//   per frame idle, every callback timed (cross-origin isolated, so the clock
//   reads microseconds where the engine allows), and the CPU of all the
//   browser's processes;
// - <display>.*, in Chromium: frames per second and credits per minute on
//   displays of other rates, after buying the first automatic income; the
//   frames' times are the ones handed to the callbacks that drew them (the
//   display's own timeline), credits are counted where the points line changes;
// - file.<name>.* and files.*: the bytes of everything the pages loaded, raw,
//   gzip and brotli (at their best, as a host that stores them compressed).
// Usage: node bench/browser.mjs DIST_DIR SECONDS [row|displays]   (default both)
import { readFileSync, readdirSync } from "node:fs";
import { join } from "node:path";
import { brotliCompressSync, gzipSync } from "node:zlib";
import { engine, launch } from "../tests/web/support/browser.mjs";
import { timerDisplay, vsyncTimeline } from "../tests/web/support/displays.mjs";
import { openGame, press } from "../tests/web/support/game.mjs";
import { copyRelease } from "../tests/web/support/release.mjs";
import { serve } from "../tests/web/support/server.mjs";

const [dist, secondsArg, part] = process.argv.slice(2);
if (!dist || ![undefined, "row", "displays"].includes(part)) {
  throw new Error("usage: node bench/browser.mjs DIST_DIR [SECONDS] [row|displays]");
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
      const from = await page.evaluate(() => window.trullevippTestFrames.length);
      const ticksBefore = treeTicks(browser.pid);
      const started = process.hrtime.bigint();
      await sleep(seconds * 1000);
      const cpu = treeTicks(browser.pid) - ticksBefore;
      const elapsed = Number(process.hrtime.bigint() - started) / 1e9;
      return { from, cpuPercent: (100 * cpu) / ticksPerSecond / elapsed };
    });
  } finally {
    await browser.close();
    await server.close();
    server.sent.names.forEach((name) => fetched.add(name));
  }
}

// Frames over a stretch of the run: their rate on the times handed to the
// callbacks, beside the browser's own rate of animation frames.
function rates(frames, callbacks) {
  const perSecond = (times) => ((times.length - 1) * 1000) / (times.at(-1) - times[0]);
  return {
    frames_per_second: fixed(perSecond(frames.map((frame) => frame.handed))),
    animation_frames_per_second: fixed(perSecond(callbacks)),
    puts_per_second: fixed((frames.filter((frame) => frame.puts.length > 0).length * 1000) / (frames.at(-1).handed - frames[0].handed)),
  };
}

// The engine's row: the first frame of a first visit in a browser already
// running (a fresh profile, and the server lets nothing be cached); then,
// after buying the first automatic income, the game idle and pressed ten
// times a second, `seconds` each.
async function measureRow() {
  const server = await serve(release, { compress: true, isolated: true });
  const browser = await launch();
  const say = (name, value) => print(`row.${name}`, value);
  try {
    const { page } = await openGame(browser, server.url);
    if (!(await page.evaluate(() => window.crossOriginIsolated))) {
      throw new Error("the page is not cross-origin isolated: its clock is coarse");
    }
    say("first_frame_ms", fixed(await page.evaluate(() => window.trullevippTestFrames[0].time), 1));
    for (let i = 0; i < 200; ++i) {
      await press(page, 400, 300);
    }
    await press(page, 720, 125); // +1 auto klick for 200 points
    await sleep(1000);
    const mark = () => page.evaluate(() => [window.trullevippTestFrames.length, window.trullevippTestCallbacks.length]);
    const stretch = (from) =>
      page.evaluate(
        ([frames, callbacks]) => ({
          frames: window.trullevippTestFrames.slice(frames),
          callbacks: window.trullevippTestCallbacks.slice(callbacks),
        }),
        from,
      );

    const idleFrom = await mark();
    const ticksBefore = treeTicks(browser.pid);
    const started = process.hrtime.bigint();
    await sleep(seconds * 1000);
    const cpu = treeTicks(browser.pid) - ticksBefore;
    const elapsed = Number(process.hrtime.bigint() - started) / 1e9;
    const idle = await stretch(idleFrom);

    // Ten presses a second, each on its own time, whatever the last one took.
    const pressFrom = await mark();
    const pressStart = performance.now();
    let presses = 0;
    while (presses < seconds * 10) {
      await sleep(pressStart + presses * 100 - performance.now());
      await press(page, 400, 300);
      ++presses;
    }
    await sleep(100);
    const pressed = await stretch(pressFrom);

    for (const [name, { frames, callbacks }] of Object.entries({ idle, pressing: pressed })) {
      for (const [figure, value] of Object.entries(rates(frames, callbacks))) {
        say(`${name}.${figure}`, value);
      }
    }
    say("pressing.presses_per_second", fixed((presses * 1000) / (performance.now() - pressStart)));
    // Idle, the points line changes only with the income.
    const credits = idle.frames
      .filter((frame, i) => i > 0 && frame.points !== idle.frames[i - 1].points)
      .map((frame) => frame.handed);
    say("credits", credits.length);
    say("credits_per_minute", fixed(((credits.length - 1) * 60000) / (credits.at(-1) - credits[0]), 1));
    const costs = idle.frames.map((frame) => frame.ms);
    const sorted = [...costs].sort((a, b) => a - b);
    say("own.frames", costs.length);
    say("own.mean_ms", fixed(costs.reduce((sum, ms) => sum + ms, 0) / costs.length, 3));
    say("own.median_ms", fixed(percentile(sorted, 0.5), 3));
    say("own.p95_ms", fixed(percentile(sorted, 0.95), 3));
    // The clock's step, as the page sees it: the smallest nonzero difference.
    const steps = sorted.map((ms, i) => (i > 0 ? ms - sorted[i - 1] : 0)).filter((step) => step > 1e-9);
    say("own.clock_step_ms", fixed(Math.min(...steps, Infinity), 4));
    say("cpu_share_percent", fixed((100 * cpu) / ticksPerSecond / elapsed, 1));
  } finally {
    await browser.close();
    await server.close();
    server.sent.names.forEach((name) => fetched.add(name));
  }
}

// Chromium's frames and credits on each display, the automatic income bought
// first; then the bytes of every file the pages loaded.
async function measureDisplays() {
  if (engine !== "chromium") {
    throw new Error(`the displays are played in Chromium, not in ${engine}`);
  }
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
}

if (part !== "displays") {
  await measureRow();
}
if (part !== "row") {
  await measureDisplays();
}
