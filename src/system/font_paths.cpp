/*
 * Supplies a fixed list of font files and picks from such a list the first one present on disk.
 * The list's order is the preference, so a plain face is reached only when the comic ones before
 * it are absent.
 */
#include "font_paths.hpp"

#include <filesystem>
#include <system_error>

std::vector<FontFace> usual_font_files() {
    return {
        {"C:/Windows/Fonts/comic.ttf", "Comic Sans MS"},
        {"/Library/Fonts/Comic Sans MS.ttf", "Comic Sans MS"},
        {"/System/Library/Fonts/Supplemental/Comic Sans MS.ttf", "Comic Sans MS"},
        {"/usr/share/fonts/opentype/comic-neue/ComicNeue-Regular.otf", "Comic Neue"},
        {"C:/Windows/Fonts/arial.ttf", "Arial"},
        {"C:/Windows/Fonts/segoeui.ttf", "Segoe UI"},
        {"/Library/Fonts/Arial.ttf", "Arial"},
        {"/System/Library/Fonts/Supplemental/Arial.ttf", "Arial"},
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "DejaVu Sans"},
    };
}

// Returns a copy of the face, or nullopt when no candidate is a regular file or the span is empty.
std::optional<FontFace> first_existing(std::span<const FontFace> candidates) {
    for (const FontFace& candidate : candidates) {
        // An unreadable folder on the way is the same as a missing file.
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate.file, error)) {
            return candidate;
        }
    }
    return std::nullopt;
}
