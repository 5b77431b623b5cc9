// The floor the client's start-up and idle cost are measured against: one window with a
// RichEdit20A pane and a status bar, built the way a Win32 program builds them, and
// nothing else (no timers, no files, no sockets).
#include <windows.h>

#include <commctrl.h>
#include <richedit.h>

namespace {

constexpr char kClassName[] = "BareWindow";
// The title the benchmark waits for.
constexpr char kTitle[] = "Bare Window";
HWND pane = nullptr;
HWND statusBar = nullptr;

// The status bar along the bottom, the pane above it.
void LayOut(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    SendMessageA(statusBar, WM_SIZE, 0, 0);
    RECT bar{};
    GetWindowRect(statusBar, &bar);
    MoveWindow(pane, 0, 0, client.right, client.bottom - (bar.bottom - bar.top), TRUE);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE:
            LayOut(window);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    LoadLibraryA("riched20.dll");

    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = kClassName;
    RegisterClassA(&windowClass);

    HWND window = CreateWindowExA(0, kClassName, kTitle, WS_OVERLAPPEDWINDOW, 80, 80, 420, 420,
                                  nullptr, nullptr, instance, nullptr);
    pane = CreateWindowExA(0, "RichEdit20A", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE,
                           0, 0, 0, 0, window, nullptr, instance, nullptr);
    statusBar = CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, window,
                                nullptr, instance, nullptr);
    LayOut(window);
    ShowWindow(window, show);
    UpdateWindow(window);

    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}
