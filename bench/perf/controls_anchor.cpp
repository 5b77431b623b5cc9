// The start-up anchor that holds the client's own controls: one window with the 27
// controls of the client's main window (three rich-edit panes, the edit boxes, the push
// buttons, the check box, the splitter bar and the status bar) of their classes, at their
// places and in the client's control font, created plainly: no settings, no greeting, no
// layout, no hints, no menus. Beside the bare window it shows what the controls cost, and
// the client beside it what the client does besides.
#include <windows.h>

#include <commctrl.h>

#include <string>

#include "win32/common/control_font.h"
#include "window/controls.h"

namespace {

using namespace quippet;

constexpr wchar_t kClassName[] = L"ControlsAnchor";
// The title the benchmark waits for.
constexpr wchar_t kTitle[] = L"Controls Anchor";

struct ChildClass {
    const wchar_t* name;
    DWORD style;
};

ChildClass ClassOf(ControlKind kind) {
    switch (kind) {
        case ControlKind::RichPane:
            return {L"RichEdit20W", ES_MULTILINE | WS_VSCROLL};
        case ControlKind::EditBox:
            return {L"EDIT", ES_AUTOHSCROLL | WS_BORDER};
        case ControlKind::PushButton:
            return {L"BUTTON", BS_PUSHBUTTON};
        case ControlKind::CheckBox:
            return {L"BUTTON", BS_AUTOCHECKBOX};
        case ControlKind::StatusWindow:
            return {STATUSCLASSNAMEW, 0};
        default:
            return {L"STATIC", 0};
    }
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    LoadLibraryW(L"riched20.dll");
    HFONT font = win32::CreateControlFont();

    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = kClassName;
    RegisterClassW(&windowClass);
    const Rect place = SpecOf(Control::MainWindow).place;
    HWND window = CreateWindowExW(0, kClassName, kTitle, WS_OVERLAPPEDWINDOW, place.left, place.top,
                                  place.width, place.height, nullptr, nullptr, instance, nullptr);
    for (int c = static_cast<int>(Control::ChatPane); c <= static_cast<int>(Control::StatusBar);
         ++c) {
        const ControlSpec& entry = kControlTable[c];
        const ChildClass cls = ClassOf(entry.kind);
        const std::wstring text(entry.text.begin(), entry.text.end());
        HWND child = CreateWindowExW(0, cls.name, text.c_str(), WS_CHILD | WS_VISIBLE | cls.style,
                                     entry.place.left, entry.place.top, entry.place.width,
                                     entry.place.height, window, nullptr, instance, nullptr);
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    ShowWindow(window, show);
    UpdateWindow(window);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    DeleteObject(font);
    return 0;
}
