#include <winsock2.h>

#include "win32/upgrade_qp/win32_upgrade_front_end.h"

#include <commctrl.h>
#include <richedit.h>

#include "installed_programs_entry.h"
#include "win32/common/control_font.h"
#include "win32/common/hint_tip.h"
#include "win32/common/utf16_text.h"
#include "win32/common/whole_files.h"
#include "win32/upgrade_qp/handle_download_file.h"
#include "win32/upgrade_qp/upgrade_window_ids.h"

namespace quippet::win32 {

namespace {

// The window procedure is static and has no object, so it reaches the front end and its events
// through these two pointers. They serve one window at a time.
Win32UpgradeFrontEnd* theFrontEnd = nullptr;
UpgradeEvents* theEvents = nullptr;

}  // namespace

std::string Win32UpgradeFrontEnd::CommandLine() { return Utf8(GetCommandLineW()); }

void Win32UpgradeFrontEnd::RegisterWindowClass() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProcedure;
    windowClass.hInstance = instance_;
    // A resource number, whichever call takes it.
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = upgrade_window::kWindowClass;
    RegisterClassExW(&windowClass);
}

void Win32UpgradeFrontEnd::StartSockets() {
    WSADATA data;
    WSAStartup(MAKEWORD(1, 1), &data);
}

void Win32UpgradeFrontEnd::CleanupSockets() { WSACleanup(); }

void Win32UpgradeFrontEnd::Restyle(LONG add, LONG remove) {
    const LONG style = GetWindowLongW(window_, GWL_STYLE);
    SetWindowLongW(window_, GWL_STYLE, (style | add) & ~remove);
}

int Win32UpgradeFrontEnd::Scaled(int pixelsAt96Dpi) const {
    return MulDiv(pixelsAt96Dpi, dpi_, 96);
}

HWND Win32UpgradeFrontEnd::CreateButton(const wchar_t* text, int id, const char* hint) {
    HWND button = CreateWindowExW(
        0, L"BUTTON", nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 0, 0,
        window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, nullptr);
    SetWindowTextW(button, text);
    AddHint(hintTip_, window_, button, hint);
    return button;
}

// The buttons and MessagePane stand where they stand at 96 DPI, scaled to
// the window's DPI, in the control font made at it.
void Win32UpgradeFrontEnd::LayOutControls() {
    if (font_ != nullptr) {
        DeleteObject(font_);
    }
    font_ = CreateControlFont(dpi_);
    for (HWND control : {checkButton_, closeButton_, messagePane_, statusBar_}) {
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
    }
    MoveWindow(checkButton_, Scaled(10), Scaled(10), Scaled(100), Scaled(20), TRUE);
    MoveWindow(closeButton_, Scaled(120), Scaled(10), Scaled(100), Scaled(20), TRUE);
    RECT client;
    GetClientRect(window_, &client);
    MoveWindow(messagePane_, 0, Scaled(40), client.right, client.bottom - Scaled(60), TRUE);
    SendMessageW(statusBar_, WM_SIZE, 0, 0);
}

void Win32UpgradeFrontEnd::BuildWindow() {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    theFrontEnd = this;
    theEvents = events_;

    // The window opens on the primary display, whose DPI is the system's.
    dpi_ = static_cast<int>(GetDpiForSystem());
    window_ = CreateWindowExW(WS_EX_CONTROLPARENT, upgrade_window::kWindowClass, L"",
                              WS_OVERLAPPEDWINDOW, Scaled(80), Scaled(80), Scaled(480), Scaled(320),
                              nullptr, nullptr, instance_, nullptr);
    SetWindowTextW(window_, Utf16(upgrade_window::kTitle).c_str());
    Restyle(WS_MAXIMIZE, WS_THICKFRAME);
    hintTip_ = CreateHintTip(instance_);

    RECT place;
    GetWindowRect(window_, &place);
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    const int width = std::min<int>(place.right - place.left, screenWidth);
    const int height = std::min<int>(place.bottom - place.top, screenHeight);
    const int left = (screenWidth - width) / 2;
    const int top = (screenHeight - height) / 2;
    MoveWindow(window_, left, top, width, height, TRUE);

    Restyle(0, WS_MAXIMIZEBOX);
    Restyle(0, WS_MINIMIZEBOX);
    MoveWindow(window_, left, top, Scaled(240), height, TRUE);
    MoveWindow(window_, left, top, Scaled(240), Scaled(150), TRUE);

    checkButton_ = CreateButton(L"Check for Upgrade", upgrade_window::kCheckButtonId,
                                "Check for latest version");
    closeButton_ = CreateButton(L"Close", upgrade_window::kCloseButtonId, "Exit Program");

    LoadLibraryW(L"RICHED20.DLL");
    // The Unicode class of the pane, so that a path in any script shows whole.
    messagePane_ = CreateWindowExW(
        WS_EX_CLIENTEDGE, L"RichEdit20W", L"",
        WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | ES_MULTILINE |
            ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_NOHIDESEL | ES_WANTRETURN,
        0, 0, 0, 0, window_,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(upgrade_window::kMessagePaneId)), instance_,
        nullptr);

    statusBar_ =
        CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, window_,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(upgrade_window::kStatusBarId)),
                        instance_, nullptr);
    AddHint(hintTip_, window_, statusBar_, "Program alerts will appear in the Status Bar");
    LayOutControls();

    GetWindowRect(window_, &builtPlace_);
}

void Win32UpgradeFrontEnd::ShowWindow() {
    ::ShowWindow(window_, SW_SHOWNORMAL);
    // The maximised-state bit set while building makes "normal" mean the
    // window's first rectangle; the window belongs where it was built.
    SetWindowPos(window_, nullptr, builtPlace_.left, builtPlace_.top,
                 builtPlace_.right - builtPlace_.left, builtPlace_.bottom - builtPlace_.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    UpdateWindow(window_);
}

void Win32UpgradeFrontEnd::RunMessageLoop() { scheduler_.RunMessageLoop(); }

void Win32UpgradeFrontEnd::MessageBox(std::string_view text) {
    ::MessageBoxW(window_, Utf16(text).c_str(), L"UPGRADE_QP", MB_OK | MB_SETFOREGROUND);
}

void Win32UpgradeFrontEnd::StartProgram(const std::string& commandLine) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::wstring line = Utf16(commandLine);
    if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS,
                       nullptr, nullptr, &startup, &process)) {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
}

void Win32UpgradeFrontEnd::ExitProcess(int code) { ::ExitProcess(static_cast<UINT>(code)); }

// The pane's own positions, in UTF-16 units, which the selection takes too.
long Win32UpgradeFrontEnd::MessageTextLength() { return GetWindowTextLengthW(messagePane_); }

void Win32UpgradeFrontEnd::SetMessageSelection(long start, long end) {
    CHARRANGE range{start, end};
    SendMessageW(messagePane_, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    SendMessageW(messagePane_, EM_SCROLLCARET, 0, 0);
}

void Win32UpgradeFrontEnd::ReplaceMessageSelection(std::string_view text) {
    SendMessageW(messagePane_, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(Utf16(text).c_str()));
}

void Win32UpgradeFrontEnd::FocusMessagePane() { SetFocus(messagePane_); }

void Win32UpgradeFrontEnd::ClearMessagePane() { SetWindowTextW(messagePane_, L""); }

bool Win32UpgradeFrontEnd::FitsMessageLine(std::string_view text) {
    // The pane scrolls sideways once a line is wider than its format
    // rectangle, which the vertical scroll bar narrows when it shows.
    RECT format{};
    SendMessageW(messagePane_, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    LONG width = format.right - format.left;
    if ((GetWindowLongW(messagePane_, GWL_STYLE) & WS_VSCROLL) == 0) {
        width -= GetSystemMetrics(SM_CXVSCROLL);
    }
    HDC screen = GetDC(messagePane_);
    const HGDIOBJ previous = SelectObject(screen, font_);
    const std::wstring wide = Utf16(text);
    SIZE size{};
    GetTextExtentPoint32W(screen, wide.c_str(), static_cast<int>(wide.size()), &size);
    SelectObject(screen, previous);
    ReleaseDC(messagePane_, screen);
    return size.cx <= width;
}

void Win32UpgradeFrontEnd::SetStatusText(std::string_view text) {
    SendMessageW(statusBar_, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(Utf16(text).c_str()));
}

// Wraps to zero after about 49.7 days; unsigned subtraction still gives the elapsed time, as from
// 0xFFFFFFF0 to 0x10 is 32 ms.
std::uint32_t Win32UpgradeFrontEnd::TickCount() { return GetTickCount(); }

bool Win32UpgradeFrontEnd::FileExists(const std::string& path) { return IsFile(Utf16(path)); }

std::optional<std::string> Win32UpgradeFrontEnd::ReadFile(const std::string& path) {
    return ReadWholeFile(Utf16(path));
}

std::unique_ptr<DownloadFile> Win32UpgradeFrontEnd::CreateDownloadFile(const std::string& path,
                                                                       StepResult& failure) {
    return CreateHandleDownloadFile(path, failure);
}

void Win32UpgradeFrontEnd::RecordInstalledVersion(const std::string& folder,
                                                  const std::string& version) {
    win32::RecordInstalledVersion(Utf16(folder), Utf16(version));
}

LRESULT CALLBACK Win32UpgradeFrontEnd::WindowProcedure(HWND window, UINT message, WPARAM wParam,
                                                       LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            if (HIWORD(wParam) == BN_CLICKED && theEvents != nullptr) {
                if (LOWORD(wParam) == upgrade_window::kCheckButtonId) {
                    theEvents->OnCheckClick();
                    return 0;
                }
                if (LOWORD(wParam) == upgrade_window::kCloseButtonId) {
                    theEvents->OnCloseRequest();
                    return 0;
                }
            }
            break;
        case WM_CLOSE:
            if (theEvents != nullptr) {
                theEvents->OnCloseRequest();
            }
            return 0;
        case WM_SIZE:
            if (theFrontEnd != nullptr && theFrontEnd->statusBar_ != nullptr) {
                SendMessageW(theFrontEnd->statusBar_, WM_SIZE, 0, 0);
            }
            break;
        case WM_DPICHANGED:
            // Another display's scale: the window takes the size the system
            // suggests, and its controls are laid out again at the new DPI.
            if (theFrontEnd != nullptr && theFrontEnd->statusBar_ != nullptr) {
                const auto* suggested = reinterpret_cast<const RECT*>(lParam);
                theFrontEnd->dpi_ = HIWORD(wParam);
                SetWindowPos(window, nullptr, suggested->left, suggested->top,
                             suggested->right - suggested->left, suggested->bottom - suggested->top,
                             SWP_NOZORDER | SWP_NOACTIVATE);
                theFrontEnd->LayOutControls();
            }
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace quippet::win32
