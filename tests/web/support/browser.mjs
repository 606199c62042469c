// Debian's Chromium, headless, through puppeteer-core: the system's browser,
// nothing downloaded. Each launch gets a fresh profile, removed afterwards.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import puppeteer from "puppeteer-core";

const quiet = [
  "--headless",
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

export async function launch(extraArgs = []) {
  const profile = mkdtempSync(join(tmpdir(), "trullevipp-chromium-"));
  const browser = await puppeteer.launch({
    executablePath: process.env.TRULLEVIPP_CHROMIUM || "/usr/bin/chromium",
    headless: true,
    userDataDir: profile,
    args: [...quiet, ...extraArgs],
  });
  return {
    browser,
    close: async () => {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}
