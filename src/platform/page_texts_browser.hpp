#pragma once

#include <optional>

#include "screen_reader_feed.hpp"

class App;

// Tells the page around the canvas what the window says, for its screen
// readers and the keyboard: once, where each button is, its name and the
// lines it shows, and the status panel's lines; then whatever the screen
// reader feed says changed, and the news. The page makes buttons and texts of
// them, and holds the keyboard focus itself. A frame that changed no counter
// and has no news due costs three comparisons, and nothing in the page.
class PageTexts {
public:
    // After the frame has been presented, so the page says what the canvas shows.
    void after_frame(const App& app);

private:
    std::optional<ScreenReaderFeed> feed;
};
