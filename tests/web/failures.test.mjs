// When the game cannot run, the page says so in words, in place of the game.
import assert from "node:assert/strict";
import { test } from "node:test";
import { servedPage } from "./support/served_page.mjs";

const served = servedPage();

// [what goes wrong, set-up of the page, what the page must say]
const cases = [
  ["a browser without WebAssembly", { beforeLoad: () => delete window.WebAssembly }, /saknar WebAssembly/],
  ["the script missing", { missing: "trullevipp.js" }, /trullevipp\.js kunde inte hämtas/],
  ["the WebAssembly missing", { missing: "trullevipp.wasm" }, /Spelet kan inte köras: det avbröts/],
  // The game itself finds no font in the package and says why as it starts.
  ["a font package of zeros", { zeroed: "trullevipp.data" }, /Spelet kan inte köras: no font: cannot open \/fonts\//],
];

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
      } else if (file === setup.zeroed) {
        const size = Number((await fetch(request.url())).headers.get("content-length"));
        await request.respond({ status: 200, contentType: "application/octet-stream", body: Buffer.alloc(size) });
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
