// Creation of the forms and controls from the control table, and the map
// between the table's controls and their window handles.
#include "win32/quippet/win32_windows.h"

#include <algorithm>

#include "accessible_name.h"
#include "win32/common/control_font.h"
#include "win32/common/hint_tip.h"
#include "win32/common/utf16_text.h"
#include "win32/quippet/win32_menus.h"
#include "win32/quippet/win32_panes.h"
#include "win32/quippet/win32_pointer.h"
#include "window/accessible_names.h"

namespace quippet::win32 {

namespace {

// RegisterFormClass registers this name and CreateForm asks for it, so both must go on using the
// one constant.
constexpr wchar_t kFormClass[] = L"QuippetForm";
// The Rich Edit 2.0 class of RICHED20.DLL, Unicode: its text keeps every
// script, where the ANSI class turns what the code page lacks into "?".
constexpr wchar_t kRichEditClass[] = L"RichEdit20W";

bool Has(const ControlSpec& entry, ControlTrait trait) { return (entry.traits & trait) != 0; }

// A style bit when the control has the trait.
DWORD StyleIf(const ControlSpec& entry, ControlTrait trait, LONG style) {
    return Has(entry, trait) ? static_cast<DWORD>(style) : 0;
}

// MainWindow returns early, so kFixedFrame has no effect on it: it keeps the sizing frame and
// loses only the maximise and minimise boxes. Another form gets a caption and a system menu, and
// can be resized unless it has kFixedFrame. WS_VISIBLE is in neither style, so a form starts
// hidden.
DWORD FormStyle(const ControlSpec& entry) {
    if (entry.control == Control::MainWindow) {
        // Children are clipped from the first show on (Win32Windows::Show).
        return WS_OVERLAPPEDWINDOW & ~(WS_MAXIMIZEBOX | WS_MINIMIZEBOX);
    }
    const DWORD frame = Has(entry, kFixedFrame) ? 0 : WS_THICKFRAME;
    return WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | frame;
}

struct ChildClass {
    const wchar_t* name;
    DWORD style;
    DWORD exStyle;
};

// Only what differs between the kinds is chosen here; CreateChild adds the child, visible and
// disabled bits. Create sends forms to CreateForm instead, and a kind without a case of its own
// ends as a plain STATIC.
ChildClass ClassOf(const ControlSpec& entry) {
    switch (entry.kind) {
        case ControlKind::RichPane:
            // ES_NOHIDESEL keeps the selection visible while the focus is in another control.
            return {kRichEditClass,
                    ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_NOHIDESEL | ES_WANTRETURN |
                        WS_VSCROLL | WS_HSCROLL | ES_SUNKEN | WS_TABSTOP |
                        StyleIf(entry, kReadOnly, ES_READONLY),
                    WS_EX_CLIENTEDGE};
        case ControlKind::EditBox:
            return {
                L"EDIT",
                ES_AUTOHSCROLL | ES_NOHIDESEL | WS_TABSTOP | StyleIf(entry, kDigitsOnly, ES_NUMBER),
                WS_EX_CLIENTEDGE};
        case ControlKind::PushButton:
            return {L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP | StyleIf(entry, kLeftAligned, BS_LEFT),
                    0};
        case ControlKind::CheckBox:
            return {L"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, 0};
        case ControlKind::Bar:
            // Without SS_NOTIFY a static control lets the mouse through to its parent, and the
            // pointer watch that Create puts on a bar would get no mouse messages.
            return {L"STATIC", SS_NOTIFY | WS_DLGFRAME | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0};
        case ControlKind::StatusWindow:
            return {STATUSCLASSNAMEW, 0, 0};
        case ControlKind::Form:
            break;
    }
    return {L"STATIC", 0, 0};
}

}  // namespace

Win32Windows::Win32Windows(HINSTANCE instance, Companions companions)
    : instance_(instance), companions_(companions) {
    // Loading the library is what registers kRichEditClass, so it has to happen before the first
    // pane is created. The module handle isn't kept: the library stays loaded until the process
    // ends.
    LoadLibraryW(L"RICHED20.DLL");
    // ICC_BAR_CLASSES registers the status bar class that ClassOf names, and the tooltip class
    // with it.
    const INITCOMMONCONTROLSEX common{sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES};
    InitCommonControlsEx(&common);
    RegisterFormClass();
}

Win32Windows::~Win32Windows() {
    // A null slot belongs to a control that has no brush of its own.
    for (HBRUSH brush : brushes_) {
        if (brush != nullptr) {
            DeleteObject(brush);
        }
    }
    for (HFONT font : fonts_.Objects()) {
        DeleteObject(font);
    }
    for (const auto& [dpi, font] : controlFonts_) {
        DeleteObject(font);
    }
}

void Win32Windows::RegisterFormClass() {
    WNDCLASSEXW form{};
    form.cbSize = sizeof form;
    form.lpfnWndProc = FormProcedure;
    form.hInstance = instance_;
    form.hIcon = static_cast<HICON>(LoadImageW(instance_, L"AppIco", IMAGE_ICON, 32, 32, 0));
    form.hIconSm = static_cast<HICON>(LoadImageW(instance_, L"AppIco", IMAGE_ICON, 16, 16, 0));
    form.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // The system expects a colour index plus one here, which keeps index 0 distinct from a null
    // brush.
    form.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    form.lpszClassName = kFormClass;
    RegisterClassExW(&form);
}

// The parent's entry must have been created earlier, because its handle is looked up here as owner
// or parent window. The steps after the creation find the new window through Handle, so its slot
// in windows_ has to be filled first.
void Win32Windows::Create(const ControlSpec& entry) {
    const bool form = entry.kind == ControlKind::Form;
    // Messages sent while the window is being created arrive before this store, so ControlOf
    // doesn't know the window yet when they are handled.
    windows_[static_cast<int>(entry.control)] = form ? CreateForm(entry) : CreateChild(entry);
    AddHintOf(entry);
    if (entry.kind == ControlKind::RichPane) {
        StyleRichPane(entry);
    }
    if (entry.kind == ControlKind::Bar) {
        companions_.pointer.Watch(entry.control);
    }
    if (const std::string_view name = AccessibleNameOf(entry.control); !name.empty()) {
        GiveAccessibleName(Handle(entry.control), Utf16(name));
    }
    // The hints' tooltip is activated again after each further form.
    if (form && hintTip_ != nullptr) {
        SendMessageW(hintTip_, TTM_ACTIVATE, TRUE, 0);
    }
}

void Win32Windows::CreateHints() {
    hintTip_ = CreateHintTip(instance_);
    for (const ControlSpec& entry : kControlTable) {
        // A control that isn't made yet is skipped; Create adds its hint later, now that hintTip_
        // is set.
        if (Handle(entry.control) != nullptr) {
            AddHintOf(entry);
        }
    }
}

void Win32Windows::AddHintOf(const ControlSpec& entry) {
    if (hintTip_ != nullptr && !entry.hint.empty()) {
        AddHint(hintTip_, Handle(entry.parent), Handle(entry.control), entry.hint);
    }
}

HWND Win32Windows::CreateForm(const ControlSpec& entry) {
    const bool main = entry.control == Control::MainWindow;
    const HWND owner = main ? nullptr : Handle(entry.parent);
    const std::wstring title = Utf16(entry.text);
    // The last argument reaches the window procedure in the creation messages, the first chance to
    // tie the window to this object. The menu bar is made before the call, while MainWindow's own
    // handle is still null.
    return CreateWindowExW(0, kFormClass, title.c_str(), FormStyle(entry), entry.place.left,
                           entry.place.top, entry.place.width, entry.place.height, owner,
                           main ? companions_.menus.CreateMenuBar() : nullptr, instance_, this);
}

HWND Win32Windows::CreateChild(const ControlSpec& entry) {
    const ChildClass cls = ClassOf(entry);
    const DWORD style = WS_CHILD | WS_VISIBLE | cls.style | StyleIf(entry, kDisabled, WS_DISABLED);
    // A pane's text goes in as plain text later, never through the class's
    // own text parsing.
    const std::wstring text =
        entry.kind == ControlKind::RichPane ? std::wstring() : Utf16(entry.text);
    const HWND parent = Handle(entry.parent);
    // For a child window the menu argument carries the control id, which comes back in the
    // control's WM_COMMAND messages.
    HWND window =
        CreateWindowExW(cls.exStyle, cls.name, text.c_str(), style, entry.place.left,
                        entry.place.top, entry.place.width, entry.place.height, parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(ControlId(entry.control))),
                        instance_, nullptr);
    // A new control draws in the system font until it is given another; FALSE asks for no
    // immediate redraw.
    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(ControlFontOf(entry.parent)), FALSE);
    // A textLimit of 0 sends nothing and leaves the class's default limit in place.
    if (entry.kind == ControlKind::EditBox && entry.textLimit > 0) {
        SendMessageW(window, EM_LIMITTEXT, static_cast<WPARAM>(entry.textLimit), 0);
    }
    return window;
}

// Needs the pane's handle in windows_ already, as each call here goes by control. HotKeysText gets
// its own background and no text colour from here.
void Win32Windows::StyleRichPane(const ControlSpec& entry) {
    // Line width 0 wraps at the window edge, 1 turns wrapping off.
    SendMessageW(Handle(entry.control), EM_SETTARGETDEVICE, 0, Has(entry, kWordWrap) ? 0 : 1);
    if (entry.control == Control::HotKeysText) {
        SetBackground(entry.control, kHotKeysBackground);
    } else {
        SetBackground(entry.control, kPaneBackground);
        companions_.panes.ColourAll(entry.control, kPaneText);
    }
    // This is the text that CreateChild held back from the window's creation.
    if (!entry.text.empty()) {
        SetText(entry.control, entry.text);
    }
}

// The reverse of Handle: the position in windows_ is the control's value, so a match at index 3
// gives static_cast<Control>(3). Null is turned away first because controls not yet made have null
// slots, and the search would return the first of those.
std::optional<Control> Win32Windows::ControlOf(HWND window) const {
    if (window == nullptr) {
        return std::nullopt;
    }
    const auto found = std::find(windows_.begin(), windows_.end(), window);
    if (found == windows_.end()) {
        return std::nullopt;
    }
    return static_cast<Control>(found - windows_.begin());
}

}  // namespace quippet::win32
