// What the browser shows of an area of the viewport, as the player sees it:
// RGB, row by row, one pixel per CSS pixel at the page's scale of 1. Through
// puppeteer where the engine has it, else WebDriver's screenshot of the
// viewport, cut to the area.
import { PNG } from "pngjs";

export async function screenshotRgb(page, { x, y, width, height }) {
  const encoded = page.native
    ? Buffer.from(await page.native.screenshot({ clip: { x, y, width, height }, type: "png" }))
    : Buffer.from(await page.webdriver("GET", "/screenshot"), "base64");
  return pngRgb(encoded, page.native ? { x: 0, y: 0, width, height } : { x, y, width, height });
}

// A PNG's pixels in an area, RGB, row by row; without one, the whole image.
export function pngRgb(encoded, area) {
  const png = PNG.sync.read(encoded);
  const { x: left, y: top, width, height } = area ?? { x: 0, y: 0, width: png.width, height: png.height };
  if (png.width < left + width || png.height < top + height) {
    throw new Error(`a PNG of ${png.width}x${png.height} holds no ${width}x${height} at (${left}, ${top})`);
  }
  const rgb = Buffer.alloc(width * height * 3);
  for (let row = 0; row < height; ++row) {
    for (let column = 0; column < width; ++column) {
      const from = ((top + row) * png.width + left + column) * 4;
      const to = (row * width + column) * 3;
      rgb[to] = png.data[from];
      rgb[to + 1] = png.data[from + 1];
      rgb[to + 2] = png.data[from + 2];
    }
  }
  return rgb;
}
