// The browser a test plays the page in, whichever engine it is: Debian's
// Chromium (puppeteer-core over the DevTools protocol), Firefox ESR
// (puppeteer-core over WebDriver BiDi) or WebKitGTK's MiniBrowser (W3C
// WebDriver through Debian's WebKitWebDriver, on an Xvfb of its own). Nothing
// is downloaded; each launch has a fresh profile, removed at close.
//
//   engine                     "chromium", "firefox" or "webkit": $TRULLEVIPP_BROWSER, else chromium
//   layoutUnit                 the engine's unit of layout in CSS pixels, which a length may round to
//   launch({ scale, chromiumFlags, fileAccess }) -> browser: device pixels to a CSS pixel,
//     Chromium's own flags, whether a file: page may read the files beside it
//     browser.newPage({ width, height }) -> page, the viewport's size in CSS pixels
//     browser.touch            { offered, why }: whether the engine's automation presses like a finger
//     browser.fileAccess       { offered, why }: whether `fileAccess` could be had
//     browser.framedKeys       { offered, why }: whether keys reach a frame that has the focus
//     browser.pid              the browser's process, its helpers below it
//     browser.isolated({ scale }) -> browser: pages as in a browser of their own, with nothing
//                              of this one's (no worker, cache, storage or file kept in memory):
//                              a context of this browser's process in Chromium and Firefox, whose
//                              launch costs seconds, a launch like this one in WebKit; the same
//                              flags and file access, `scale` as given, else this one's
//     browser.close()
//   page.goto(url, scripts), page.reload(), page.close()
//     `scripts` run in the page before its own, at every load (reloads and
//     loads from a service worker too), each a function or [function, ...its
//     arguments]: withScripts() puts them in the address's fragment, which a
//     page from support/release.mjs runs first (WebDriver has no scripts
//     before a page's own, so every engine gets them the same way).
//   page.evaluate(fn, ...args) -> its value, awaited; page.waitFor(fn, options, ...args) -> the first truthy value
//     (options: timeout in ms, 0 for none, and polling in ms)
//   page.frame(urlPrefix)      a frame of the page: evaluate and waitFor there
//   page.click(x, y, button, times), page.tap(x, y), page.drag([x, y], [x, y]) (a finger),
//   page.wheel(x, y, deltaY), page.keys(names) (KeyboardEvent.key names, "Shift+Tab" with Shift held): at CSS pixels of the viewport
//   page.problems()            console errors and warnings, uncaught errors and rejections, failed loads:
//                              the page's own record, and what the engine's automation reports besides
//   page.responses(base)       null where the engine shows no responses (classic WebDriver), else
//                              a function that resolves with every response from `base` so far:
//                              [{ name, body }]
//   page.native                puppeteer's Page where there is one, for what only that engine offers
//   page.webdriver(method, path, body) WebDriver's command in the page's window, in WebKit only
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";

export const engine = process.env.TRULLEVIPP_BROWSER || "chromium";
if (!["chromium", "firefox", "webkit"].includes(engine)) {
  throw new Error(`TRULLEVIPP_BROWSER is "${engine}": chromium, firefox or webkit`);
}

// Chromium and WebKit lay out in 1/64 of a CSS pixel, Firefox in 1/60: a
// fraction of the viewport comes out a unit short there (calc(100vh * 4 / 3)
// of a 300 px viewport is 399.9833 px, 23999/60).
export const layoutUnit = engine === "firefox" ? 1 / 60 : 1 / 64;

// Runs first in every page: what goes wrong there is kept in the page, since
// classic WebDriver cannot read the console.
function catchProblems() {
  const problems = [];
  window.trullevippTestProblems = problems;
  for (const level of ["error", "warn"]) {
    const original = console[level];
    console[level] = function (...args) {
      problems.push(`console ${level}: ${args.join(" ")}`);
      return original.apply(this, args);
    };
  }
  window.addEventListener(
    "error",
    (event) =>
      problems.push(
        event.target === window ? `page error: ${event.message}` : `failed to load: ${event.target.src || event.target.href}`,
      ),
    true,
  );
  window.addEventListener("unhandledrejection", (event) => problems.push(`unhandled rejection: ${event.reason}`));
}

const fragmentKey = "trullevipp-test=";

// `url` with `scripts` to run before the page's own.
export function withScripts(url, scripts = []) {
  const list = [catchProblems, ...scripts].map((script) => {
    const [fn, ...args] = Array.isArray(script) ? script : [script];
    return [fn.toString(), args];
  });
  return `${url.split("#")[0]}#${fragmentKey}${encodeURIComponent(JSON.stringify(list))}`;
}

// What a release's page runs first to run them: support/release.mjs puts it in.
export const scriptRunner = `<script>
  // A test's scripts, from the address's fragment, before the page's own.
  (function () {
    var at = location.hash.indexOf(${JSON.stringify(fragmentKey)});
    if (at < 0) return;
    var scripts = JSON.parse(decodeURIComponent(location.hash.slice(at + ${fragmentKey.length})));
    for (var i = 0; i < scripts.length; ++i) (0, eval)("(" + scripts[i][0] + ")").apply(null, scripts[i][1]);
  })();
</script>`;

const harvest = () => {
  const found = window.trullevippTestProblems ?? [];
  window.trullevippTestProblems = [];
  return found;
};

export async function launch({ scale = 1, chromiumFlags = [], fileAccess = false } = {}) {
  return engine === "webkit" ? launchWebKit({ scale, fileAccess }) : launchPuppeteer({ scale, chromiumFlags, fileAccess });
}

// --- Chromium and Firefox, through puppeteer-core ---

async function launchPuppeteer({ scale, chromiumFlags, fileAccess }) {
  const profile = mkdtempSync(join(tmpdir(), `trullevipp-${engine}-`));
  const browser =
    engine === "chromium"
      ? await puppeteer.launch({
          executablePath: process.env.TRULLEVIPP_CHROMIUM || "/usr/bin/chromium",
          headless: true,
          userDataDir: profile,
          args: [
            "--headless",
            "--no-sandbox",
            "--disable-gpu",
            "--disable-quic",
            "--no-first-run",
            "--disable-background-networking",
            "--disable-component-update",
            "--disable-sync",
            ...(fileAccess ? ["--allow-file-access-from-files"] : []),
            ...chromiumFlags,
          ],
        })
      : await puppeteer.launch({
          browser: "firefox",
          executablePath: process.env.TRULLEVIPP_FIREFOX || "/usr/bin/firefox-esr",
          headless: true,
          userDataDir: profile,
          // A file may read the files beside it only where the origin of
          // file: URLs is the folder, not each file on its own.
          extraPrefsFirefox: fileAccess ? { "security.fileuri.strict_origin_policy": false } : {},
        });
  return puppeteerBrowser(browser, browser.defaultBrowserContext(), scale, async () => {
    await browser.close();
    // Firefox's last helper processes may still write to the profile for a
    // moment after the browser has closed, more so on a busy machine: the
    // removal tries again while the folder fills behind it.
    rmSync(profile, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
  });
}

// The pages of one of `browser`'s contexts, each at `scale`.
function puppeteerBrowser(browser, context, scale, close) {
  return {
    touch: { offered: true, why: "" },
    fileAccess: { offered: true, why: "" },
    framedKeys: { offered: true, why: "" },
    pid: browser.process().pid,
    newPage: async (viewport = { width: 1000, height: 700 }) => puppeteerPage(await context.newPage(), viewport, scale),
    isolated: async ({ scale: own = scale } = {}) => {
      const isolated = await browser.createBrowserContext();
      return puppeteerBrowser(browser, isolated, own, () => isolated.close());
    },
    close,
  };
}

async function puppeteerPage(page, { width, height }, scale) {
  await page.setViewport({ width, height, deviceScaleFactor: scale, hasTouch: true });
  const problems = [];
  page.on("console", (message) => {
    if (["error", "warn", "warning"].includes(message.type())) {
      problems.push(`console ${message.type()}: ${message.text()}`);
    }
  });
  page.on("pageerror", (error) => problems.push(`page error: ${error.message}`));
  page.on("requestfailed", (request) => problems.push(`request failed: ${request.url()}`));
  page.on("response", (response) => {
    if (response.status() >= 400) {
      problems.push(`HTTP ${response.status()}: ${response.url()}`);
    }
  });
  const frames = new Set([page.mainFrame()]);
  const inFrame = (frame) => ({
    evaluate: (fn, ...args) => frame.evaluate(fn, ...args),
    waitFor: async (fn, { timeout = 20000, polling = 20 } = {}, ...args) =>
      (await frame.waitForFunction(fn, { timeout, polling }, ...args)).jsonValue(),
  });
  const harvestAll = async () => {
    for (const frame of frames) {
      if (!frame.detached) {
        problems.push(...(await frame.evaluate(harvest).catch(() => [])));
      }
    }
  };
  return {
    native: page,
    ...inFrame(page.mainFrame()),
    goto: async (url, scripts) => {
      await harvestAll();
      await page.goto(withScripts(url, scripts));
    },
    reload: async () => {
      await harvestAll();
      await page.reload();
    },
    frame: async (prefix) => {
      const frame = await page.waitForFrame((frame) => frame.url().startsWith(prefix), { timeout: 20000 });
      frames.add(frame);
      return inFrame(frame);
    },
    click: async (x, y, button = "left", times = 1) => {
      for (let i = 0; i < times; ++i) {
        await page.mouse.click(x, y, { button });
      }
    },
    tap: (x, y) => page.touchscreen.tap(x, y),
    drag: async ([x0, y0], [x1, y1]) => {
      await page.touchscreen.touchStart(x0, y0);
      for (let step = 1; step <= 5; ++step) {
        await page.touchscreen.touchMove(x0 + ((x1 - x0) * step) / 5, y0 + ((y1 - y0) * step) / 5);
      }
      await page.touchscreen.touchEnd();
    },
    wheel: async (x, y, deltaY) => {
      await page.mouse.move(x, y);
      await page.mouse.wheel({ deltaY });
    },
    keys: async (names) => {
      for (const name of names) {
        const [modifier, key] = chord(name);
        if (modifier) {
          await page.keyboard.down(modifier);
        }
        await page.keyboard.press(key);
        if (modifier) {
          await page.keyboard.up(modifier);
        }
      }
    },
    problems: async () => {
      await harvestAll();
      return [...problems];
    },
    responses: (base) => {
      const received = [];
      page.on("response", (response) => {
        const url = new URL(response.url());
        if (response.status() === 200 && url.href.startsWith(base)) {
          const name = url.pathname.slice(new URL(base).pathname.length) || "index.html";
          received.push(response.buffer().then((body) => ({ name, body })));
        }
      });
      return () => Promise.all(received);
    },
    close: () => page.close(),
  };
}

// --- WebKit, through WebKitWebDriver ---

const freePort = () =>
  new Promise((resolve, reject) => {
    const server = createServer();
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });

// Spawns a program in a process group of its own, its output kept for a
// failure's message.
function start(command, args, options = {}) {
  const child = spawn(command, args, { detached: true, stdio: ["ignore", "pipe", "pipe"], ...options });
  child.output = "";
  child.stdout.on("data", (data) => (child.output += data));
  child.stderr.on("data", (data) => (child.output += data));
  child.stop = () => {
    try {
      process.kill(-child.pid, "SIGTERM");
    } catch {
      // gone already
    }
  };
  return child;
}

// An X server for MiniBrowser, from scripts/lib/on-xvfb.sh without a command: it
// prints the display, and holds the server while its standard input is open,
// so it goes with this process however it ends. The driver runs beside it,
// not under it, so that browser.pid's processes leave the server's out.
const onXvfb = fileURLToPath(new URL("../../../scripts/lib/on-xvfb.sh", import.meta.url));
async function startXvfb() {
  const xvfb = start(onXvfb, ["--screen", "1600x1200x24"], { stdio: ["pipe", "pipe", "pipe"] });
  const display = await new Promise((resolve, reject) => {
    let line = "";
    xvfb.stdout.on("data", (data) => {
      line += data;
      if (line.includes("\n")) {
        resolve(line.split(" ")[0]);
      }
    });
    xvfb.once("exit", () => reject(new Error(`Xvfb did not come up: ${xvfb.output}`)));
  });
  return { xvfb, display };
}

const keyCodes = {
  Tab: "\uE004",
  Enter: "\uE007",
  Shift: "\uE008",
  " ": "\uE00D",
  PageUp: "\uE00E",
  PageDown: "\uE00F",
  End: "\uE010",
  Home: "\uE011",
  ArrowLeft: "\uE012",
  ArrowUp: "\uE013",
  ArrowRight: "\uE014",
  ArrowDown: "\uE015",
};
const buttons = { left: 0, middle: 1, right: 2 };
// "Shift+Tab": the modifier held and the key; "Tab": no modifier.
const chord = (name) => (name.length > 1 && name.includes("+") ? name.split("+") : [null, name]);

async function launchWebKit({ scale, fileAccess }) {
  const { xvfb, display } = await startXvfb();
  const port = await freePort();
  const driver = start(process.env.TRULLEVIPP_WEBKIT_DRIVER || "/usr/bin/WebKitWebDriver", [`--port=${port}`], {
    // GTK's scale is the screen's: its pixels to a CSS pixel.
    env: { ...process.env, DISPLAY: display, GDK_SCALE: String(scale) },
  });
  // The server goes as the C++ harness's does: its script ends once its
  // standard input is closed.
  const stopAll = () => {
    driver.stop();
    xvfb.stdin.end();
  };
  const base = `http://127.0.0.1:${port}`;
  const send = async (method, path, body) => {
    const response = await fetch(base + path, {
      method,
      headers: { "Content-Type": "application/json" },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const { value } = await response.json();
    if (!response.ok) {
      // A session lost to a crash of MiniBrowser's web process says why, if
      // anywhere, in what the driver and MiniBrowser printed.
      const printed = value.error === "invalid session id" ? `; the driver printed: ${driver.output.slice(-4000)}` : "";
      throw new Error(`WebDriver ${method} ${path}: ${value.error}: ${value.message}${printed}`);
    }
    return value;
  };
  let session;
  try {
    for (let tries = 0; ; ++tries) {
      try {
        await send("GET", "/status");
        break;
      } catch (error) {
        if (tries === 100 || driver.exitCode !== null) {
          throw new Error(`WebKitWebDriver did not start: ${error.message} ${driver.output}`);
        }
        await new Promise((resolve) => setTimeout(resolve, 50));
      }
    }
    const browserOptions = {
      binary: process.env.TRULLEVIPP_MINIBROWSER || "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser",
      args: ["--automation"],
    };
    ({ sessionId: session } = await send("POST", "/session", {
      capabilities: { alwaysMatch: { "webkitgtk:browserOptions": browserOptions } },
    }));
  } catch (error) {
    stopAll();
    throw error;
  }
  const command = (method, path, body) => send(method, `/session/${session}${path}`, body);

  // One window is current at a time: each page makes its own current first.
  let current = await command("GET", "/window");
  let unused = current; // the first window, until a page takes it
  let open = 0;
  const use = async (handle) => {
    if (current !== handle) {
      await command("POST", "/window", { handle });
      current = handle;
    }
  };

  const run = async (fn, args) => {
    const script = `const done = arguments[arguments.length - 1];
      Promise.resolve().then(() => (${fn}).apply(null, ${JSON.stringify(args)})).then(
        (value) => done(value === undefined ? { undefined: true } : { value }),
        (error) => done({ error: String((error && error.stack) || error) }));`;
    const result = await command("POST", "/execute/async", { script, args: [] });
    if (result.error) {
      throw new Error(result.error);
    }
    return result.undefined ? undefined : result.value;
  };
  const waitFor = async (evaluate, fn, { timeout = 20000, polling = 20 } = {}, args) => {
    const until = timeout === 0 ? Infinity : Date.now() + timeout;
    for (;;) {
      const value = await evaluate(fn, args);
      if (value) {
        return value;
      }
      if (Date.now() > until) {
        throw new Error(`waited ${timeout} ms for ${fn.name || "a condition"}`);
      }
      await new Promise((resolve) => setTimeout(resolve, polling));
    }
  };

  const newPage = async ({ width, height } = { width: 1000, height: 700 }) => {
    let handle;
    if (unused) {
      handle = unused;
      unused = undefined;
    } else {
      // A window of its own: a tab behind another is hidden, its animation frames paused.
      ({ handle } = await command("POST", "/window/new", { type: "window" }));
    }
    ++open;
    await use(handle);
    // The window's rectangle is its outside: the viewport is what is left
    // of it once the browser's own bars are there.
    let size = { width, height };
    for (let tries = 0; ; ++tries) {
      await command("POST", "/window/rect", size);
      const inner = await run(() => [innerWidth, innerHeight], []);
      if (inner[0] === width && inner[1] === height) {
        break;
      }
      if (tries === 3) {
        throw new Error(`MiniBrowser's window gives a viewport of ${inner.join(" x ")}, not ${width} x ${height}`);
      }
      size = { width: size.width + width - inner[0], height: size.height + height - inner[1] };
    }
    const problems = [];
    const frames = [];
    const main = (fn, ...args) => use(handle).then(() => run(fn, args));
    const harvestAll = async () => {
      await use(handle);
      problems.push(...(await run(harvest, []).catch(() => [])));
      for (const frame of frames) {
        problems.push(...(await frame.evaluate(harvest).catch(() => [])));
      }
    };
    // Each action ends in the state it began (buttons and keys up), so no
    // release follows it: WebKit's releases a wheel by scrolling it back, a
    // wheel event of the opposite delta at (0, 0), and a wheel used again
    // scrolls by the difference from its last delta, so each turn of the
    // wheel is a new one.
    const act = async (actions) => {
      await use(handle);
      await command("POST", "/actions", { actions });
    };
    let wheels = 0;
    const pointer = (type, moves) => [{ type: "pointer", id: type, parameters: { pointerType: type }, actions: moves }];
    const at = (x, y) => ({ type: "pointerMove", x: Math.floor(x), y: Math.floor(y), origin: "viewport", duration: 0 });
    return {
      native: null,
      evaluate: main,
      waitFor: (fn, options, ...args) => waitFor((f, a) => main(f, ...a), fn, options, args),
      goto: async (url, scripts) => {
        await harvestAll();
        await command("POST", "/url", { url: withScripts(url, scripts) });
      },
      reload: async () => {
        await harvestAll();
        await command("POST", "/refresh", {});
      },
      frame: async (prefix) => {
        const find = (start) => [...document.querySelectorAll("iframe")].find((frame) => frame.src.startsWith(start));
        await waitFor((f, a) => main(f, ...a), find, {}, [prefix]);
        const evaluate = async (fn, ...args) => {
          const element = await main(find, prefix);
          await command("POST", "/frame", { id: element });
          try {
            return await run(fn, args);
          } finally {
            await command("POST", "/frame/parent", {});
          }
        };
        const frame = { evaluate, waitFor: (fn, options, ...args) => waitFor((f, a) => evaluate(f, ...a), fn, options, args) };
        frames.push(frame);
        return frame;
      },
      // The presses in one go: a round trip to the driver each would cost more than the press.
      click: (x, y, button = "left", times = 1) =>
        act(
          pointer("mouse", [
            at(x, y),
            ...Array.from({ length: times }, () => [
              { type: "pointerDown", button: buttons[button] },
              { type: "pointerUp", button: buttons[button] },
            ]).flat(),
          ]),
        ),
      tap: (x, y) => act(pointer("touch", [at(x, y), { type: "pointerDown", button: 0 }, { type: "pointerUp", button: 0 }])),
      drag: ([x0, y0], [x1, y1]) =>
        act(
          pointer("touch", [
            at(x0, y0),
            { type: "pointerDown", button: 0 },
            ...[1, 2, 3, 4, 5].map((step) => at(x0 + ((x1 - x0) * step) / 5, y0 + ((y1 - y0) * step) / 5)),
            { type: "pointerUp", button: 0 },
          ]),
        ),
      wheel: (x, y, deltaY) =>
        act([{ type: "wheel", id: `wheel ${++wheels}`, actions: [{ type: "scroll", x: Math.floor(x), y: Math.floor(y), deltaX: 0, deltaY, origin: "viewport" }] }]),
      keys: (names) =>
        act([
          {
            type: "key",
            id: "keys",
            actions: names.flatMap((name) => {
              const held = chord(name).filter(Boolean).map((key) => keyCodes[key] ?? key);
              return [...held.map((value) => ({ type: "keyDown", value })), ...held.reverse().map((value) => ({ type: "keyUp", value }))];
            }),
          },
        ]),
      problems: async () => {
        await harvestAll();
        return [...problems];
      },
      responses: () => null,
      // A command of the session's, in this page's window: for what only WebDriver offers.
      webdriver: async (method, path, body) => {
        await use(handle);
        return command(method, path, body);
      },
      close: async () => {
        await use(handle);
        if (--open > 0) {
          await command("DELETE", "/window");
          current = undefined;
          const [next] = await command("GET", "/window/handles");
          await use(next);
        } else {
          // The last window stays, or the session would end with it.
          await command("POST", "/url", { url: "about:blank" });
          unused = handle;
        }
      },
    };
  };

  return {
    touch: {
      offered: false,
      why: "WebKitGTK's WebDriver performs a pointer action of type touch as a mouse's: no touch events, pointerType mouse",
    },
    // MiniBrowser's settings (--allow-file-access-from-file-urls=true among
    // them) reach only the windows it opens itself, not those WebDriver asks
    // for, and WebDriver has no capability for them.
    // Seen here: with the game's frame focused (its document has the focus,
    // the host's active element is the frame), a key action, in the frame's
    // browsing context or the host's, scrolls the host and moves the focus there.
    framedKeys: {
      offered: false,
      why: "WebKitGTK's WebDriver sends a key action to the top page, which scrolls and takes the focus from the focused frame",
    },
    fileAccess: {
      offered: !fileAccess,
      why: "MiniBrowser's --allow-file-access-from-file-urls reaches only its own windows, not WebDriver's",
    },
    pid: driver.pid,
    newPage,
    isolated: ({ scale: own = scale } = {}) => launchWebKit({ scale: own, fileAccess }),
    close: async () => {
      await command("DELETE", "").catch(() => {});
      stopAll();
    },
  };
}
