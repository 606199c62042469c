#pragma once

#include <string>

#include "startup_error.hpp"

// Adds SDL's (or SDL_ttf's) own explanation to a start-up failure.
StartupError sdl_failure(const std::string& what);
StartupError ttf_failure(const std::string& what);

// SDL's video and event subsystems, started for the lifetime of this object.
class SdlVideo {
public:
    SdlVideo();
    ~SdlVideo();
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;
};

// SDL_ttf's renderer. Every font must be closed before this goes.
class TtfLibrary {
public:
    TtfLibrary();
    ~TtfLibrary();
    TtfLibrary(const TtfLibrary&) = delete;
    TtfLibrary& operator=(const TtfLibrary&) = delete;
};
