// The game for a player who cannot see the canvas or has no mouse: the
// window's texts and its eight controls are in the page and in what a screen
// reader reads of it, the keyboard presses the controls exactly as a mouse
// would, the spoken news keeps to its rhythm, and nothing of it shows or
// stands in a mouse's way.
import assert from "node:assert/strict";
import { test } from "node:test";
import { screenReaderView } from "./support/accessibility.mjs";
import { engine } from "./support/browser.mjs";
import { expectCounters, height, openGame, pagePoint, press, readCanvas, waitFrames, width } from "./support/game.mjs";
import { screenshotRgb } from "./support/screenshot.mjs";
import { servedPage } from "./support/served_page.mjs";

const served = servedPage();

const target = { name: "klicka för poäng", rect: [368, 268, 64, 64] };
// The catalogue, top to bottom: [cost, + per klick, + auto klick].
const catalogue = [
  [50, 1, 0],
  [200, 0, 1],
  [500, 10, 0],
  [1000, 0, 5],
  [1000, 20, 0],
  [5000, 100, 0],
  [20000, 400, 50],
];
const upgrades = catalogue.map(([cost, perClick, autoClick], index) => ({
  cost,
  name: `kost: ${cost}, +${perClick} per klick, +${autoClick} auto klick`,
  rect: [640, 10 + 80 * index, 160, 70],
}));
const panelLines = ([points, perClick, autoClick]) => [`poäng: ${points}`, `per klick: ${perClick}`, `auto klick: ${autoClick}`];

// The canvas is the frame of these counters, and the page says what it shows:
// the panel's lines, and which upgrades the points do not reach.
async function expectWindow(page, counters) {
  await expectCounters(page, counters);
  const said = await page.evaluate(() => ({
    panel: [...document.querySelectorAll("#window-texts > p")].map((line) => line.textContent),
    buttons: [...document.querySelectorAll("#window-texts > button")].map((button) => ({
      name: button.getAttribute("aria-label"),
      lines: [...button.children].map((line) => line.textContent),
      disabled: button.getAttribute("aria-disabled") === "true",
    })),
  }));
  assert.deepEqual(said.panel, panelLines(counters), "the panel's lines");
  assert.deepEqual(
    said.buttons,
    [
      { name: target.name, lines: [], disabled: false },
      ...upgrades.map(({ name, cost }) => ({ name, lines: name.split(", "), disabled: counters[0] < cost })),
    ],
    "the buttons",
  );
}

const focusedName = (page) => page.evaluate(() => document.activeElement?.getAttribute("aria-label") ?? null);

async function keys(page, names, times = 1) {
  await page.keys(Array.from({ length: times }, () => names).flat());
}

// Every change of the spoken news, with its time.
function watchNews(page) {
  return page.evaluate(() => {
    window.trullevippTestNews = [];
    new MutationObserver(() => {
      window.trullevippTestNews.push({ time: performance.now(), text: document.getElementById("news").textContent });
    }).observe(document.getElementById("news"), { childList: true, characterData: true, subtree: true });
  });
}
const newsHeard = (page) => page.evaluate(() => window.trullevippTestNews);

test("with the keyboard alone: the tree holds every control and counter, and presses land as a mouse's", async (t) => {
  const { page, problems } = await openGame(served.browser, served.server.url);
  await watchNews(page);
  await expectWindow(page, [0, 1, 0]);
  const names = [target.name, ...upgrades.map(({ name }) => name)];
  const start = await screenReaderView(page, names);
  assert.deepEqual(
    start.buttons,
    names.map((name, index) => ({ role: "button", name, disabled: index > 0, focused: false })),
    `the eight buttons in reading order, the upgrades out of reach, in ${start.read}`,
  );
  for (const line of panelLines([0, 1, 0])) {
    assert.ok(start.texts.includes(line), `"${line}" is in ${start.read}`);
  }
  if (start.text) {
    assert.ok(!start.text.includes("canvas"), "the canvas is not read out on its own");
  }

  // [what, keys, how many times, the control then focused, counters after]
  const steps = [
    ["Tab to the target", ["Tab"], 1, target.name, [0, 1, 0]],
    ["Enter on it", ["Enter"], 30, target.name, [30, 1, 0]],
    ["Space on it", [" "], 30, target.name, [60, 1, 0]],
    ["Tab to the first upgrade, Space", ["Tab", " "], 1, upgrades[0].name, [10, 2, 0]],
    ["the same upgrade, now too dear", ["Enter"], 1, upgrades[0].name, [10, 2, 0]],
    ["Tab to the second, too dear", ["Tab", "Enter"], 1, upgrades[1].name, [10, 2, 0]],
    ["back to the target, Space", ["Shift+Tab", "Shift+Tab", " "], 1, target.name, [12, 2, 0]],
    ["more presses", ["Enter", " "], 4, target.name, [28, 2, 0]],
    // Three upgrades within reach, the third at exactly its cost: each
    // button says for itself whether the points reach it.
    ["presses up to the third upgrade's cost", ["Enter"], 236, target.name, [500, 2, 0]],
  ];
  for (const [what, names, times, focused, counters] of steps) {
    await keys(page, names, times);
    await expectWindow(page, counters).catch((error) => {
      throw new Error(`after ${what}: ${error.message}`);
    });
    assert.equal(await focusedName(page), focused, `after ${what}`);
  }

  const last = steps.at(-1).at(-1);
  const end = await screenReaderView(page, names);
  assert.deepEqual(
    end.buttons,
    names.map((name, index) => ({ role: "button", name, disabled: index > 0 && upgrades[index - 1].cost > last[0], focused: index === 0 })),
    `in ${end.read}`,
  );
  for (const line of panelLines(last)) {
    assert.ok(end.texts.includes(line), `"${line}" is in ${end.read}`);
  }
  t.diagnostic(`what a screen reader is given after the session, from ${end.read}:\n${end.text ?? JSON.stringify(end, null, 1)}`);

  // The news: the purchase and the points, never closer than two seconds
  // apart, the last of them the points as they stand.
  await page.waitFor((points) => window.trullevippTestNews.at(-1)?.text.endsWith(`poäng: ${points}`), { timeout: 10000, polling: 50 }, last[0]);
  const heard = await newsHeard(page);
  assert.ok(heard.some(({ text }) => /^köpt: per klick: 2, poäng: \d+$/.test(text)), JSON.stringify(heard));
  assert.ok(heard.some(({ text }) => /^poäng: [1-9]\d*$/.test(text)), "the points while pressing");
  for (let i = 1; i < heard.length; ++i) {
    assert.ok(heard[i].time - heard[i - 1].time >= 1995, `news ${i} came ${heard[i].time - heard[i - 1].time} ms after the one before`);
  }
  await new Promise((resolve) => setTimeout(resolve, 2500));
  assert.equal((await newsHeard(page)).length, heard.length, "nothing more to say while nothing changes");

  assert.deepEqual(await page.evaluate(() => [scrollX, scrollY]), [0, 0], "the page has not scrolled");
  assert.deepEqual(await problems(), [], "the console stays quiet");
  await page.close();
});

test("a button pressed from the keyboard lands at the control's centre on a canvas of any size", async () => {
  // [window, canvas width]: half size, a frame's three quarters, an odd size.
  const cases = [
    // WebKitGTK's window is never narrower than 447 px: half height instead.
    [{ width: 600, height: 300 }, 400],
    [{ width: 1000, height: 450 }, 600],
    [{ width: 517, height: 700 }, 517],
  ];
  for (const [viewport, canvasWidth] of cases) {
    const { page, problems } = await openGame(served.browser, served.server.url, { viewport });
    const shown = await page.evaluate(() => document.getElementById("canvas").getBoundingClientRect().width);
    assert.ok(Math.abs(shown - canvasWidth) < 0.1, `a canvas ${shown} wide`);
    const at = `in ${viewport.width}x${viewport.height}`;
    await keys(page, ["Tab"]);
    await keys(page, ["Enter"], 50);
    await expectWindow(page, [50, 1, 0]).catch((error) => {
      throw new Error(`${at}, after 50 presses on the target: ${error.message}`);
    });
    await keys(page, ["Tab", "Enter"]);
    await expectWindow(page, [0, 2, 0]).catch((error) => {
      throw new Error(`${at}, after buying the first upgrade: ${error.message}`);
    });
    assert.deepEqual(await problems(), [], at);
    await page.close();
  }
});

// The pointer moved to game pixel (x, y) and left there, `names` pressed on
// the keyboard, then a mouse button pressed where the pointer rests.
async function restPressAndClick(page, [x, y], names) {
  const point = await pagePoint(page, x, y);
  if (page.native) {
    await page.native.mouse.move(point.x, point.y);
    await page.keys(names);
    await page.native.mouse.down();
    await page.native.mouse.up();
    return;
  }
  // WebDriver forgets the pointer between two sets of actions: one set, a
  // tick each, the pointer waiting while the keys are pressed.
  const keyCodes = { Tab: "\uE004", Enter: "\uE007", Shift: "\uE008" };
  const keyActions = names.flatMap((name) => {
    const held = (name.includes("+") ? name.split("+") : [name]).map((key) => keyCodes[key] ?? key);
    return [...held.map((value) => ({ type: "keyDown", value })), ...held.reverse().map((value) => ({ type: "keyUp", value }))];
  });
  const pause = { type: "pause", duration: 0 };
  const actions = [
    {
      type: "pointer",
      id: "mouse",
      parameters: { pointerType: "mouse" },
      actions: [
        { type: "pointerMove", x: Math.floor(point.x), y: Math.floor(point.y), origin: "viewport", duration: 0 },
        ...keyActions.map(() => pause),
        { type: "pointerDown", button: 0 },
        { type: "pointerUp", button: 0 },
      ],
    },
    { type: "key", id: "keys", actions: [pause, ...keyActions, pause, pause] },
  ];
  await page.webdriver("POST", "/actions", { actions });
  await page.webdriver("DELETE", "/actions");
}

test("the mouse still presses where it rests after the keyboard pressed elsewhere", async () => {
  const { page, problems } = await openGame(served.browser, served.server.url);
  // [what, act, counters after]
  const steps = [
    ["resting on the target, Enter on the first upgrade, a click", () => restPressAndClick(page, [400, 300], ["Tab", "Tab", "Enter"]), [1, 1, 0]],
    ["resting on the background, Enter on the target, a click", () => restPressAndClick(page, [100, 500], ["Shift+Tab", "Enter"]), [2, 1, 0]],
    ["a mouse press on the target", () => press(page, 400, 300), [3, 1, 0]],
    ["a right press on the status panel", () => press(page, 20, 20, "right"), [3, 1, 0]],
  ];
  for (const [what, act, counters] of steps) {
    await act();
    await expectWindow(page, counters).catch((error) => {
      throw new Error(`after ${what}: ${error.message}`);
    });
  }
  assert.deepEqual(await problems(), [], "the console stays quiet");
  await page.close();
});

test("the buttons show nothing but a focus ring round the focused control", async (t) => {
  const { page, problems } = await openGame(served.browser, served.server.url, { viewport: { width: 800, height: 600 } });
  await expectWindow(page, [0, 1, 0]);
  const canvasBox = { x: 0, y: 0, width, height };
  // Where the screen differs from the canvas: [left, top, right, bottom], or null.
  const changed = async () => {
    const seen = await screenshotRgb(page, canvasBox);
    const canvas = await readCanvas(page);
    let box = null;
    for (let at = 0; at < canvas.length; at += 3) {
      if (seen[at] !== canvas[at] || seen[at + 1] !== canvas[at + 1] || seen[at + 2] !== canvas[at + 2]) {
        const x = (at / 3) % width;
        const y = Math.floor(at / 3 / width);
        box = box ? [Math.min(box[0], x), Math.min(box[1], y), Math.max(box[2], x), Math.max(box[3], y)] : [x, y, x, y];
      }
    }
    return box;
  };
  assert.equal(await changed(), null, "with nothing focused, the screen is the canvas");
  // [what, keys, the control's rect]
  const steps = [
    ["the target focused", ["Tab"], target.rect],
    ["the first upgrade focused", ["Tab"], upgrades[0].rect],
    ["the last upgrade focused", ["Tab", "Tab", "Tab", "Tab", "Tab", "Tab"], upgrades[6].rect],
  ];
  // WebKitGTK under WebDriver, on an Xvfb with no window manager, never
  // has its window active: the page never has the focus, so no element
  // matches :focus and no ring is drawn, though the keys move the focus.
  const pageFocused = await page.evaluate(() => document.hasFocus());
  if (engine === "webkit" && !pageFocused) {
    await keys(page, ["Tab"]);
    assert.deepEqual(
      await page.evaluate(() => [document.activeElement.getAttribute("aria-label"), document.hasFocus(), document.activeElement.matches(":focus")]),
      [target.name, false, false],
    );
    assert.equal(await changed(), null, "nothing shows of an unfocused page's focused button");
    t.diagnostic("WebKit: the window is never active under WebDriver here (document.hasFocus() false), so :focus matches nothing and no ring can be seen");
    await page.close();
    return;
  }
  for (const [what, names, [x, y, w, h]] of steps) {
    await keys(page, names);
    const box = await changed();
    assert.ok(box, `${what}: a ring is drawn`);
    // The ring lies round the control, a few pixels out, and not inside it.
    const [left, top, right, bottom] = box;
    const ring = 6;
    assert.ok(left >= x - ring && left < x && top >= y - ring && top < y, `${what}: ring at ${box}, control at ${[x, y, w, h]}`);
    assert.ok(right >= Math.min(x + w, width - 1) && right < x + w + ring, `${what}: ring at ${box}, control at ${[x, y, w, h]}`);
    assert.ok(bottom >= Math.min(y + h, height - 1) && bottom < y + h + ring, `${what}: ring at ${box}, control at ${[x, y, w, h]}`);
  }
  assert.deepEqual(await problems(), [], "the console stays quiet");
  await page.close();
});

test("the page is told of a change only when the counters change", async () => {
  const { page, problems } = await openGame(served.browser, served.server.url);
  // Each change the page makes to the window's texts, with the points and
  // automatic income lines then.
  await page.evaluate(() => {
    window.trullevippTestTold = [];
    const layer = document.getElementById("window-texts");
    new MutationObserver((records) => {
      const [points, , auto] = [...layer.querySelectorAll("p")].map((line) => line.textContent);
      window.trullevippTestTold.push({ records: records.length, points, auto });
    }).observe(layer, { childList: true, characterData: true, subtree: true, attributes: true });
  });
  const told = () => page.evaluate(() => window.trullevippTestTold);
  await waitFrames(page, 30);
  assert.deepEqual(await told(), [], "nothing in 30 frames of an idle game");

  // The first automatic income: 200 presses, then the second upgrade, which
  // leaves 0 points; then a credit of one point every 60th frame, so at
  // least three in the next 180 frames.
  await keys(page, ["Tab"]);
  await keys(page, ["Enter"], 200);
  await keys(page, ["Tab", "Tab", "Enter"]);
  await page.waitFor(() => document.querySelectorAll("#window-texts > p")[2].textContent === "auto klick: 1", { timeout: 10000, polling: 10 });
  await waitFrames(page, 180);
  const changes = await told();
  const income = changes.slice(changes.findIndex(({ auto }) => auto === "auto klick: 1")).map(({ points }) => points);
  // The purchase, then each credit told once, and nothing between them.
  assert.ok(income.length >= 4, `${income.length - 1} credits told in 180 frames: ${JSON.stringify(income)}`);
  assert.deepEqual(income, income.map((_, credit) => `poäng: ${credit}`), "what the page was told after the purchase");
  assert.deepEqual(await problems(), [], "the console stays quiet");
  await page.close();
});
