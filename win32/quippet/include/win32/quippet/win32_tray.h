// TrayIcon on Win32: the notification-area icon that stands for the hidden
// window, and its balloon.
#pragma once

#include "win32/quippet/platform.h"

#include <optional>
#include <string>

#include "platform/tray.h"
#include "win32/quippet/win32_windows.h"

namespace quippet::win32 {

// The message the tray icon sends to MainWindow (the user-message base plus
// 400); a driver may post it from another process too.
inline constexpr UINT kTrayCallbackMessage = WM_USER + 400;

class Win32Tray final : public Tray {
public:
    explicit Win32Tray(const Win32Windows& windows) : windows_(windows) {}

    void AddTrayIcon(std::string_view tip) override;
    void DeleteTrayIcon() override;
    void ShowTrayBalloon(std::string_view title, std::string_view text) override;

    // A taskbar made anew (Explorer restarted) shows no icon of the old one.
    void OnTaskbarCreated();

private:
    // The icon with the tip kept.
    void ShowTrayIcon();

    const Win32Windows& windows_;
    // The tip of the tray icon while it is shown.
    std::optional<std::string> trayTip_;
};

}  // namespace quippet::win32
