import { engine, launch } from "./support/browser.mjs";
import { openGame } from "./support/game.mjs";
import { testRelease } from "./support/release.mjs";
import { serve } from "./support/server.mjs";
const server = await serve(testRelease());
const browser = await launch();
try {
  const { page } = await openGame(browser, server.url, { viewport: { width: 800, height: 600 } });
  if (engine === "firefox") {
    for (const h of await page.native.$$('::-p-aria([role="paragraph"])')) console.log(await h.evaluate((e) => e.outerHTML.slice(0, 120)));
    for (const h of (await page.native.$$('::-p-aria([role="generic"])')).slice(0, 8)) console.log("g", await h.evaluate((e) => e.outerHTML.slice(0, 100)));
    for (const q of ['[role="paragraph"]', '[role="text"]', '[role="generic"]', '[role="StaticText"]', '[name="poäng: 0"]', '[role="text leaf"]', '[role="statictext"]']) {
      try { console.log(q, (await page.native.$$(`::-p-aria(${q})`)).length); } catch (e) { console.log(q, e.message.slice(0, 100)); }
    }
  } else {
    await page.keys(["Tab"]);
    await new Promise((r) => setTimeout(r, 300));
    console.log(await page.evaluate(() => [document.activeElement.outerHTML.slice(0, 80), document.activeElement.matches(":focus-visible"), document.activeElement.matches(":focus"), document.hasFocus(), getComputedStyle(document.activeElement).outlineStyle, getComputedStyle(document.activeElement).boxShadow]));
  }
} finally { await browser.close(); await server.close(); }
