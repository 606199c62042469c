// Font lookup through DirectWrite, Windows' own font registry: a family is
// found by its name, whatever its file is called, and the file's path comes
// from the loader that reads it.
#include <dwrite.h>
#include <windows.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "font_lookup.hpp"
#include "system/com_ptr.hpp"

namespace {

// Fills a COM out-parameter and hands it to its one owner; empty on failure.
template <typename T, typename Call> ComPtr<T> take(Call&& call) {
    T* raw = nullptr;
    if (FAILED(call(&raw))) {
        return nullptr;
    }
    return ComPtr<T>{raw};
}

// SDL_ttf opens files by UTF-8 paths on Windows.
std::string utf8(const std::wstring& text) {
    if (text.empty()) {
        return {};
    }
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string converted(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), converted.data(), size, nullptr,
                        nullptr);
    return converted;
}

// The path of a face that lives in a local file; empty for one that is not a
// file of its own (memory, a remote loader).
std::wstring local_path(IDWriteFontFile& file) {
    const void* key = nullptr;
    UINT32 key_size = 0;
    if (FAILED(file.GetReferenceKey(&key, &key_size))) {
        return {};
    }
    const auto loader = take<IDWriteFontFileLoader>([&](auto** out) { return file.GetLoader(out); });
    if (!loader) {
        return {};
    }
    const auto local = take<IDWriteLocalFontFileLoader>([&](auto** out) {
        return loader->QueryInterface(__uuidof(IDWriteLocalFontFileLoader), reinterpret_cast<void**>(out));
    });
    UINT32 length = 0;
    if (!local || FAILED(local->GetFilePathLengthFromKey(key, key_size, &length))) {
        return {};
    }
    std::wstring path(length + 1, L'\0');
    if (FAILED(local->GetFilePathFromKey(key, key_size, path.data(), length + 1))) {
        return {};
    }
    path.resize(length);
    return path;
}

// The regular face of the family, if the collection has the family.
std::optional<FontFace> regular_face(IDWriteFontCollection& collection, const std::wstring& family_name) {
    UINT32 index = 0;
    BOOL exists = FALSE;
    if (FAILED(collection.FindFamilyName(family_name.c_str(), &index, &exists)) || exists == FALSE) {
        return std::nullopt;
    }
    const auto family = take<IDWriteFontFamily>([&](auto** out) { return collection.GetFontFamily(index, out); });
    if (!family) {
        return std::nullopt;
    }
    const auto font = take<IDWriteFont>([&](auto** out) {
        return family->GetFirstMatchingFont(DWRITE_FONT_WEIGHT_NORMAL, DWRITE_FONT_STRETCH_NORMAL,
                                            DWRITE_FONT_STYLE_NORMAL, out);
    });
    const auto face = font ? take<IDWriteFontFace>([&](auto** out) { return font->CreateFontFace(out); }) : nullptr;
    UINT32 count = 0;
    if (!face || FAILED(face->GetFiles(&count, nullptr)) || count == 0) {
        return std::nullopt;
    }
    std::vector<IDWriteFontFile*> raw_files(count, nullptr);
    if (FAILED(face->GetFiles(&count, raw_files.data()))) {
        return std::nullopt;
    }
    const std::vector<ComPtr<IDWriteFontFile>> files(raw_files.begin(), raw_files.end());
    const std::wstring path = local_path(*files.front());
    if (path.empty()) {
        return std::nullopt;
    }
    return FontFace{utf8(path), utf8(family_name)};
}

// The face Windows sets its own dialogs in (Segoe UI on Windows 10 and 11):
// the system's plain sans-serif face.
std::wstring message_font_family() {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0) == FALSE) {
        return L"Segoe UI";
    }
    return metrics.lfMessageFont.lfFaceName;
}

} // namespace

std::optional<FontFace> find_game_font() {
    const auto factory = take<IDWriteFactory>([](auto** out) {
        return DWriteCreateFactory(DWRITE_FACTORY_TYPE_ISOLATED, __uuidof(IDWriteFactory),
                                   reinterpret_cast<IUnknown**>(out));
    });
    const auto collection =
        factory ? take<IDWriteFontCollection>([&](auto** out) { return factory->GetSystemFontCollection(out, FALSE); })
                : nullptr;
    if (!collection) {
        return std::nullopt;
    }
    const std::array<std::wstring, 3> families{L"Comic Sans MS", L"Comic Neue", message_font_family()};
    for (const std::wstring& family : families) {
        // cppcheck-suppress useStlAlgorithm ; the loop returns the face it found, which any_of would drop
        if (auto face = regular_face(*collection, family)) {
            return face;
        }
    }
    return std::nullopt;
}
