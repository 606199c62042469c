// The web build idle in Debian's headless Chromium: frames per second and
// frame gaps on the browser's own animation frames, with its frame rate limit
// and vsync off, and on a faster display (animation frames every 7 ms); the
// CPU of all the browser's processes; the first frame after navigation; the
// bytes fetched, compressed and not. Prints "mode.name value" lines.
// Usage: node bench/browser.mjs DIST_DIR SECONDS
import { readFileSync, readdirSync } from "node:fs";
import { launch } from "../tests/web/support/browser.mjs";
import { openGame } from "../tests/web/support/game.mjs";
import { serve } from "../tests/web/support/server.mjs";

const [dist, secondsArg] = process.argv.slice(2);
const seconds = Number(secondsArg ?? 10);
const ticksPerSecond = 100; // USER_HZ on Linux

function fastDisplay() {
  window.requestAnimationFrame = (callback) => setTimeout(() => callback(performance.now()), 7);
  window.cancelAnimationFrame = (id) => clearTimeout(id);
}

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

// Frame times: the display frame each frame belongs to, except on the played
// faster display, whose callbacks are timers outside the browser's frames.
async function measure(mode, extraArgs, beforeLoad, clock = "frame") {
  const server = await serve(dist, { compress: true });
  const chromium = await launch(extraArgs);
  const { page } = await openGame(chromium.browser, server.url, { beforeLoad });
  const firstFrame = await page.evaluate(() => window.trullevippTestFrames[0].time);
  await new Promise((resolve) => setTimeout(resolve, 1000)); // start-up settles
  const from = await page.evaluate(() => window.trullevippTestFrames.length);
  const ticksBefore = treeTicks(chromium.browser.process().pid);
  const started = process.hrtime.bigint();
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const ticksAfter = treeTicks(chromium.browser.process().pid);
  const elapsed = Number(process.hrtime.bigint() - started) / 1e9;
  const times = (await page.evaluate((key) => window.trullevippTestFrames.map((frame) => frame[key]), clock)).slice(
    from,
  );
  await chromium.close();
  await server.close();

  const gaps = times.slice(1).map((time, i) => time - times[i]);
  const sorted = [...gaps].sort((a, b) => a - b);
  const print = (name, value) => console.log(`${mode}.${name} ${value}`);
  print("frames_per_second", (((times.length - 1) * 1000) / (times.at(-1) - times[0])).toFixed(2));
  print("gap_p1_ms", percentile(sorted, 0.01).toFixed(2));
  print("gap_median_ms", percentile(sorted, 0.5).toFixed(2));
  print("gap_p99_ms", percentile(sorted, 0.99).toFixed(2));
  print("gap_min_ms", sorted[0].toFixed(2));
  print("gap_max_ms", sorted.at(-1).toFixed(2));
  print("gaps_under_15_ms", gaps.filter((gap) => gap < 15).length);
  print("cpu_share_percent", ((100 * (ticksAfter - ticksBefore)) / ticksPerSecond / elapsed).toFixed(1));
  print("first_frame_ms", firstFrame.toFixed(1));
  print("fetched_kb", (server.sent.files / 1024).toFixed(1));
  print("fetched_compressed_kb", (server.sent.wire / 1024).toFixed(1));
}

await measure("own", [], []);
await measure("unlimited", ["--disable-frame-rate-limit", "--disable-gpu-vsync"], []);
await measure("fast", [], [fastDisplay], "time");
