// A release of the web game as a host holds it: a copy of the built folder
// that a test may publish a changed release into, and what a page received
// of it, and what its service worker keeps.
import { execFileSync } from "node:child_process";
import { appendFileSync, cpSync, mkdtempSync, readFileSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const workerScript = join(dirname(fileURLToPath(import.meta.url)), "../../../scripts/web-service-worker.sh");

// A copy of the built folder, removed when the test process ends.
export function copyRelease() {
  const root = mkdtempSync(join(tmpdir(), "trullevipp-release-"));
  cpSync(process.env.TRULLEVIPP_WEB_BUILD, root, { recursive: true });
  process.on("exit", () => rmSync(root, { recursive: true, force: true }));
  return root;
}

// Publishes another release over the one in `root`, as a build of changed
// sources would: the page, the script and the WebAssembly differ (the script
// names the release in `window.trullevippTestRelease`, the WebAssembly gains
// a custom section), the game plays the same, and the service worker is
// written anew for the new files.
export function publishChangedRelease(root, name) {
  appendFileSync(join(root, "index.html"), `<!-- release ${name} -->\n`);
  appendFileSync(join(root, "trullevipp.js"), `\nwindow.trullevippTestRelease = ${JSON.stringify(name)};\n`);
  // A custom section: id 0, its size, the length of its name, the name.
  const section = Buffer.from(name, "latin1");
  appendFileSync(join(root, "trullevipp.wasm"), Buffer.from([0, section.length + 1, section.length, ...section]));
  execFileSync(workerScript, [root]);
}

// Every file of the release in `root` by name, as bytes.
export function releaseFiles(root) {
  return new Map(readdirSync(root).map((name) => [name, readFileSync(join(root, name))]));
}

// Records what a page receives from the host's folder at `base`: the name of
// each file and its bytes, whether from the host or the service worker.
export function recordResponses(page, base) {
  const received = [];
  page.on("response", (response) => {
    const url = new URL(response.url());
    if (response.status() === 200 && url.href.startsWith(base)) {
      const name = url.pathname.slice(new URL(base).pathname.length) || "index.html";
      received.push(response.buffer().then((body) => ({ name, body, fromWorker: response.fromServiceWorker() })));
    }
  });
  return () => Promise.all(received);
}

// Waits until the page's service worker is active and keeps one release
// only; resolves with the worker's scope and that release's cache name.
export async function keptRelease(page, { other } = {}) {
  const handle = await page.waitForFunction(
    async (older) => {
      const registration = await navigator.serviceWorker.getRegistration();
      const names = (await caches.keys()).filter((name) => name.startsWith("trullevipp "));
      if (registration?.active?.state !== "activated" || names.length !== 1 || names[0] === older) {
        return false;
      }
      return { scope: registration.scope, cache: names[0], controlled: navigator.serviceWorker.controller !== null };
    },
    { timeout: 30000, polling: 100 },
    other ?? null,
  );
  return handle.jsonValue();
}
