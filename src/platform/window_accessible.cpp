/*
 * Answers a screen reader's questions about the window from a list of children that the bridge
 * owns and keeps up to date. Child ids run from 1, one above the child's index in that list, with
 * the news label last, and 0 stands for the window itself. The methods that take an id pass it
 * through child_of, which also refuses once disconnect has cut the list off. Answers are worked
 * out anew on each call from the list and the window's present state, so nothing here needs
 * refreshing. A press is not carried out here but queued as a click at the button's centre.
 */
#include "platform/window_accessible.hpp"

#include <iterator>
#include <optional>

#include "queued_press.hpp"

namespace {

// The default action of a button, in the game's own language.
constexpr wchar_t press_action[] = L"Klicka";

// SysAllocStringLen copies the text, and the caller of the COM method frees the copy. An empty
// text still gives a real, empty BSTR, so null here means only that memory ran out.
HRESULT put_text(const wchar_t* text, UINT length, BSTR* out) {
    *out = SysAllocStringLen(text, length);
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT put_text(const std::wstring& text, BSTR* out) {
    return put_text(text.data(), static_cast<UINT>(text.size()), out);
}

void put_number(LONG value, VARIANT* out) {
    // VariantInit, not VariantClear: an out parameter may arrive uninitialised, and clearing it
    // could free a stray pointer.
    VariantInit(out);
    out->vt = VT_I4;
    out->lVal = value;
}

// Where the client area's top-left corner is on the screen.
POINT client_origin(HWND window) {
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    return origin;
}

} // namespace

// Only the list's address is kept, so what the bridge writes in its tell shows in the next answer.
// The list must therefore stay alive and in place until disconnect.
WindowAccessible::WindowAccessible(HWND window, std::uint32_t sdl_window, const OfferedChildren& children)
    : window_(window), sdl_window_(sdl_window), children_(&children) {}

// To be called before the list goes. A client in this process may hold its reference for longer,
// and the null pointer is what turns its later calls into CO_E_OBJNOTCONNECTED; CoDisconnectObject
// drops the connections of clients in other processes. The caller must still hold a reference of
// its own here, as the bridge's Disconnect does by releasing only afterwards.
void WindowAccessible::disconnect() {
    children_ = nullptr;
    CoDisconnectObject(this, 0);
}

// Callers may use children_ after S_OK, since the null check comes first. Ids from 0 to
// news_child_id pass; a negative one, a larger one or a VARIANT of another type does not, and then
// *child is left untouched.
HRESULT WindowAccessible::child_of(const VARIANT& id, std::size_t* child) const {
    if (children_ == nullptr) {
        return CO_E_OBJNOTCONNECTED;
    }
    if (id.vt != VT_I4 || id.lVal < CHILDID_SELF || id.lVal > news_child_id) {
        return E_INVALIDARG;
    }
    *child = static_cast<std::size_t>(id.lVal);
    return S_OK;
}

// For properties that no element has: a good id gets DISP_E_MEMBERNOTFOUND, while a bad id or a
// cut-off list keeps its own error.
HRESULT WindowAccessible::none_for(const VARIANT& id) const {
    std::size_t which = 0;
    const HRESULT result = child_of(id, &which);
    return result != S_OK ? result : DISP_E_MEMBERNOTFOUND;
}

HRESULT WindowAccessible::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, __uuidof(IAccessible))) {
        *object = static_cast<IAccessible*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG WindowAccessible::AddRef() { return ++references_; }

ULONG WindowAccessible::Release() {
    // The count is copied out because the member is gone after the delete.
    const ULONG left = --references_;
    if (left == 0) {
        delete this;
    }
    return left;
}

// Screen readers call IAccessible's own methods; scripting through IDispatch
// is not offered.
HRESULT WindowAccessible::GetTypeInfoCount(UINT* count) {
    *count = 0;
    return S_OK;
}
HRESULT WindowAccessible::GetTypeInfo(UINT /*index*/, LCID /*locale*/, ITypeInfo** info) {
    *info = nullptr;
    return E_NOTIMPL;
}
HRESULT WindowAccessible::GetIDsOfNames(REFIID /*iid*/, LPOLESTR* /*names*/, UINT /*count*/, LCID /*locale*/,
                                        DISPID* /*ids*/) {
    return E_NOTIMPL;
}
HRESULT WindowAccessible::Invoke(DISPID /*id*/, REFIID /*iid*/, LCID /*locale*/, WORD /*flags*/,
                                 DISPPARAMS* /*parameters*/, VARIANT* /*result*/, EXCEPINFO* /*exception*/,
                                 UINT* /*wrong_argument*/) {
    return E_NOTIMPL;
}

HRESULT WindowAccessible::get_accParent(IDispatch** parent) {
    *parent = nullptr;
    if (children_ == nullptr) {
        return CO_E_OBJNOTCONNECTED;
    }
    // The window around the client area, as Windows itself describes it.
    return AccessibleObjectFromWindow(window_, static_cast<DWORD>(OBJID_WINDOW), IID_IDispatch,
                                      reinterpret_cast<void**>(parent));
}

HRESULT WindowAccessible::get_accChildCount(LONG* count) {
    *count = news_child_id;
    return children_ != nullptr ? S_OK : CO_E_OBJNOTCONNECTED;
}

HRESULT WindowAccessible::get_accChild(VARIANT id, IDispatch** child) {
    *child = nullptr;
    std::size_t which = 0;
    if (const HRESULT result = child_of(id, &which); result != S_OK) {
        return result;
    }
    // Simple elements: their parent answers for them.
    return which != 0 ? S_FALSE : E_INVALIDARG;
}

HRESULT WindowAccessible::get_accName(VARIANT id, BSTR* name) {
    *name = nullptr;
    std::size_t which = 0;
    if (const HRESULT result = child_of(id, &which); result != S_OK) {
        return result;
    }
    if (which == 0) {
        // A title longer than 255 characters is cut short, as the last place is for the
        // terminator. A window without a title gets an empty name, not an error.
        std::array<wchar_t, 256> title{};
        const int length = GetWindowTextW(window_, title.data(), static_cast<int>(title.size()));
        return put_text(title.data(), static_cast<UINT>(length), name);
    }
    return put_text(child(which).name, name);
}

HRESULT WindowAccessible::get_accValue(VARIANT id, BSTR* value) {
    *value = nullptr;
    return none_for(id);
}

HRESULT WindowAccessible::get_accDescription(VARIANT id, BSTR* description) {
    *description = nullptr;
    return none_for(id);
}

HRESULT WindowAccessible::get_accRole(VARIANT id, VARIANT* role) {
    VariantInit(role);
    std::size_t which = 0;
    if (const HRESULT result = child_of(id, &which); result != S_OK) {
        return result;
    }
    put_number(which == 0         ? ROLE_SYSTEM_CLIENT
               : is_button(which) ? ROLE_SYSTEM_PUSHBUTTON
                                  : ROLE_SYSTEM_STATICTEXT,
               role);
    return S_OK;
}

HRESULT WindowAccessible::get_accState(VARIANT id, VARIANT* state) {
    VariantInit(state);
    std::size_t which = 0;
    if (const HRESULT result = child_of(id, &which); result != S_OK) {
        return result;
    }
    LONG flags = 0;
    if (which == 0) {
        flags = STATE_SYSTEM_FOCUSABLE | (focused_child() == CHILDID_SELF ? STATE_SYSTEM_FOCUSED : 0);
    } else if (!is_button(which)) {
        flags = STATE_SYSTEM_READONLY;
    } else {
        // A disabled button stays focusable, so the focus can rest on it and its unavailable state
        // be read out. When the window lacks the keyboard focus, focused_child is empty and equals
        // no id, so no element claims to be focused.
        flags = STATE_SYSTEM_FOCUSABLE | (child(which).enabled ? 0 : STATE_SYSTEM_UNAVAILABLE) |
                (focused_child() == static_cast<LONG>(which) ? STATE_SYSTEM_FOCUSED : 0);
    }
    put_number(flags, state);
    return S_OK;
}

HRESULT WindowAccessible::get_accHelp(VARIANT id, BSTR* help) {
    *help = nullptr;
    return none_for(id);
}

HRESULT WindowAccessible::get_accHelpTopic(BSTR* file, VARIANT id, LONG* topic) {
    *file = nullptr;
    *topic = 0;
    return none_for(id);
}

HRESULT WindowAccessible::get_accKeyboardShortcut(VARIANT id, BSTR* shortcut) {
    *shortcut = nullptr;
    return none_for(id);
}

HRESULT WindowAccessible::get_accFocus(VARIANT* id) {
    VariantInit(id);
    if (children_ == nullptr) {
        return CO_E_OBJNOTCONNECTED;
    }
    const auto focused = focused_child();
    if (!focused) {
        // The VARIANT stays VT_EMPTY, which says that the focus is outside this window.
        return S_FALSE;
    }
    put_number(*focused, id);
    return S_OK;
}

// Empty means that the window lacks the keyboard focus, and CHILDID_SELF that it has it but no
// button is marked. The loop stops short of the news label, which is never reported as focused.
std::optional<LONG> WindowAccessible::focused_child() const {
    if (GetFocus() != window_) {
        return std::nullopt;
    }
    for (LONG child_id = 1; child_id < news_child_id; ++child_id) {
        if (child(static_cast<std::size_t>(child_id)).focused) {
            return child_id;
        }
    }
    return CHILDID_SELF;
}

HRESULT WindowAccessible::get_accSelection(VARIANT* ids) {
    VariantInit(ids);
    // Nothing can be selected: S_FALSE with an empty VARIANT.
    return children_ != nullptr ? S_FALSE : CO_E_OBJNOTCONNECTED;
}

HRESULT WindowAccessible::get_accDefaultAction(VARIANT id, BSTR* action) {
    *action = nullptr;
    std::size_t which = 0;
    if (const HRESULT result = child_of(id, &which); result != S_OK) {
        return result;
    }
    // The array's size counts the terminator, which a BSTR's length must not: 7 less 1 gives the 6
    // letters.
    return is_button(which) ? put_text(press_action, static_cast<UINT>(std::size(press_action) - 1), action)
                            : DISP_E_MEMBERNOTFOUND;
}

HRESULT WindowAccessible::accSelect(LONG /*flags*/, VARIANT id) { return none_for(id); }

HRESULT WindowAccessible::accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT id) {
    *left = *top = *width = *height = 0;
    std::size_t which = 0;
    if (const HRESULT result = child_of(id, &which); result != S_OK) {
        return result;
    }
    Rect area{0, 0, window_width, window_height};
    if (which != 0) {
        area = child(which).area;
    }
    // Areas are kept relative to the client area, while MSAA wants screen positions. With the
    // origin at (200, 150), an area at (10, 20) is reported at (210, 170), its size unchanged.
    const POINT origin = client_origin(window_);
    *left = origin.x + area.x;
    *top = origin.y + area.y;
    *width = area.w;
    *height = area.h;
    return S_OK;
}

HRESULT WindowAccessible::accNavigate(LONG direction, VARIANT start, VARIANT* end) {
    VariantInit(end);
    std::size_t which = 0;
    if (const HRESULT result = child_of(start, &which); result != S_OK) {
        return result;
    }
    const LONG from = static_cast<LONG>(which);
    // CHILDID_SELF doubles as "nowhere to go", which becomes S_FALSE below. From the window, first
    // and last child lead to 1 and news_child_id; from a child they lead nowhere, as children have
    // none of their own. Next from the last child and previous from 1 also end here, without
    // wrapping round.
    LONG to = CHILDID_SELF;
    switch (direction) {
    case NAVDIR_FIRSTCHILD:
        to = from == CHILDID_SELF ? 1 : CHILDID_SELF;
        break;
    case NAVDIR_LASTCHILD:
        to = from == CHILDID_SELF ? news_child_id : CHILDID_SELF;
        break;
    case NAVDIR_NEXT:
        to = from != CHILDID_SELF && from < news_child_id ? from + 1 : CHILDID_SELF;
        break;
    case NAVDIR_PREVIOUS:
        to = from > 1 ? from - 1 : CHILDID_SELF;
        break;
    default: // by screen position: not offered
        return DISP_E_MEMBERNOTFOUND;
    }
    if (to == CHILDID_SELF) {
        return S_FALSE;
    }
    put_number(to, end);
    return S_OK;
}

HRESULT WindowAccessible::accHitTest(LONG x, LONG y, VARIANT* id) {
    VariantInit(id);
    if (children_ == nullptr) {
        return CO_E_OBJNOTCONNECTED;
    }
    const POINT origin = client_origin(window_);
    // The point comes in screen coordinates: with the origin at (200, 150), (230, 190) becomes
    // (30, 40).
    const int px = static_cast<int>(x - origin.x);
    const int py = static_cast<int>(y - origin.y);
    if (!Rect{0, 0, window_width, window_height}.contains(px, py)) {
        return S_FALSE;
    }
    LONG hit = CHILDID_SELF;
    // The news label lies over the panel's lines, which are what shows there.
    for (LONG child_id = 1; child_id < news_child_id; ++child_id) {
        if (child(static_cast<std::size_t>(child_id)).area.contains(px, py)) {
            hit = child_id;
            break;
        }
    }
    // A point inside the window but on no child answers with the window itself.
    put_number(hit, id);
    return S_OK;
}

HRESULT WindowAccessible::accDoDefaultAction(VARIANT id) {
    std::size_t which = 0;
    if (const HRESULT result = child_of(id, &which); result != S_OK) {
        return result;
    }
    if (!is_button(which)) {
        return DISP_E_MEMBERNOTFOUND;
    }
    // Also on an upgrade shown unaffordable: the state read may be a frame
    // old, and the rules decide, as they do for the mouse.
    const Rect& area = child(which).area;
    // The same call as the bridge makes for a key press. The click is only queued, so S_OK does
    // not mean that the game has accepted it. An area at x 10 and 81 wide is pressed at x 50, the
    // half being rounded down.
    queue_press(sdl_window_, area.x + area.w / 2, area.y + area.h / 2);
    return S_OK;
}

// Changing a name or value from outside is long retired from MSAA.
HRESULT WindowAccessible::put_accName(VARIANT /*id*/, BSTR /*name*/) { return E_NOTIMPL; }
HRESULT WindowAccessible::put_accValue(VARIANT /*id*/, BSTR /*value*/) { return E_NOTIMPL; }
