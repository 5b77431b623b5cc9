// TrayIcon: the notification-area icon that stands for the hidden window.
#include "win32/quippet/win32_tray.h"

#include <algorithm>
#include <string>

#include "win32/common/utf16_text.h"

namespace quippet::win32 {

namespace {

constexpr UINT kTrayIconId = 1;

// The record in its first layout (a 63-character tip), owned by MainWindow.
NOTIFYICONDATAW TrayRecord(HWND owner) {
    NOTIFYICONDATAW record{};
    record.cbSize = NOTIFYICONDATAW_V1_SIZE;
    record.hWnd = owner;
    record.uID = kTrayIconId;
    return record;
}

// As much of the text as the field holds with its terminating zero, never
// half of a character past U+FFFF.
template <std::size_t N>
void CopyCut(std::wstring text, wchar_t (&field)[N]) {
    if (text.size() > N - 1) {
        text.resize(N - 1);
        if (IS_HIGH_SURROGATE(text.back())) {
            text.pop_back();
        }
    }
    std::copy(text.begin(), text.end(), field);
}

}  // namespace

void Win32Tray::AddTrayIcon(std::string_view tip) {
    trayTip_ = tip;
    ShowTrayIcon();
}

void Win32Tray::OnTaskbarCreated() {
    if (trayTip_) {
        ShowTrayIcon();
    }
}

void Win32Tray::ShowTrayIcon() {
    const std::string_view tip = *trayTip_;
    HWND main = windows_.Handle(Control::MainWindow);
    NOTIFYICONDATAW record = TrayRecord(main);
    record.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    record.uCallbackMessage = kTrayCallbackMessage;
    // The form class's 16x16 icon.
    record.hIcon = reinterpret_cast<HICON>(GetClassLongPtrW(main, GCLP_HICONSM));
    CopyCut(Utf16(tip), record.szTip);
    Shell_NotifyIconW(NIM_ADD, &record);
}

void Win32Tray::ShowTrayBalloon(std::string_view title, std::string_view text) {
    // The record of a later layout, which holds a balloon's texts.
    NOTIFYICONDATAW record{};
    record.cbSize = sizeof record;
    record.hWnd = windows_.Handle(Control::MainWindow);
    record.uID = kTrayIconId;
    record.uFlags = NIF_INFO;
    record.dwInfoFlags = NIIF_INFO;
    CopyCut(Utf16(title), record.szInfoTitle);
    CopyCut(Utf16(text), record.szInfo);
    Shell_NotifyIconW(NIM_MODIFY, &record);
}

void Win32Tray::DeleteTrayIcon() {
    trayTip_.reset();
    NOTIFYICONDATAW record = TrayRecord(windows_.Handle(Control::MainWindow));
    Shell_NotifyIconW(NIM_DELETE, &record);
}

}  // namespace quippet::win32
