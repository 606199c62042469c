// When the game cannot run, the page says so in words, in place of the game.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { test } from "node:test";
import { servedPage } from "./support/served_page.mjs";

const served = servedPage();

// [what goes wrong, set-up of the page, what the page must say]
const cases = [
  ["a browser without WebAssembly", { beforeLoad: () => delete window.WebAssembly }, /saknar WebAssembly/],
  ["the script missing", { missing: "trullevipp.js" }, /trullevipp\.js kunde inte hämtas/],
  ["the WebAssembly missing", { missing: "trullevipp.wasm" }, /Spelet kan inte köras: det avbröts/],
  // The font travels inside the WebAssembly; with its bytes zeroed there the
  // game finds the file but no font in it, and says why as it starts.
  ["a font of zeros", { fontZeroed: "trullevipp.wasm" }, /Spelet kan inte köras: no font: cannot open \/fonts\//],
];

// The served file with the font's header and table directory zeroed,
// wherever they lie in it. Only the start is looked for: the optimiser may
// split the font's data where it holds long runs of zeros.
async function withFontZeroed(url) {
  const body = Buffer.from(await (await fetch(url)).arrayBuffer());
  const start = readFileSync(process.env.TRULLEVIPP_WEB_FONT).subarray(0, 64);
  const at = body.indexOf(start);
  assert.ok(at >= 0, `${url} does not hold the font ${process.env.TRULLEVIPP_WEB_FONT}`);
  body.fill(0, at, at + start.length);
  return body;
}

for (const [what, setup, message] of cases) {
  test(`the page explains ${what}`, async () => {
    const page = await served.chromium.browser.newPage();
    if (setup.beforeLoad) {
      await page.evaluateOnNewDocument(setup.beforeLoad);
    }
    await page.setRequestInterception(true);
    page.on("request", async (request) => {
      const file = new URL(request.url()).pathname.slice(1);
      if (file === setup.missing) {
        await request.respond({ status: 404, body: "" });
      } else if (file === setup.fontZeroed) {
        await request.respond({ status: 200, contentType: "application/wasm", body: await withFontZeroed(request.url()) });
      } else {
        await request.continue();
      }
    });
    await page.goto(served.server.url);
    await page.waitForFunction(() => document.getElementById("status").className === "failed", { timeout: 20000 });
    const text = await page.$eval("#status", (element) => element.textContent);
    assert.match(text, message);
    await page.close();
  });
}
