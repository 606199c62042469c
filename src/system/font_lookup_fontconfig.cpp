// Font lookup through fontconfig, the font registry of Linux desktops.
#include <fontconfig/fontconfig.h>

#include <array>
#include <memory>

#include "font_lookup.hpp"

namespace {

struct FcDeleter {
    void operator()(FcConfig* config) const { FcConfigDestroy(config); }
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using ConfigPtr = std::unique_ptr<FcConfig, FcDeleter>;
using PatternPtr = std::unique_ptr<FcPattern, FcDeleter>;

const FcChar8* fc_text(const char* text) { return reinterpret_cast<const FcChar8*>(text); }
const char* c_text(const FcChar8* text) { return reinterpret_cast<const char*>(text); }

// fontconfig always answers with its closest face, and an alias may answer
// for a family that is not installed; only a face of the family asked for
// counts. A generic name such as "sans-serif" is a request for any face.
bool has_family(const FcPattern& face, const char* family) {
    FcChar8* name = nullptr;
    for (int index = 0; FcPatternGetString(&face, FC_FAMILY, index, &name) == FcResultMatch; ++index) {
        if (FcStrCmpIgnoreCase(name, fc_text(family)) == 0) {
            return true;
        }
    }
    return false;
}

std::optional<FontFace> match_regular(FcConfig& config, const char* family, bool any_family) {
    const PatternPtr request{FcPatternCreate()};
    if (!request) {
        return std::nullopt;
    }
    FcPatternAddString(request.get(), FC_FAMILY, fc_text(family));
    FcPatternAddInteger(request.get(), FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(request.get(), FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(request.get(), FC_SCALABLE, FcTrue);
    FcConfigSubstitute(&config, request.get(), FcMatchPattern);
    FcDefaultSubstitute(request.get());

    FcResult result = FcResultNoMatch;
    const PatternPtr face{FcFontMatch(&config, request.get(), &result)};
    if (!face || result != FcResultMatch || (!any_family && !has_family(*face, family))) {
        return std::nullopt;
    }
    FcChar8* file = nullptr;
    FcChar8* face_family = nullptr;
    if (FcPatternGetString(face.get(), FC_FILE, 0, &file) != FcResultMatch ||
        FcPatternGetString(face.get(), FC_FAMILY, 0, &face_family) != FcResultMatch) {
        return std::nullopt;
    }
    return FontFace{c_text(file), c_text(face_family)};
}

} // namespace

std::optional<FontFace> find_game_font() {
    // A configuration of our own, so that everything fontconfig loads for the
    // lookup is released with it.
    const ConfigPtr config{FcInitLoadConfigAndFonts()};
    if (!config) {
        return std::nullopt;
    }
    struct Choice {
        const char* family;
        bool any_family;
    };
    constexpr std::array choices{
        Choice{"Comic Sans MS", false},
        Choice{"Comic Neue", false},
        Choice{"sans-serif", true},
    };
    for (const Choice& choice : choices) {
        // cppcheck-suppress useStlAlgorithm ; the loop returns the face it found, which any_of would drop
        if (auto face = match_regular(*config, choice.family, choice.any_family)) {
            return face;
        }
    }
    return std::nullopt;
}
