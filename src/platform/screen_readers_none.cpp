// A system for which the game has no screen reader bridge.
#include "platform/screen_readers.hpp"

struct ScreenReaders::Bridge {};

ScreenReaders::ScreenReaders(const App& /*app*/) {}
ScreenReaders::~ScreenReaders() = default;
void ScreenReaders::serve() {}
void ScreenReaders::after_frame(std::chrono::steady_clock::time_point /*now*/) {}
