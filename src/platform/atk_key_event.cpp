/*
 * Fills ATK's key event struct from an X key event, settling the text first because the struct
 * then borrows its pointer and length.
 */
#include "platform/atk_key_event.hpp"

#include <X11/Xutil.h>
#include <glib.h>

#include <array>

AtkKeyEvent::AtkKeyEvent(XKeyEvent& key) {
    std::array<char, 8> latin1{};
    KeySym keysym = NoSymbol;
    const int length = XLookupString(&key, latin1.data(), static_cast<int>(latin1.size()), &keysym, nullptr);
    // XLookupString writes Latin-1, one byte a character, whose values are the
    // characters' own.
    const auto character = static_cast<gunichar>(static_cast<unsigned char>(latin1[0]));
    // Space and control characters fail this test: Ctrl+A yields byte 1, so the text becomes the
    // keysym's name, "a".
    if (length == 1 && g_unichar_isgraph(character) != FALSE) {
        std::array<gchar, 8> utf8{};
        text_.assign(utf8.data(), static_cast<std::size_t>(g_unichar_to_utf8(character, utf8.data())));
    } else if (const char* name = XKeysymToString(keysym); name != nullptr) {
        text_ = name;
    }
    event_.type = key.type == KeyPress ? ATK_KEY_EVENT_PRESS : ATK_KEY_EVENT_RELEASE;
    event_.state = key.state;
    event_.keyval = static_cast<guint>(keysym);
    // Counted in UTF-8 bytes, so "é" gives 2; a keysym without a name leaves 0.
    event_.length = static_cast<gint>(text_.size());
    event_.string = text_.data();
    event_.keycode = static_cast<guint16>(key.keycode);
    event_.timestamp = static_cast<guint32>(key.time);
}
