// What the browser shows of an area of the page, as the player sees it: RGB,
// row by row, one pixel per CSS pixel at the page's scale of 1.
import { PNG } from "pngjs";

export async function screenshotRgb(page, clip) {
  const png = PNG.sync.read(Buffer.from(await page.screenshot({ clip, type: "png" })));
  const rgb = Buffer.alloc(png.width * png.height * 3);
  for (let from = 0, to = 0; from < png.data.length; from += 4, to += 3) {
    rgb[to] = png.data[from];
    rgb[to + 1] = png.data[from + 1];
    rgb[to + 2] = png.data[from + 2];
  }
  return rgb;
}
