// When the game cannot run, the page says so in words, in place of the game.
import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import { servedPage } from "./support/served_page.mjs";

const served = servedPage();

// [what goes wrong, set-up of the page, what the page must say]
const cases = [
  ["a browser without WebAssembly", { beforeLoad: () => delete window.WebAssembly }, /saknar WebAssembly/],
  ["the script missing", { missing: "trullevipp.js" }, /trullevipp\.js kunde inte hämtas/],
  ["the WebAssembly missing", { missing: "trullevipp.wasm" }, /Spelet kan inte köras: det avbröts/],
  // The font travels inside the WebAssembly; with its bytes zeroed there the
  // game finds the file but no font in it, and says why as it starts. The
  // page pins the file it is served with, as a release built so would.
  ["a font of zeros", { fontZeroed: "trullevipp.wasm" }, /Spelet kan inte köras: no font: cannot open \/fonts\//],
];

// The file with the font's header and table directory zeroed, wherever they
// lie in it. Only the start is looked for: the optimiser may split the font's
// data where it holds long runs of zeros.
function withFontZeroed(file, body) {
  const start = readFileSync(process.env.TRULLEVIPP_WEB_FONT).subarray(0, 64);
  const at = body.indexOf(start);
  assert.ok(at >= 0, `${file} does not hold the font ${process.env.TRULLEVIPP_WEB_FONT}`);
  const zeroed = Buffer.from(body);
  zeroed.fill(0, at, at + start.length);
  return zeroed;
}

for (const [what, setup, message] of cases) {
  test(`the page explains ${what}`, async () => {
    // The host answers as the case has it, for this page and no other.
    served.server.answer = (name, body) => {
      if (name === setup.missing) {
        return { status: 404 };
      }
      if (name === setup.fontZeroed) {
        return { body: withFontZeroed(name, body) };
      }
      if (name === "index.html" && setup.fontZeroed) {
        const wasm = withFontZeroed(setup.fontZeroed, readFileSync(join(served.root, setup.fontZeroed)));
        const pin = createHash("sha256").update(wasm).digest("hex");
        const page = body.toString().replace(/(href="trullevipp\.wasm[^"]*"[^>]* data-sha256=")[^"]*"/, `$1${pin}"`);
        assert.ok(page.includes(pin), "the page pins the WebAssembly");
        return { body: Buffer.from(page) };
      }
      return undefined;
    };
    // Pages of their own: WebKit serves a file that an earlier page
    // preloaded, even one the host said not to store, from its memory.
    const browser = await served.browser.isolated();
    const page = await browser.newPage();
    try {
      await page.goto(served.server.url, setup.beforeLoad ? [setup.beforeLoad] : []);
      const text = await page.waitFor(() => {
        const status = document.getElementById("status");
        return status.className === "failed" && status.textContent;
      });
      assert.match(text, message);
      await page.close();
    } finally {
      served.server.answer = () => undefined;
      await browser.close();
    }
  });
}
