// The release served on localhost and a browser of the engine under test to
// open it in, made before a file's tests and removed after them; the host must
// have been asked for nothing it lacks.
import assert from "node:assert/strict";
import { after, before } from "node:test";
import { launch } from "./browser.mjs";
import { testRelease } from "./release.mjs";
import { serve } from "./server.mjs";

// `browser: false`: the host alone, for tests that start browsers of their own.
export function servedPage({ browser = true, ...launchOptions } = {}) {
  const fixture = { browser: undefined, server: undefined, root: undefined };
  before(async () => {
    fixture.root = testRelease();
    fixture.server = await serve(fixture.root);
    fixture.browser = browser ? await launch(launchOptions) : undefined;
  });
  after(async () => {
    await fixture.browser?.close();
    await fixture.server?.close();
    assert.deepEqual(fixture.server?.refused ?? [], [], "what the host was asked for and does not have");
  });
  return fixture;
}
