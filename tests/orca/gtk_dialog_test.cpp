// Orca's desktop as the game's tests make it, tried with a GTK 3 dialog: when
// this fails, the fault is in the desktop (Orca, speech-dispatcher, the buses,
// the window manager), not in the game.
#include <string>

#include "orca/by_ear.hpp"

namespace {

TEST_F(ByEar, AGtkDialogIsSpokenAndTabAndFlatReviewWork) {
    desktop_.start_orca();
    start({"/usr/bin/python3", TRULLEVIPP_GTK_DIALOG});
    // Whether Orca also reads the dialog's text as it appears depends on
    // the order in which it takes the window's events; the focus it always
    // says.
    hear("Yes push button");
    type("Tab");
    hear("No push button");
    type("Shift+Tab", "ISO_Left_Tab");
    hear("Yes push button");
    // Flat review: the current line, the two buttons as they stand; the top
    // line, the question.
    type("KP_Up");
    const std::string line = hear("Yes");
    EXPECT_NE(line.find("No"), std::string::npos) << line;
    type("KP_Insert+KP_Home", "KP_Home");
    hear("Ready to play?");
}

} // namespace
