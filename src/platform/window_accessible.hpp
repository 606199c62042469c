#pragma once

// Windows only: the game's window as MSAA's IAccessible, what Windows screen
// readers read and press.
#include <windows.h>

#include <oleacc.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

#include "geometry.hpp"
#include "screen_reader_view.hpp"

// One child of the window's client area, as the last presented frame shows it.
struct AccessibleChild {
    ReadableItem::Role role = ReadableItem::Role::label;
    std::wstring name;
    Rect area; // in window pixels
    bool enabled = true;
    bool focused = false; // a button with the keyboard focus, while the window has it
};

// The readable items in their order, then the label that holds the latest
// news. Child ids count from 1 in this order.
using OfferedChildren = std::array<AccessibleChild, std::tuple_size_v<ReadableWindow> + 1>;
inline constexpr LONG news_child_id = static_cast<LONG>(std::tuple_size_v<OfferedChildren>);

// The window's client area: a push button presses through SDL's queue at its
// centre, exactly as the mouse would. Every button takes the keyboard focus. The children are simple elements (no
// object of their own), read from `children`, which the owner keeps up to date
// and keeps alive until disconnect(). Used on the window's thread only.
// COM ends an object through Release(), never by deleting an interface, so
// the interface's destructor needs no virtual.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class WindowAccessible final : public IAccessible {
public:
    // Holds one reference, for whoever called this.
    WindowAccessible(HWND window, std::uint32_t sdl_window, const OfferedChildren& children);
    WindowAccessible(const WindowAccessible&) = delete;
    WindowAccessible& operator=(const WindowAccessible&) = delete;

    // Before the children go: every later call fails, and the references
    // that other processes hold are dropped.
    void disconnect();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* parameters,
                                     VARIANT* result, EXCEPINFO* exception, UINT* wrong_argument) override;

    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override;
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override;
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT id, IDispatch** child) override;
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT id, BSTR* name) override;
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT id, BSTR* value) override;
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT id, BSTR* description) override;
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT id, VARIANT* role) override;
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT id, VARIANT* state) override;
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT id, BSTR* help) override;
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT id, LONG* topic) override;
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT id, BSTR* shortcut) override;
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* id) override;
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* ids) override;
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT id, BSTR* action) override;
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT id) override;
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT id) override;
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override;
    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* id) override;
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT id) override;
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT id, BSTR name) override;
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT id, BSTR value) override;

private:
    // Only Release() ends it.
    ~WindowAccessible() = default;

    // The child that `id` names (0: the client area itself), or why none.
    HRESULT child_of(const VARIANT& id, std::size_t* child) const;
    // For a property that no child has: why `id` names none, or that it has none.
    HRESULT none_for(const VARIANT& id) const;
    [[nodiscard]] const AccessibleChild& child(std::size_t id) const { return (*children_)[id - 1]; }
    // The focused button, else the client area itself; none while the window
    // lacks the keyboard focus.
    [[nodiscard]] std::optional<LONG> focused_child() const;
    [[nodiscard]] bool is_button(std::size_t id) const {
        return id != 0 && child(id).role == ReadableItem::Role::button;
    }

    std::atomic<ULONG> references_{1};
    HWND window_;
    std::uint32_t sdl_window_;
    const OfferedChildren* children_; // null once disconnected
};
#pragma GCC diagnostic pop
