// The built page served on localhost and a Chromium to open it in, made before
// a file's tests and removed after them.
import { after, before } from "node:test";
import { launch } from "./browser.mjs";
import { serve } from "./server.mjs";

export function servedPage(chromiumFlags = []) {
  const fixture = { chromium: undefined, server: undefined };
  before(async () => {
    fixture.server = await serve(process.env.TRULLEVIPP_WEB_BUILD);
    fixture.chromium = await launch(chromiumFlags);
  });
  after(async () => {
    await fixture.chromium?.close();
    await fixture.server?.close();
  });
  return fixture;
}
