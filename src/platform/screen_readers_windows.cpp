// Windows: the window answers screen readers through MSAA. A screen reader
// asks the window for its client area (WM_GETOBJECT) and gets an IAccessible
// (platform/window_accessible.hpp); after each frame the bridge tells them
// what the feed found changed. While Windows says a screen reader runs, the
// keys move a focus round the buttons and press the focused one. Until one
// asks, a frame costs the bridge the feed's few comparisons.
#include "platform/screen_readers.hpp"

#include <SDL.h>
#include <SDL_syswm.h>

#include <commctrl.h>
#include <oleacc.h>
#include <windows.h>

#include <memory>
#include <optional>

#include "app.hpp"
#include "platform/window_accessible.hpp"
#include "queued_press.hpp"
#include "reader_keys.hpp"
#include "screen_reader_feed.hpp"
#include "system/com_ptr.hpp"

namespace {

// UI Automation's LiveSetting, as Dynamic Annotation sets it on an MSAA
// element; MinGW's headers lack both. Dynamic Annotation's own ids are here
// too: MinGW's libraries define them twice over, or not at all.
constexpr GUID live_setting_property{0xc12bcd8e, 0x2a8e, 0x4950, {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
constexpr LONG live_setting_polite = 1;
constexpr CLSID property_services_class{0xb5f8350b, 0x0548, 0x48b1, {0xa6, 0xee, 0x88, 0xbd, 0x00, 0xb4, 0xa5, 0xe7}};
constexpr IID property_services_interface{0x6e26e776, 0x04f0, 0x495d, {0x80, 0xe4, 0x33, 0x30, 0x35, 0x2e, 0x31, 0x69}};

std::wstring utf16(const std::string& text) {
    if (text.empty()) {
        return {};
    }
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring converted(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), converted.data(), size);
    return converted;
}

// The thread's place in COM, which cross-process calls need: a
// single-threaded apartment, so that they come in on this thread while SDL
// pumps the window's messages.
class ComApartment {
public:
    ComApartment() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComApartment() {
        if (SUCCEEDED(result_)) {
            CoUninitialize();
        }
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    // False when the thread is already in the multithreaded one.
    [[nodiscard]] bool joined() const { return SUCCEEDED(result_); }

private:
    HRESULT result_;
};

// The window's own IAccessible, cut off from its children before they go.
struct Disconnect {
    void operator()(WindowAccessible* accessible) const {
        accessible->disconnect();
        accessible->Release();
    }
};

// The news label marked polite for UI Automation's clients (Narrator, and
// what reads MSAA through it), for as long as this lasts. Windows keeps such
// marks for the window until they are taken off.
class LiveRegionMark {
public:
    explicit LiveRegionMark(HWND window) : window_(window) {
        IAccPropServices* raw = nullptr;
        if (FAILED(CoCreateInstance(property_services_class, nullptr, CLSCTX_INPROC_SERVER, property_services_interface,
                                    reinterpret_cast<void**>(&raw)))) {
            return;
        }
        ComPtr<IAccPropServices> services{raw};
        VARIANT polite;
        VariantInit(&polite);
        polite.vt = VT_I4;
        polite.lVal = live_setting_polite;
        if (SUCCEEDED(services->SetHwndProp(window_, static_cast<DWORD>(OBJID_CLIENT),
                                            static_cast<DWORD>(news_child_id), live_setting_property, polite))) {
            services_ = std::move(services);
        }
    }
    ~LiveRegionMark() {
        if (services_) {
            MSAAPROPID property = live_setting_property;
            services_->ClearHwndProps(window_, static_cast<DWORD>(OBJID_CLIENT), static_cast<DWORD>(news_child_id),
                                      &property, 1);
        }
    }
    LiveRegionMark(const LiveRegionMark&) = delete;
    LiveRegionMark& operator=(const LiveRegionMark&) = delete;

private:
    HWND window_;
    ComPtr<IAccPropServices> services_; // only while the mark is set
};

// Every message but a screen reader's question goes on to SDL's window
// procedure, as long as this lasts.
class WindowHook {
public:
    WindowHook(HWND window, SUBCLASSPROC procedure, DWORD_PTR data)
        : window_(window), procedure_(procedure), set_(SetWindowSubclass(window, procedure, 0, data) != FALSE) {}
    ~WindowHook() {
        if (set_) {
            RemoveWindowSubclass(window_, procedure_, 0);
        }
    }
    WindowHook(const WindowHook&) = delete;
    WindowHook& operator=(const WindowHook&) = delete;
    [[nodiscard]] bool set() const { return set_; }

private:
    HWND window_;
    SUBCLASSPROC procedure_;
    bool set_;
};

// SDL's events shown to `watch` as they are queued, for as long as this lasts.
class EventWatch {
public:
    EventWatch(SDL_EventFilter watch, void* data) : watch_(watch), data_(data) { SDL_AddEventWatch(watch_, data_); }
    ~EventWatch() { SDL_DelEventWatch(watch_, data_); }
    EventWatch(const EventWatch&) = delete;
    EventWatch& operator=(const EventWatch&) = delete;

private:
    SDL_EventFilter watch_;
    void* data_;
};

// NVDA and Narrator set this flag while they run, and tell every window when
// it changes.
bool screen_reader_runs() {
    BOOL runs = FALSE;
    return SystemParametersInfoW(SPI_GETSCREENREADER, 0, &runs, 0) != FALSE && runs != FALSE;
}

HWND window_handle(SDL_Window& window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(&window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WINDOWS) {
        return nullptr;
    }
    return info.info.win.window;
}

} // namespace

struct ScreenReaders::Bridge {
    Bridge(const App& game, HWND handle)
        : app(game),
          window(handle),
          feed(game.game, game.click, game.upgrades),
          reader_runs(screen_reader_runs()),
          keys(&on_event, this),
          hook(handle, &on_message, reinterpret_cast<DWORD_PTR>(this)) {}

    // A screen reader asks for the window's client area: offered from now on.
    IAccessible* asked() {
        if (!accessible) {
            const ReadableWindow& shown = feed.shown();
            for (std::size_t i = 0; i < shown.size(); ++i) {
                children[i] = {shown[i].role, utf16(shown[i].name), shown[i].area, shown[i].enabled};
            }
            AccessibleChild& news_label = children.back();
            // Where the panel it tells of shows.
            news_label.area = {shown[0].area.x, shown[0].area.y, shown[0].area.w,
                               shown[2].area.y + shown[2].area.h - shown[0].area.y};
            // It may have come after the window's activation: told again.
            children[feed.focus()].focused = feed.active();
            feed.tell_again();
            accessible.reset(new WindowAccessible(window, SDL_GetWindowID(app.window.get()), children));
            live_region.emplace(window);
        }
        return accessible.get();
    }

    void after_frame(SpokenNews::Clock::time_point now) {
        const bool has_focus = (SDL_GetWindowFlags(app.window.get()) & SDL_WINDOW_INPUT_FOCUS) != 0;
        const ScreenReaderNews news = feed.update(app.game, has_focus, now);
        if (accessible) {
            tell(news);
        }
    }

    void tell(const ScreenReaderNews& news) {
        const ReadableWindow& shown = feed.shown();
        for (const std::size_t i : news.renamed) {
            children[i].name = utf16(shown[i].name);
            notify(EVENT_OBJECT_NAMECHANGE, i);
        }
        for (const std::size_t i : news.enabled_changed) {
            children[i].enabled = shown[i].enabled;
            notify(EVENT_OBJECT_STATECHANGE, i);
        }
        if (news.focus_left) {
            children[*news.focus_left].focused = false;
        }
        if (news.focused) {
            children[*news.focused].focused = true;
            notify(EVENT_OBJECT_FOCUS, *news.focused);
        }
        if (news.said) {
            children.back().name = utf16(*news.said);
            notify(EVENT_OBJECT_LIVEREGIONCHANGED, children.size() - 1);
        }
    }

    void notify(DWORD event, std::size_t child) const {
        NotifyWinEvent(event, window, OBJID_CLIENT, static_cast<LONG>(child + 1));
    }

    // While a screen reader runs, the keys move the focus and press what it
    // is on; the game's own rules drop every key either way.
    void key(const SDL_Keysym& pressed) {
        if (!reader_runs) {
            return;
        }
        if (const auto area = feed.act(reader_key(pressed))) {
            queue_press(SDL_GetWindowID(app.window.get()), area->x + area->w / 2, area->y + area->h / 2);
        }
    }

    static int SDLCALL on_event(void* data, SDL_Event* event) {
        if (event->type == SDL_KEYDOWN) {
            static_cast<Bridge*>(data)->key(event->key.keysym);
        }
        return 1;
    }

    static LRESULT CALLBACK on_message(HWND handle, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR /*id*/,
                                       DWORD_PTR data) {
        // SetWindowSubclass hands back the pointer it was given.
        auto* bridge = reinterpret_cast<Bridge*>(data); // NOLINT(performance-no-int-to-ptr)
        // Only the low 32 bits carry the object id, whatever a 64-bit sender put above them.
        if (message == WM_GETOBJECT && static_cast<DWORD>(lparam) == static_cast<DWORD>(OBJID_CLIENT)) {
            return LresultFromObject(__uuidof(IAccessible), wparam, bridge->asked());
        }
        if (message == WM_SETTINGCHANGE && wparam == SPI_SETSCREENREADER) {
            bridge->reader_runs = screen_reader_runs();
        }
        return DefSubclassProc(handle, message, wparam, lparam);
    }

    // Made in this order and released in reverse: the hook and the key watch
    // go first, so that no question or key comes in while the rest goes.
    const App& app;
    HWND window;
    ComApartment apartment;
    ScreenReaderFeed feed;
    OfferedChildren children;                                 // as offered, the news label last
    std::unique_ptr<WindowAccessible, Disconnect> accessible; // once a screen reader asked
    std::optional<LiveRegionMark> live_region;
    bool reader_runs;
    EventWatch keys;
    WindowHook hook;
};

ScreenReaders::ScreenReaders(const App& app) {
    HWND window = window_handle(*app.window);
    if (window == nullptr) {
        return;
    }
    auto bridge = std::make_unique<Bridge>(app, window);
    if (bridge->apartment.joined() && bridge->hook.set()) {
        bridge_ = std::move(bridge);
    }
}

ScreenReaders::~ScreenReaders() = default;

// Windows hands a screen reader's questions and presses to the window as
// messages, which SDL's event step pumps: they are answered there, and a
// press goes into SDL's queue during that step, as the mouse's does.
void ScreenReaders::serve() {}

void ScreenReaders::after_frame(std::chrono::steady_clock::time_point now) {
    if (bridge_) {
        bridge_->after_frame(now);
    }
}
