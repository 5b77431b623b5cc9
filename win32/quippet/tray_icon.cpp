// TrayIcon: the notification-area icon that stands for the hidden window.
#include "win32/quippet/win32_tray.h"

#include <algorithm>

namespace quippet::win32 {

namespace {

constexpr UINT kTrayIconId = 1;

// The record in its first layout (a 63-character tip), owned by MainWindow.
NOTIFYICONDATAA TrayRecord(HWND owner) {
    NOTIFYICONDATAA record{};
    record.cbSize = NOTIFYICONDATAA_V1_SIZE;
    record.hWnd = owner;
    record.uID = kTrayIconId;
    return record;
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
    NOTIFYICONDATAA record = TrayRecord(main);
    record.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    record.uCallbackMessage = kTrayCallbackMessage;
    // The form class's 16x16 icon.
    record.hIcon = reinterpret_cast<HICON>(GetClassLongPtrA(main, GCLP_HICONSM));
    const std::size_t length = std::min(tip.size(), std::size_t{63});
    std::copy_n(tip.begin(), length, record.szTip);
    Shell_NotifyIconA(NIM_ADD, &record);
}

void Win32Tray::ShowTrayBalloon(std::string_view title, std::string_view text) {
    // The record of a later layout, which holds a balloon's texts.
    NOTIFYICONDATAA record{};
    record.cbSize = sizeof record;
    record.hWnd = windows_.Handle(Control::MainWindow);
    record.uID = kTrayIconId;
    record.uFlags = NIF_INFO;
    record.dwInfoFlags = NIIF_INFO;
    std::copy_n(title.begin(), std::min(title.size(), sizeof record.szInfoTitle - 1),
                record.szInfoTitle);
    std::copy_n(text.begin(), std::min(text.size(), sizeof record.szInfo - 1), record.szInfo);
    Shell_NotifyIconA(NIM_MODIFY, &record);
}

void Win32Tray::DeleteTrayIcon() {
    trayTip_.reset();
    NOTIFYICONDATAA record = TrayRecord(windows_.Handle(Control::MainWindow));
    Shell_NotifyIconA(NIM_DELETE, &record);
}

}  // namespace quippet::win32
