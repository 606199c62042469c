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
import { serve } from "../tests/web/support/server.mjs";

const [dist, secondsArg] = process.argv.slice(2);
if (!dist) {
  throw new Error("usage: node bench/browser.mjs DIST_DIR [SECONDS]");
}
const seconds = Number(secondsArg ?? 10);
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
  const server = await serve(dist, { compress: true, isolated });
  const chromium = await launch(args);
  try {
    const { page } = await openGame(chromium.browser, server.url, { beforeLoad, hashPoints });
    const firstFrame = await page.evaluate(() => window.trullevippTestFrames[0].time);
    return await measure(page, firstFrame, async (prepare) => {
      await prepare?.();
      await sleep(1000);
      const from = await page.evaluate(() => window.trullevippTestFrames.length);
      const ticksBefore = treeTicks(chromium.browser.process().pid);
      const started = process.hrtime.bigint();
      await sleep(seconds * 1000);
      const cpu = treeTicks(chromium.browser.process().pid) - ticksBefore;
      const elapsed = Number(process.hrtime.bigint() - started) / 1e9;
      return { from, cpuPercent: (100 * cpu) / ticksPerSecond / elapsed };
    });
  } finally {
    await chromium.close();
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

// One engine: the first frame of a first visit in a browser already running
// (a fresh profile, and the server lets nothing be cached); then, after buying
// the first automatic income, the game idle and pressed ten times a second,
// `seconds` each; the page cross-origin isolated, so that its clock reads
// microseconds (Chromium, Firefox) or what the engine allows.
async function measureEngine(engine) {
  const server = await serve(dist, { compress: true, isolated: true });
  const session = await engine.launch();
  const say = (name, value) => print(`${engine.name}.${name}`, value);
  try {
    const { page } = await openGame(session.browser, server.url);
    say("first_frame_ms", fixed(await page.evaluate(() => window.trullevippTestFrames[0].time), 1));
    for (let i = 0; i < 200; ++i) {
      await press(page, 400, 300);
    }
    await press(page, 720, 125); // +1 auto klick for 200 points
    await sleep(1000);
    const mark = () => page.evaluate(() => [window.trullevippTestFrames.length, window.trullevippTestCallbacks.length]);
    const stretch = async (from) =>
      page.evaluate(
        ([frames, callbacks]) => ({
          frames: window.trullevippTestFrames.slice(frames),
          callbacks: window.trullevippTestCallbacks.slice(callbacks),
        }),
        from,
      );

    // Idle.
    const idleFrom = await mark();
    const ticksBefore = treeTicks(session.pid);
    const started = process.hrtime.bigint();
    await sleep(seconds * 1000);
    const cpu = treeTicks(session.pid) - ticksBefore;
    const elapsed = Number(process.hrtime.bigint() - started) / 1e9;
    const idle = await stretch(idleFrom);
    // Pressed ten times a second, on a schedule of its own.
    const pressFrom = await mark();
    const pressStart = performance.now();
    let presses = 0;
    while (performance.now() - pressStart < seconds * 1000) {
      await sleep(pressStart + presses * 100 - performance.now());
      await press(page, 400, 300);
      ++presses;
    }
    const pressed = await stretch(pressFrom);
    const isolated = await page.evaluate(() => window.crossOriginIsolated);
    if (!isolated) {
      throw new Error(`${engine.name}: the page is not cross-origin isolated`);
    }

    for (const [name, value] of Object.entries(rates(idle.frames, idle.callbacks))) {
      say(`idle.${name}`, value);
    }
    for (const [name, value] of Object.entries(rates(pressed.frames, pressed.callbacks))) {
      say(`pressing.${name}`, value);
    }
    say("pressing.presses_per_second", fixed((presses * 1000) / (pressed.frames.at(-1).handed - pressed.frames[0].handed)));
    // Idle, the points line changes only with the income.
    const credits = idle.frames.filter((frame, i) => i > 0 && frame.points !== idle.frames[i - 1].points).map((frame) => frame.handed);
    say("credits_per_minute", fixed(((credits.length - 1) * 60000) / (credits.at(-1) - credits[0]), 1));
    const costs = idle.frames.map((frame) => frame.ms);
    const sorted = [...costs].sort((a, b) => a - b);
    say("own.frames", costs.length);
    say("own.mean_ms", fixed(costs.reduce((sum, ms) => sum + ms, 0) / costs.length, 3));
    say("own.median_ms", fixed(percentile(sorted, 0.5), 3));
    say("own.p95_ms", fixed(percentile(sorted, 0.95), 3));
    say("cpu_share_percent", fixed((100 * cpu) / ticksPerSecond / elapsed, 1));
    say("version", session.version.replace(/\s+/g, "_"));
  } finally {
    await session.close();
    await server.close();
    server.sent.names.forEach((name) => fetched.add(name));
  }
}

const engines = [
  {
    name: "chromium",
    launch: async () => {
      const chromium = await launch();
      return {
        ...chromium,
        pid: chromium.browser.process().pid,
        version: (await chromium.browser.version()).replace(/^[^/]*\//, ""),
      };
    },
  },
];
for (const engine of engines) {
  await measureEngine(engine);
}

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
