// A screen reader's side of the game's window, through MSAA as Windows screen
// readers read it: finds the window by its title and gets its client area's
// IAccessible from another process.
//   accessible_client.exe tree              one line per object, tab-separated:
//                                           child id, role, name, state, x,y,w,h
//   accessible_client.exe press <child> <n> its default action n times
//   accessible_client.exe events            the window's events, one line each:
//                                           event, child id, and a live region's or
//                                           a focused object's name; once "listening"
//                                           is printed, until ended
//   accessible_client.exe keys <key> <n>    the key n times through the keyboard's
//                                           input, to the window brought to the front
//   accessible_client.exe reader on|off     sets the flag that says a screen reader runs
// A key is tab, shift+tab, down, up, return or space.
// Status 1 when there is no such window, 3 when a call fails.
#include <windows.h>

#include <oleacc.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

constexpr wchar_t title[] = L"Trullevipp";

std::string utf8(const wchar_t* text, UINT length) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    std::string converted(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), converted.data(), size, nullptr, nullptr);
    return converted;
}

// One owner for each COM reference and string the client is handed.
struct Accessible {
    IAccessible* object = nullptr;
    Accessible() = default;
    Accessible(const Accessible&) = delete;
    Accessible& operator=(const Accessible&) = delete;
    ~Accessible() {
        if (object != nullptr) {
            object->Release();
        }
    }
};

struct Text {
    BSTR text = nullptr;
    Text() = default;
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;
    ~Text() { SysFreeString(text); }
    [[nodiscard]] std::string utf8() const { return ::utf8(text, SysStringLen(text)); }
};

struct EventHook {
    HWINEVENTHOOK hook;
    explicit EventHook(HWINEVENTHOOK set) : hook(set) {}
    EventHook(const EventHook&) = delete;
    EventHook& operator=(const EventHook&) = delete;
    ~EventHook() {
        if (hook != nullptr) {
            UnhookWinEvent(hook);
        }
    }
};

VARIANT child_variant(LONG id) {
    VARIANT child;
    VariantInit(&child);
    child.vt = VT_I4;
    child.lVal = id;
    return child;
}

const char* role_name(LONG role) {
    switch (role) {
    case ROLE_SYSTEM_CLIENT:
        return "client";
    case ROLE_SYSTEM_STATICTEXT:
        return "statictext";
    case ROLE_SYSTEM_PUSHBUTTON:
        return "pushbutton";
    default:
        return "other";
    }
}

std::string state_names(LONG state) {
    static constexpr struct {
        LONG flag;
        const char* name;
    } names[] = {{STATE_SYSTEM_UNAVAILABLE, "unavailable"}, {STATE_SYSTEM_FOCUSED, "focused"},
                 {STATE_SYSTEM_READONLY, "readonly"},       {STATE_SYSTEM_INVISIBLE, "invisible"},
                 {STATE_SYSTEM_OFFSCREEN, "offscreen"},     {STATE_SYSTEM_FOCUSABLE, "focusable"}};
    std::string text;
    for (const auto& [flag, name] : names) {
        if ((state & flag) != 0) {
            text += text.empty() ? "" : ",";
            text += name;
            state &= ~flag;
        }
    }
    if (state != 0) {
        char rest[16];
        std::snprintf(rest, sizeof rest, "0x%lx", static_cast<unsigned long>(state));
        text += text.empty() ? "" : ",";
        text += rest;
    }
    return text.empty() ? "normal" : text;
}

int failed(const char* call, HRESULT result) {
    std::printf("%s failed: 0x%08lx\n", call, static_cast<unsigned long>(result));
    return 3;
}

int print_tree(IAccessible& window) {
    LONG count = 0;
    if (const HRESULT result = window.get_accChildCount(&count); FAILED(result)) {
        return failed("get_accChildCount", result);
    }
    for (LONG id = CHILDID_SELF; id <= count; ++id) {
        const VARIANT child = child_variant(id);
        Text name;
        VARIANT role;
        VARIANT state;
        LONG x = 0;
        LONG y = 0;
        LONG w = 0;
        LONG h = 0;
        if (const HRESULT result = window.get_accName(child, &name.text); FAILED(result)) {
            return failed("get_accName", result);
        }
        if (const HRESULT result = window.get_accRole(child, &role); FAILED(result) || role.vt != VT_I4) {
            return failed("get_accRole", result);
        }
        if (const HRESULT result = window.get_accState(child, &state); FAILED(result) || state.vt != VT_I4) {
            return failed("get_accState", result);
        }
        if (const HRESULT result = window.accLocation(&x, &y, &w, &h, child); FAILED(result)) {
            return failed("accLocation", result);
        }
        std::printf("%ld\t%s\t%s\t%s\t%ld,%ld,%ld,%ld\n", id, role_name(role.lVal), name.utf8().c_str(),
                    state_names(state.lVal).c_str(), x, y, w, h);
    }
    return 0;
}

int press(IAccessible& window, LONG id, int times) {
    for (int i = 0; i < times; ++i) {
        if (const HRESULT result = window.accDoDefaultAction(child_variant(id)); result != S_OK) {
            return failed("accDoDefaultAction", result);
        }
    }
    Text action;
    if (const HRESULT result = window.get_accDefaultAction(child_variant(id), &action.text); FAILED(result)) {
        return failed("get_accDefaultAction", result);
    }
    std::printf("%s %d\n", action.utf8().c_str(), times);
    return 0;
}

// What a screen reader hears of: the client area's events, as they come.
struct Event {
    DWORD event;
    HWND window;
    LONG child;
};
HWND watched = nullptr;
std::vector<Event> arrived;

void CALLBACK on_event(HWINEVENTHOOK /*hook*/, DWORD event, HWND window, LONG object, LONG child, DWORD /*thread*/,
                       DWORD /*time*/) {
    if (window == watched && object == OBJID_CLIENT) {
        arrived.push_back({event, window, child});
    }
}

const char* event_name(DWORD event) {
    switch (event) {
    case EVENT_OBJECT_NAMECHANGE:
        return "namechange";
    case EVENT_OBJECT_STATECHANGE:
        return "statechange";
    case EVENT_OBJECT_LIVEREGIONCHANGED:
        return "liveregionchanged";
    case EVENT_SYSTEM_ALERT:
        return "alert";
    case EVENT_OBJECT_FOCUS:
        return "focus";
    default:
        return "other";
    }
}

// What the object an event names is called now.
std::string name_at(HWND window, LONG child_id) {
    IAccessible* object = nullptr;
    VARIANT child;
    if (FAILED(AccessibleObjectFromEvent(window, static_cast<DWORD>(OBJID_CLIENT), static_cast<DWORD>(child_id),
                                         &object, &child))) {
        return "?";
    }
    Accessible owner;
    owner.object = object;
    Text text;
    return SUCCEEDED(object->get_accName(child, &text.text)) ? text.utf8() : "?";
}

int print_events(HWND window) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    watched = window;
    // Out of context, as screen readers in a process of their own listen.
    const EventHook hook{SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, on_event, process, 0, WINEVENT_OUTOFCONTEXT)};
    if (hook.hook == nullptr) {
        return failed("SetWinEventHook", HRESULT_FROM_WIN32(GetLastError()));
    }
    std::printf("listening\n");
    std::fflush(stdout);
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&message);
        }
        // Read after the callback has returned, as it may be called again
        // while a call into the game waits.
        const std::vector<Event> events = std::move(arrived);
        arrived.clear();
        for (const Event& event : events) {
            // A screen reader reads a live region's new text and what took
            // the focus; the rest it reads when it needs to, as the tree does here.
            std::string name;
            if (event.event == EVENT_OBJECT_LIVEREGIONCHANGED || event.event == EVENT_OBJECT_FOCUS) {
                name = name_at(event.window, event.child);
            }
            std::printf("%s\t%ld\t%s\n", event_name(event.event), event.child, name.c_str());
            std::fflush(stdout);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT);
    }
}

// The virtual keys of a key by name, the modifier first; empty if unknown.
std::vector<WORD> virtual_keys(const wchar_t* name) {
    static constexpr struct {
        const wchar_t* name;
        WORD key;
        WORD modifier;
    } keys[] = {{L"tab", VK_TAB, 0}, {L"shift+tab", VK_TAB, VK_SHIFT}, {L"down", VK_DOWN, 0},
                {L"up", VK_UP, 0},   {L"return", VK_RETURN, 0},        {L"space", VK_SPACE, 0}};
    for (const auto& key : keys) {
        if (std::wcscmp(name, key.name) == 0) {
            return key.modifier != 0 ? std::vector<WORD>{key.modifier, key.key} : std::vector<WORD>{key.key};
        }
    }
    return {};
}

// Pressed and released as a keyboard does, in the order the window will take them.
bool type(const std::vector<WORD>& keys) {
    std::vector<INPUT> inputs;
    const auto add = [&](WORD key, DWORD flags) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
        // The arrows beside the keypad, not the keypad's own.
        const bool extended = key == VK_UP || key == VK_DOWN;
        input.ki.dwFlags = flags | (extended ? KEYEVENTF_EXTENDEDKEY : 0);
        inputs.push_back(input);
    };
    for (const WORD key : keys) {
        add(key, 0);
    }
    const std::vector<WORD> released(keys.rbegin(), keys.rend());
    for (const WORD key : released) {
        add(key, KEYEVENTF_KEYUP);
    }
    return SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size();
}

// The key `times` times, to the window brought to the front.
int send_keys(HWND window, const wchar_t* name, int times) {
    const std::vector<WORD> keys = virtual_keys(name);
    if (keys.empty()) {
        std::fputs("unknown key\n", stderr);
        return 2;
    }
    SetForegroundWindow(window);
    for (int i = 0; i < times; ++i) {
        if (!type(keys)) {
            return failed("SendInput", HRESULT_FROM_WIN32(GetLastError()));
        }
    }
    return 0;
}

// As NVDA and Narrator do while they run, kept in the user's settings.
int set_reader_flag(bool on) {
    if (SystemParametersInfoW(SPI_SETSCREENREADER, on ? TRUE : FALSE, nullptr, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE) ==
        FALSE) {
        return failed("SystemParametersInfo", HRESULT_FROM_WIN32(GetLastError()));
    }
    return 0;
}

} // namespace

int wmain(int argc, wchar_t* argv[]) {
    const bool tree = argc == 2 && std::wcscmp(argv[1], L"tree") == 0;
    const bool events = argc == 2 && std::wcscmp(argv[1], L"events") == 0;
    const bool pressing = argc == 4 && std::wcscmp(argv[1], L"press") == 0;
    const bool typing = argc == 4 && std::wcscmp(argv[1], L"keys") == 0;
    const bool reader = argc == 3 && std::wcscmp(argv[1], L"reader") == 0;
    if (!tree && !events && !pressing && !typing && !reader) {
        std::fputs("usage: accessible_client.exe tree | press <child> <times> | events | keys <key> <times> | "
                   "reader on|off\n",
                   stderr);
        return 2;
    }
    if (reader) {
        return set_reader_flag(std::wcscmp(argv[2], L"on") == 0);
    }
    const HWND window = FindWindowW(nullptr, title);
    if (window == nullptr) {
        return 1;
    }
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        return 3;
    }
    int status = 0;
    if (events) {
        status = print_events(window);
    } else if (typing) {
        status = send_keys(window, argv[2], static_cast<int>(std::wcstol(argv[3], nullptr, 10)));
    } else {
        Accessible client;
        if (const HRESULT result =
                AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                           reinterpret_cast<void**>(&client.object));
            FAILED(result) || client.object == nullptr) {
            status = failed("AccessibleObjectFromWindow", result);
        } else if (tree) {
            status = print_tree(*client.object);
        } else {
            status = press(*client.object, std::wcstol(argv[2], nullptr, 10),
                           static_cast<int>(std::wcstol(argv[3], nullptr, 10)));
        }
    }
    CoUninitialize();
    return status;
}
