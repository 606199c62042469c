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
  // game finds no font in them, and says why as it starts. The page pins
  // the file it is served with, as a release built so would.
  ["a font of zeros", { fontZeroed: "trullevipp.wasm" }, /Spelet kan inte köras: no font: cannot open the built-in Comic Neue/],
];

// The file with the font's header and table directory zeroed, wherever they
// lie in it: an OpenType font with CFF outlines, cut down by the build, whose
// first table is its CFF. Only the start is zeroed: the optimiser may split
// the font's data where it holds long runs of zeros.
function withFontZeroed(file, body) {
  let at = -1;
  do {
    at = body.indexOf("OTTO", at + 1, "latin1");
  } while (at >= 0 && body.toString("latin1", at + 12, at + 16) !== "CFF ");
  assert.ok(at >= 0, `${file} holds no OpenType font with CFF outlines`);
  const zeroed = Buffer.from(body);
  zeroed.fill(0, at, at + 64);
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
