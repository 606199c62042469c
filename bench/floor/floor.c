/* The floor of a first visit: the least an emscripten page can do to show a
   frame of the game's size. Its WebAssembly fills 800 x 600 pixels with the
   game's background once, at the first animation frame, and puts them on the
   canvas. bench/browser.mjs times it beside the game, served the same way. */
#include <emscripten.h>
#include <emscripten/html5.h>
#include <stdint.h>

enum { width = 800, height = 600 };
static uint32_t pixels[width * height];

static EM_BOOL draw(double time, void *data) {
    (void)time;
    (void)data;
    for (int at = 0; at < width * height; ++at) {
        pixels[at] = 0xffc8c8c8u;
    }
    EM_ASM({
        const canvas = document.getElementById("canvas");
        const image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, $0, $1 * $2 * 4), $1, $2);
        canvas.getContext("2d").putImageData(image, 0, 0);
    }, pixels, width, height);
    return EM_FALSE;
}

int main(void) {
    emscripten_request_animation_frame(draw, 0);
    return 0;
}
