// Prints the texts a dialog box shows, one line per control: what a player
// reads in the game's message box. Finds the box by its title.
//   dialog_text.exe <title>
// Status 1 when no such box is up.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string utf8(const std::wstring& text) {
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string converted(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), converted.data(), size, nullptr,
                        nullptr);
    return converted;
}

std::wstring text_of(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

BOOL CALLBACK collect(HWND child, LPARAM lines) {
    const std::wstring text = text_of(child);
    if (!text.empty()) {
        // EnumChildWindows hands back the pointer it was given, as an LPARAM.
        reinterpret_cast<std::vector<std::wstring>*>(lines)->push_back(text); // NOLINT(performance-no-int-to-ptr)
    }
    return TRUE;
}

} // namespace

int wmain(int argc, wchar_t* argv[]) {
    if (argc != 2) {
        std::fputs("usage: dialog_text.exe <title>\n", stderr);
        return 2;
    }
    // #32770 is the class of every dialog box.
    const HWND box = FindWindowW(L"#32770", argv[1]);
    if (box == nullptr) {
        return 1;
    }
    std::vector<std::wstring> lines;
    EnumChildWindows(box, collect, reinterpret_cast<LPARAM>(&lines));
    for (const std::wstring& line : lines) {
        std::printf("%s\n", utf8(line).c_str());
    }
    return 0;
}
