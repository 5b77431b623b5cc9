// Hiding the main window in the notification area and bringing it back.
#include "window/client.h"

namespace quippet {

namespace {

constexpr std::string_view kTrayTip = "Left Click to Restore\r\nRight Click To Close Quippet";

}  // namespace

// The window never really minimises: a minimise hides it behind the tray icon.
void Client::OnMinimised() {
    if (inTray == 1) {
        return;
    }
    fe_.AddTrayIcon(kTrayTip);
    fe_.Show(Control::MainWindow, ShowMode::Hide);
    inTray = 1;
}

void Client::RestoreFromTray() {
    inTray = 0;
    fe_.Show(Control::MainWindow, ShowMode::Normal);
    fe_.BringToForeground(Control::MainWindow);
    fe_.DeleteTrayIcon();
}

// Queued, in this order: the restore removes any icon still shown, the
// minimise then hides the window and adds exactly one.
void Client::MinimiseToTray() {
    fe_.Post([this] { OnTrayMessage({MouseButton::Left, Press::Up}); });
    PumpMessages();
    fe_.Post([this] { OnMinimised(); });
}

void Client::PopUpMainWindow() {
    fe_.Show(Control::MainWindow, ShowMode::Normal);
    fe_.Focus(Control::InputPane);
    PumpMessages();
}

}  // namespace quippet
