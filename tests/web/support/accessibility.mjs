// What a screen reader is given of the game's page, as far as each engine's
// automation can read it:
// - Chromium: its accessibility tree itself (the DevTools protocol), as text
//   too: every button's computed name and state, every text;
// - Firefox: WebDriver BiDi's locator by computed role and name, which finds
//   the buttons as Firefox's accessibility names them; their states and the
//   texts of the paragraphs it calls "paragraph" are read from the page;
// - WebKit: WebDriver's computed role and label of each element; states and
//   texts read from the page likewise.
// Neither BiDi nor classic WebDriver reads a state (disabled, focused) or a
// text node as the engine's accessibility computes it: those are the page's.
import { engine } from "./browser.mjs";

const fromPage = () => ({
  buttons: [...document.querySelectorAll("#window-texts > button")].map((button) => ({
    disabled: button.getAttribute("aria-disabled") === "true",
    focused: document.activeElement === button,
  })),
  texts: [...document.querySelectorAll("#window-texts > p")].map((line) => line.textContent),
});

function chromiumView(tree) {
  const lines = [];
  const buttons = [];
  const texts = [];
  const walk = (node, depth) => {
    const states = ["disabled", "focused"].filter((state) => node[state]);
    lines.push(`${"  ".repeat(depth)}${node.role} ${JSON.stringify(node.name ?? "")}${states.map((s) => ` (${s})`).join("")}`);
    if (node.role === "button") {
      buttons.push({ role: "button", name: node.name, disabled: Boolean(node.disabled), focused: Boolean(node.focused) });
    } else if (node.role === "StaticText") {
      texts.push(node.name);
    }
    for (const child of node.children ?? []) {
      walk(child, depth + 1);
    }
  };
  walk(tree, 0);
  return { buttons, texts, text: lines.join("\n"), read: "Chromium's accessibility tree" };
}

// `names`: the buttons' names a test expects, which Firefox's locator is asked
// for one by one, since it finds by name and tells none.
export async function screenReaderView(page, names) {
  if (engine === "chromium") {
    return chromiumView(await page.native.accessibility.snapshot());
  }
  const seen = await page.evaluate(fromPage);
  if (engine === "firefox") {
    const buttons = seen.buttons.map((state) => ({ role: null, name: null, ...state }));
    for (const name of names) {
      const found = await page.native.$$(`::-p-aria([name=${JSON.stringify(name)}][role="button"])`);
      for (const element of found) {
        const index = await element.evaluate((button) => [...button.parentElement.children].filter((e) => e.tagName === "BUTTON").indexOf(button));
        Object.assign(buttons[index], { role: "button", name });
      }
    }
    const paragraphs = await page.native.$$('::-p-aria([role="paragraph"])');
    const texts = [];
    for (const paragraph of paragraphs) {
      texts.push(await paragraph.evaluate((element) => element.textContent));
    }
    return { buttons, texts, read: "Firefox's computed roles and names (WebDriver BiDi), states and texts from the page" };
  }
  const elements = await page.webdriver("POST", "/elements", { using: "css selector", value: "#window-texts > button, #window-texts > p" });
  const buttons = [];
  const texts = [];
  let button = 0;
  let line = 0;
  for (const element of elements) {
    const id = Object.values(element)[0];
    const role = await page.webdriver("GET", `/element/${id}/computedrole`);
    if (role === "button") {
      const name = await page.webdriver("GET", `/element/${id}/computedlabel`);
      buttons.push({ role, name, ...seen.buttons[button++] });
    } else if (role === "paragraph") {
      texts.push(seen.texts[line++]);
    }
  }
  return { buttons, texts, read: "WebKit's computed roles and labels (WebDriver), states and texts from the page" };
}
