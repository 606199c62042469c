// Writes the frame that the Linux build composes for the given counters, as a
// binary PPM, so that the browser tests compare the page with the desktop's
// own pixels. Composed on a surface of the given layout: SDL blends text with
// MMX onto the desktop's RGB888 but in plain C onto the browser's BGR888, and
// the two round an antialiased edge's pixel differently by one level.
// Usage: trullevipp_compose_frame rgb888|bgr888 FONT_FILE OUT.ppm POINTS PER_CLICK AUTO_CLICK
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <span>
#include <stdexcept>
#include <string>

#include "sdl_test_support.hpp"

namespace {

void write_ppm(const SDL_Surface& frame, const std::string& file) {
    std::ofstream out(file, std::ios::binary);
    out << "P6\n" << frame.w << ' ' << frame.h << "\n255\n";
    for (int y = 0; y < frame.h; ++y) {
        for (int x = 0; x < frame.w; ++x) {
            const SDL_Color color = pixel_at(frame, x, y);
            out.put(static_cast<char>(color.r)).put(static_cast<char>(color.g)).put(static_cast<char>(color.b));
        }
    }
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + file);
    }
}

struct Ttf {
    Ttf() {
        if (TTF_Init() != 0) {
            throw std::runtime_error(std::string("TTF_Init: ") + TTF_GetError());
        }
    }
    ~Ttf() { TTF_Quit(); }
    Ttf(const Ttf&) = delete;
    Ttf& operator=(const Ttf&) = delete;
};

} // namespace

int main(int argc, char* argv[]) {
    const std::span<char*> args(argv, static_cast<std::size_t>(argc));
    const std::string layout = args.size() == 7 ? args[1] : "";
    if (layout != "rgb888" && layout != "bgr888") {
        std::cerr << "usage: trullevipp_compose_frame rgb888|bgr888 FONT_FILE OUT.ppm POINTS PER_CLICK AUTO_CLICK\n";
        return 2;
    }
    try {
        const Ttf ttf;
        const Uint32 format = layout == "rgb888" ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_BGR888;
        const SurfacePtr frame = compose(game_frame(args[4], args[5], args[6]), args[2], format);
        write_ppm(*frame, args[3]);
    } catch (const std::exception& error) {
        std::cerr << "trullevipp_compose_frame: " << error.what() << '\n';
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
