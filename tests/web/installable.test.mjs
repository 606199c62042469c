// The game as an app a player installs: Chromium's own installability check
// finds nothing to object to, its manifest parses without a word, names the
// folder it is served from, and its icons have the sizes it says, the
// maskable one with the motif where no mask cuts it away. Chromium's alone:
// the check is its DevTools protocol's.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { launch } from "./support/browser.mjs";
import { openGame } from "./support/game.mjs";
import { keptRelease, testRelease } from "./support/release.mjs";
import { serve } from "./support/server.mjs";

// Served below the host's root, so that a path that is not relative shows.
const fixture = {};
before(async () => {
  fixture.server = await serve(testRelease(), { base: "/games/trullevipp/" });
  fixture.browser = await launch();
});
after(async () => {
  await fixture.browser?.close();
  await fixture.server?.close();
});

test("Chromium finds the page installable, with the manifest it asks for", async () => {
  const { page, problems } = await openGame(fixture.browser, fixture.server.url);
  await keptRelease(page);
  const devtools = await page.native.createCDPSession();
  const { installabilityErrors } = await devtools.send("Page.getInstallabilityErrors");
  assert.deepEqual(installabilityErrors, [], "Chromium's installability errors");

  const manifest = await devtools.send("Page.getAppManifest");
  assert.equal(manifest.url, `${fixture.server.url}manifest.webmanifest`);
  assert.deepEqual(manifest.errors, [], "Chromium's complaints about the manifest");
  const data = JSON.parse(manifest.data);
  const resolved = (url) => new URL(url, manifest.url).href;
  assert.deepEqual(
    { name: data.name, short_name: data.short_name, lang: data.lang, display: data.display },
    { name: "Trullevipp", short_name: "Trullevipp", lang: "sv", display: "standalone" },
  );
  assert.match(data.description, /klickspel/);
  // The game's own background and the colour of its controls.
  assert.deepEqual([data.background_color, data.theme_color], ["#c8c8c8", "#646464"]);
  for (const field of ["start_url", "scope", "id"]) {
    assert.equal(resolved(data[field]), fixture.server.url, `${field} is the folder the game is served from`);
  }

  // Each icon as the browser decodes it: its size, and for the maskable one
  // whether a circle of 0.4 times the size around the centre holds every
  // pixel that is not the background, the motif among them.
  const icons = await page.evaluate(async (list) => {
    const found = [];
    for (const icon of list) {
      const response = await fetch(icon.src);
      const image = await createImageBitmap(await response.blob());
      const canvas = new OffscreenCanvas(image.width, image.height);
      const context = canvas.getContext("2d");
      context.drawImage(image, 0, 0);
      const rgba = context.getImageData(0, 0, image.width, image.height).data;
      let outsideNotBackground = 0;
      let motif = 0;
      const centre = image.width / 2;
      for (let y = 0; y < image.height; ++y) {
        for (let x = 0; x < image.width; ++x) {
          const at = (y * image.width + x) * 4;
          const pixel = [rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]].join(",");
          const inside = Math.hypot(x + 0.5 - centre, y + 0.5 - centre) <= 0.4 * image.width;
          if (!inside && pixel !== "200,200,200,255") {
            ++outsideNotBackground;
          }
          if (pixel === "100,100,100,255") {
            ++motif;
          }
        }
      }
      found.push({
        ...icon,
        type: response.headers.get("Content-Type"),
        size: `${image.width}x${image.height}`,
        outsideNotBackground,
        motif,
      });
    }
    return found;
  }, data.icons.map((icon) => ({ ...icon, src: resolved(icon.src) })));

  assert.deepEqual(icons.map((icon) => [icon.purpose, icon.sizes]).sort(), [
    ["any", "192x192"],
    ["any", "512x512"],
    ["maskable", "512x512"],
  ]);
  for (const icon of icons) {
    assert.equal(icon.size, icon.sizes, `${icon.src} is as large as the manifest says`);
    assert.equal(icon.type, "image/png");
    assert.ok(icon.motif > 0.1 * icon.size.split("x")[0] ** 2, `${icon.src} shows the dark square`);
    if (icon.purpose === "maskable") {
      assert.equal(icon.outsideNotBackground, 0, `${icon.src}: pixels a mask may cut away that are not background`);
    } else {
      assert.ok(icon.outsideNotBackground > 0, `${icon.src} keeps its own rounded shape`);
    }
  }
  assert.deepEqual(await problems(), [], "the console stays quiet");
  await page.close();
});
