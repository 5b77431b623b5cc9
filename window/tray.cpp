// Hiding the main window in the notification area and bringing it back.
#include "window/client.h"

namespace quippet {

namespace {

constexpr std::string_view kTrayTip = "Left Click to Restore\r\nRight Click To Close Quippet";

}  // namespace

// The window never really minimises: a minimise hides it behind the tray icon.
void Client::OnMinimised() {
    if (inTray_.IsSet()) {
        return;
    }
    tray_.AddTrayIcon(kTrayTip);
    forms_.Show(Control::MainWindow, ShowMode::Hide);
    inTray_ = 1;
}

void Client::RestoreFromTray() {
    inTray_ = 0;
    forms_.Show(Control::MainWindow, ShowMode::Normal);
    forms_.BringToForeground(Control::MainWindow);
    tray_.DeleteTrayIcon();
}

// Queued, in this order: the restore removes any icon still shown, the
// minimise then hides the window and adds exactly one.
void Client::MinimiseToTray() {
    scheduler_.Post([this] { OnTrayMessage({MouseButton::Left, Press::Up}); });
    scheduler_.Post([this] { OnMinimised(); });
}

void Client::PopUpMainWindow() {
    forms_.Show(Control::MainWindow, ShowMode::Normal);
    controls_.Focus(Control::InputPane);
}

}  // namespace quippet
