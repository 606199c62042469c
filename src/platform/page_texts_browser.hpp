#pragma once

#include "counter.hpp"
#include "spoken_news.hpp"

class App;

// Tells the page around the canvas what the window says: where each control
// is and what it shows, once, then the status panel's lines whenever they
// change, and the news for its screen readers. The page makes buttons and
// texts of them for screen readers and the keyboard. A frame that changed no
// counter and has no news due costs two comparisons, and nothing in the page.
class PageTexts {
public:
    // After the frame has been presented, so the page says what the canvas shows.
    void after_frame(const App& app);

private:
    bool controls_told = false;
    Counter points = 0;
    Counter per_click = 0; // never the game's, so the first frame is told
    Counter auto_click = 0;
    SpokenNews news;
};
