import { writeFileSync } from "node:fs";
import { launch } from "../tests/web/support/browser.mjs";
import { serve } from "../tests/web/support/server.mjs";
const server = await serve(process.argv[2], { compress: true });
server.answer = (name) => (name === "service-worker.js" ? { status: 404 } : undefined);
const browser = await launch();
await new Promise((r) => setTimeout(r, 3000));
for (let visit = 0; visit < 3; ++visit) {
  const context = await browser.isolated();
  const page = await context.newPage();
  const cdp = await page.native.createCDPSession();
  await cdp.send("Profiler.enable");
  await cdp.send("Profiler.setSamplingInterval", { interval: 100 });
  await cdp.send("Profiler.start");
  await page.goto(server.url);
  await page.waitFor(() => window.Module && window.Module.SDL2 && window.Module.SDL2.presented >= 1, { timeout: 20000, polling: 5 });
  const { profile } = await cdp.send("Profiler.stop");
  writeFileSync(`/tmp/trace/profile${visit}.json`, JSON.stringify(profile));
  await page.close();
  await context.close();
}
await browser.close();
await server.close();
