/*
 * Supplies both the input for a test and the picture to hold the result against. The push
 * functions put events on SDL's own queue for the program's event loop to fetch. game_frame lays
 * out boxes and text for given counters, compose paints that layout onto a plain surface, and
 * compare_pixels tells how another surface differs from it. SDL_ttf must be initialised before
 * compose, since nothing here does so.
 */
#include "sdl_test_support.hpp"

#include <SDL_ttf.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "expected_upgrades.hpp"

// The 1 makes setenv replace a value already in the environment. SDL reads the variable when its
// video subsystem starts, so this has to run before that.
void use_dummy_video_driver() { setenv("SDL_VIDEODRIVER", "dummy", 1); }

namespace {

// SDL_PushEvent returns 1 when the event is queued, 0 when a filter drops it and a negative number
// on error, so a filtered event throws as well.
void push(SDL_Event& event) {
    if (SDL_PushEvent(&event) != 1) {
        throw std::runtime_error(std::string("SDL_PushEvent: ") + SDL_GetError());
    }
}

void push_button(Uint32 type, int x, int y, Uint8 button) {
    SDL_Event event{};
    event.button.type = type;
    event.button.button = button;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    push(event);
}

} // namespace

void push_press(int x, int y, Uint8 button) { push_button(SDL_MOUSEBUTTONDOWN, x, y, button); }

void push_release(int x, int y, Uint8 button) { push_button(SDL_MOUSEBUTTONUP, x, y, button); }

void push_motion(int x, int y) {
    SDL_Event event{};
    event.motion.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    push(event);
}

void push_wheel(int dy) {
    SDL_Event event{};
    event.wheel.type = SDL_MOUSEWHEEL;
    event.wheel.y = dy;
    push(event);
}

void push_quit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    push(event);
}

ExpectedFrame game_frame(const std::string& points, const std::string& per_click, const std::string& auto_click) {
    const SDL_Color grey{100, 100, 100, 255};
    // Values follow the order of the struct's fields: background, boxes, small lines, large lines.
    // The first box is the 64 by 64 click target, centred in an 800 by 600 window: 368 + 32 = 400
    // and 268 + 32 = 300.
    ExpectedFrame frame{{200, 200, 200, 255}, {{{368, 268, 64, 64}, grey}}, {}, {}};
    for (const ExpectedUpgrade& upgrade : expected_upgrades) {
        const Rect& area = upgrade.area;
        frame.boxes.push_back({{area.x, area.y, area.w, area.h}, grey});
        int y = area.y;
        for (const std::string& line : upgrade.lines()) {
            frame.small_lines.push_back({line, area.x, y});
            y += 20;
        }
    }
    // A hex escape takes in as many hex digits as follow it; here the n ends it, so the two bytes
    // are the UTF-8 form of "ä".
    frame.large_lines = {{"po\xC3\xA4ng: " + points, 10, 10},
                         {"per klick: " + per_click, 10, 50},
                         {"auto klick: " + auto_click, 10, 90}};
    return frame;
}

namespace {

void blit_lines(SDL_Surface& target, const std::vector<TextLine>& lines, const std::string& font_file, int size) {
    const FontPtr font{TTF_OpenFont(font_file.c_str(), size)};
    if (!font) {
        throw std::runtime_error("cannot open " + font_file + ": " + TTF_GetError());
    }
    for (const TextLine& line : lines) {
        const SurfacePtr image{TTF_RenderUTF8_Blended(font.get(), line.text.c_str(), SDL_Color{0, 0, 0, 255})};
        if (!image) {
            throw std::runtime_error(std::string("cannot render: ") + TTF_GetError());
        }
        // SDL_BlitSurface takes only x and y from the destination rectangle, so the zero size
        // doesn't clip the text.
        SDL_Rect corner{line.x, line.y, 0, 0};
        SDL_BlitSurface(image.get(), nullptr, &target, &corner);
    }
}

} // namespace

SurfacePtr compose(const ExpectedFrame& frame, const std::string& font_file, Uint32 format) {
    SurfacePtr surface{SDL_CreateRGBSurfaceWithFormat(0, 800, 600, 32, format)};
    if (!surface) {
        throw std::runtime_error(std::string("SDL_CreateRGBSurfaceWithFormat: ") + SDL_GetError());
    }
    // SDL_FillRect wants a colour already packed in the surface's own format. The alpha in
    // SDL_Color is left out; SDL_MapRGB makes the pixel opaque.
    const auto map = [&](SDL_Color c) { return SDL_MapRGB(surface->format, c.r, c.g, c.b); };
    SDL_FillRect(surface.get(), nullptr, map(frame.background));
    for (const auto& box : frame.boxes) {
        SDL_FillRect(surface.get(), &box.rect, map(box.color));
    }
    // The status panel is drawn last, over anything below it.
    blit_lines(*surface, frame.small_lines, font_file, 20);
    blit_lines(*surface, frame.large_lines, font_file, 30);
    return surface;
}

SDL_Color pixel_at(const SDL_Surface& surface, int x, int y) {
    // Rows are pitch bytes apart, which can be more than width times pixel size because of
    // padding. The coordinates aren't checked, so callers keep them inside the surface.
    const auto* row = static_cast<const Uint8*>(surface.pixels) + static_cast<std::ptrdiff_t>(y) * surface.pitch;
    Uint32 value = 0;
    // A 24-bit format fills only three of the four bytes; the rest stay zero from the initialiser.
    SDL_memcpy(&value, row + static_cast<std::ptrdiff_t>(x) * surface.format->BytesPerPixel,
               surface.format->BytesPerPixel);
    SDL_Color color{0, 0, 0, 255};
    SDL_GetRGB(value, surface.format, &color.r, &color.g, &color.b);
    return color;
}

std::string compare_pixels(const SDL_Surface& actual, const SDL_Surface& expected) {
    // Equal sizes come first because the loops below use the same coordinates for both surfaces.
    if (actual.w != expected.w || actual.h != expected.h) {
        return "size " + std::to_string(actual.w) + "x" + std::to_string(actual.h) + ", expected " +
               std::to_string(expected.w) + "x" + std::to_string(expected.h);
    }
    int differing = 0;
    std::ostringstream first;
    for (int y = 0; y < actual.h; ++y) {
        for (int x = 0; x < actual.w; ++x) {
            const SDL_Color a = pixel_at(actual, x, y);
            const SDL_Color e = pixel_at(expected, x, y);
            // Colours are compared after decoding, so the two surfaces may have different pixel
            // formats. Alpha isn't compared.
            if (a.r != e.r || a.g != e.g || a.b != e.b) {
                if (differing == 0) {
                    // The int{} conversions print numbers; a Uint8 would be streamed as a
                    // character.
                    first << "first at (" << x << ", " << y << "): (" << int{a.r} << ", " << int{a.g} << ", "
                          << int{a.b} << "), expected (" << int{e.r} << ", " << int{e.g} << ", " << int{e.b} << ")";
                }
                ++differing;
            }
        }
    }
    return differing == 0 ? std::string{} : std::to_string(differing) + " pixels differ, " + first.str();
}
