// A release of the web game as a host holds it: a copy of the built folder
// that a test may publish a changed release into, and what a page received
// of it, and what its service worker keeps.
import { execFileSync } from "node:child_process";
import { appendFileSync, cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { scriptRunner } from "./browser.mjs";

const workerScript = join(dirname(fileURLToPath(import.meta.url)), "../../../scripts/web-service-worker.sh");

// A copy of the built folder, removed when the test process ends: the
// release as built, but that its page first runs the scripts a test gives it
// (support/browser.mjs), and its service worker is written for that page.
export function copyRelease() {
  const root = mkdtempSync(join(tmpdir(), "trullevipp-release-"));
  cpSync(process.env.TRULLEVIPP_WEB_BUILD, root, { recursive: true });
  process.on("exit", () => rmSync(root, { recursive: true, force: true }));
  const page = join(root, "index.html");
  const html = readFileSync(page, "utf8");
  const head = '<meta charset="utf-8">\n';
  if (!html.includes(head)) {
    throw new Error(`no ${head.trim()} in ${page}, after which the test's scripts would go`);
  }
  writeFileSync(page, html.replace(head, `${head}${scriptRunner}\n`));
  execFileSync(workerScript, [root]);
  return root;
}

// One such copy for a test process's tests that change nothing in it.
let shared;
export const testRelease = () => (shared ??= copyRelease());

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

// Runs in the page before its own scripts: notes which of the `names` that
// publishChangedRelease gives the WebAssembly the page compiled is of.
export function watchRelease(names) {
  const note = (result) => {
    // A module compiled before is instantiated to an instance alone.
    if (result instanceof WebAssembly.Instance) {
      return result;
    }
    const module = result instanceof WebAssembly.Module ? result : result.module;
    window.trullevippTestWasmRelease = names.find((name) => WebAssembly.Module.customSections(module, name).length > 0) ?? null;
    return result;
  };
  for (const name of ["instantiate", "instantiateStreaming", "compile", "compileStreaming"]) {
    const original = WebAssembly[name];
    if (original) {
      WebAssembly[name] = (...args) => original.apply(WebAssembly, args).then(note);
    }
  }
}

// Which release the page, its script and its WebAssembly are of, as the page
// has them (watchRelease ran in it first): a name, or undefined for the
// release that came before any publishChangedRelease.
export async function releaseRun(page) {
  const run = await page.evaluate(() => {
    const comments = document.createNodeIterator(document, NodeFilter.SHOW_COMMENT);
    let page = null;
    for (let node = comments.nextNode(); node; node = comments.nextNode()) {
      page = /^ release (\S+) $/.exec(node.data)?.[1] ?? page;
    }
    return { page, script: window.trullevippTestRelease ?? null, wasm: window.trullevippTestWasmRelease };
  });
  if (run.wasm === undefined) {
    throw new Error("the page compiled no WebAssembly that watchRelease saw");
  }
  return Object.fromEntries(Object.entries(run).map(([file, name]) => [file, name ?? undefined]));
}

// Every file of the release in `root` by name, as bytes.
export function releaseFiles(root) {
  return new Map(readdirSync(root).map((name) => [name, readFileSync(join(root, name))]));
}

// Waits until the page's service worker is active and keeps one release
// only; resolves with the worker's scope and that release's cache name.
export async function keptRelease(page, { other } = {}) {
  return page.waitFor(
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
}
