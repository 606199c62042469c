#pragma once

#include <SDL_keyboard.h>

// What a key does while a screen reader runs: the keyboard focus moves round
// the buttons as in a toolkit's dialog, and presses the one it is on.
enum class ReaderKey { none, next, previous, press };

// Tab and the arrows down or right go on, Shift+Tab and the arrows up or left
// go back; Return, Enter and Space press.
ReaderKey reader_key(const SDL_Keysym& key);
