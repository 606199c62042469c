// The web build in a browser. Prints "name value" lines:
// - row.*, in the engine that TRULLEVIPP_BROWSER names (chromium, firefox or
//   webkit; support/browser.mjs): after buying the first automatic income,
//   `seconds` idle and `seconds` pressed ten times a second: frames a second
//   on the times handed to the callbacks, the engine's own animation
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
// - row.visits.*, in the engine that TRULLEVIPP_BROWSER names: first visits as
//   a player has them, each in a fresh context of a browser that has settled
//   after its start, to the page and to the floor page (FLOOR_DIR, bench/floor/
//   as built by bench/run.sh) in turn: from the navigation's start (in WebKit,
//   whose page clock starts only once its web process is up, from the
//   driver's request) to the end of the rendering update that paints the
//   first frame; the median and the range of each, and their ratio; and the
//   most that a visit took over the network: as brotli, which a host over
//   https gives every engine, and as this engine asked for it here (over
//   plain http WebKitGTK asks for gzip only).
// Usage: node bench/browser.mjs DIST_DIR SECONDS [row|displays|visits [FLOOR_DIR [VISITS]]]   (default row and displays)
import { cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { brotliCompressSync, gzipSync } from "node:zlib";
import { engine, launch, scriptRunner } from "../tests/web/support/browser.mjs";
import { timerDisplay, vsyncTimeline } from "../tests/web/support/displays.mjs";
import { openGame, pagePoint, press } from "../tests/web/support/game.mjs";
import { copyRelease } from "../tests/web/support/release.mjs";
import { serve } from "../tests/web/support/server.mjs";

const [dist, secondsArg, part, floorDir, visitsArg] = process.argv.slice(2);
if (!dist || ![undefined, "row", "displays", "visits"].includes(part) || (part === "visits" && !floorDir)) {
  throw new Error("usage: node bench/browser.mjs DIST_DIR [SECONDS] [row|displays|visits FLOOR_DIR [VISITS]]");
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

// The engine's row: after buying the first automatic income, the game idle
// and pressed ten times a second, `seconds` each.
async function measureRow() {
  const server = await serve(release, { compress: true, isolated: true });
  const browser = await launch();
  const say = (name, value) => print(`row.${name}`, value);
  try {
    const { page } = await openGame(browser, server.url);
    if (!(await page.evaluate(() => window.crossOriginIsolated))) {
      throw new Error("the page is not cross-origin isolated: its clock is coarse");
    }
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

    // Ten presses a second, each on its own time, whatever the last one took;
    // where to press is asked once, as a script run in the page through the
    // engine's automation is work a player's press does not bring.
    const target = await pagePoint(page, 400, 300);
    const pressFrom = await mark();
    const pressStart = performance.now();
    let presses = 0;
    while (presses < seconds * 10) {
      await sleep(pressStart + presses * 100 - performance.now());
      await page.click(target.x, target.y);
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
    // Idle, only the income changes the window: one put for each credit,
    // both counted over the same frames (the stretch's first has no frame
    // before it to differ from).
    const idlePuts = idle.frames.filter((frame, i) => i > 0 && frame.puts.length > 0).length;
    say("idle.puts_per_credit", fixed(idlePuts / credits.length));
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

// Runs in the page before its own scripts: notes, on the page's clock, the
// end of the rendering update that paints the first frame put on the canvas.
// A message posted in the animation frame callback that puts it is handled
// once that update is done.
function markFirstPaint() {
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    if (this.canvas.id === "canvas" && window.trullevippFirstPaint === undefined) {
      window.trullevippFirstPaint = null;
      const channel = new MessageChannel();
      channel.port1.onmessage = () => (window.trullevippFirstPaint = performance.now());
      channel.port2.postMessage(null);
    }
    return put.apply(this, args);
  };
}

// A folder served as the page's release is: its page runs the scripts given first.
function servedCopy(folder) {
  const root = mkdtempSync(join(tmpdir(), "trullevipp-floor-"));
  cpSync(folder, root, { recursive: true });
  process.on("exit", () => rmSync(root, { recursive: true, force: true }));
  const page = join(root, "index.html");
  writeFileSync(page, readFileSync(page, "utf8").replace('<meta charset="utf-8">\n', `<meta charset="utf-8">\n${scriptRunner}\n`));
  return root;
}

// First visits, the page's and the floor page's in turn, `count` of each.
async function measureVisits(count) {
  // No worker: each visit is a first one, in WebKit too, whose fresh
  // windows share the browser's storage. The page asks for it only after
  // its first frame.
  const pages = {
    game: await serve(release, { compress: true }),
    floor: await serve(servedCopy(floorDir), { compress: true }),
  };
  pages.game.answer = (name) => (name === "service-worker.js" ? { status: 404 } : undefined);
  const browser = await launch();
  const times = { game: [], floor: [] };
  // Bytes over the network as brotli, and as this engine asked for them.
  const wire = { game: [], floor: [] };
  const asAsked = { game: [], floor: [] };
  try {
    // Settled: the browser's own start-up work done before the first visit.
    const blank = await browser.newPage();
    await sleep(3000);
    await blank.close();
    for (let visit = 0; visit < count; ++visit) {
      for (const [name, server] of Object.entries(pages)) {
        const context = engine === "webkit" ? browser : await browser.isolated();
        const page = await context.newPage();
        const sentBefore = { ...server.sent };
        const asked = Date.now();
        await page.goto(server.url, [markFirstPaint]);
        const seen = await page.waitFor(
          () => typeof window.trullevippFirstPaint === "number" && [window.trullevippFirstPaint, performance.timeOrigin],
          { timeout: 20000, polling: 10 },
        );
        const [paint, origin] = seen;
        times[name].push(engine === "webkit" ? origin + paint - asked : paint);
        wire[name].push(server.sent.brotli - sentBefore.brotli);
        asAsked[name].push(server.sent.wire - sentBefore.wire);
        await page.close();
        if (context !== browser) {
          await context.close();
        }
        await sleep(500);
      }
    }
  } finally {
    await browser.close();
    await pages.game.close();
    await pages.floor.close();
  }
  const median = (values) => {
    const sorted = [...values].sort((a, b) => a - b);
    const middle = Math.floor(sorted.length / 2);
    return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
  };
  for (const [name, values] of Object.entries(times)) {
    print(`row.visits.${name}.median_ms`, fixed(median(values), 1));
    print(`row.visits.${name}.min_ms`, fixed(Math.min(...values), 1));
    print(`row.visits.${name}.max_ms`, fixed(Math.max(...values), 1));
    print(`row.visits.${name}.count`, values.length);
    print(`row.visits.${name}.kb`, fixed(Math.max(...wire[name]) / 1024, 1));
    print(`row.visits.${name}.as_asked_kb`, fixed(Math.max(...asAsked[name]) / 1024, 1));
  }
  print("row.visits.floor_ratio", fixed(median(times.game) / median(times.floor)));
}

if (part === "visits") {
  await measureVisits(Number(visitsArg ?? 7));
} else {
  if (part !== "displays") {
    await measureRow();
  }
  if (part !== "row") {
    await measureDisplays();
  }
}
