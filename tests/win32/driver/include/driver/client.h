// The client's windows as the user meets them: its forms by title, its controls by the
// control roster, the tray icon's callback.
#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <string_view>
#include <vector>

#include "driver/wait.h"
#include "driver/window.h"
#include "platform/menu_item.h"
#include "window/controls.h"

namespace quippet::driver {

inline constexpr std::string_view kClientProgram = "quippet.exe";
inline constexpr std::string_view kUpgradeProgram = "upgrade_qp.exe";

// The message the tray icon sends to MainWindow; its lParam is the mouse message.
inline constexpr UINT kTrayCallbackMessage = WM_USER + 400;

// The top-level window of process `processId` for form `form` (MainWindow under either
// of its titles, AwayWindow, HotKeysWindow), or none.
Window FindForm(DWORD processId, Control form);
// Waits until the client shows MainWindow with its normal title.
Window WaitForMainWindow(DWORD processId, std::chrono::milliseconds timeout = kDefaultTimeout);

// Control `control` of the client's process `processId`, found in the form that holds it.
Window FindControl(DWORD processId, Control control);
// The same, with MainWindow already found.
Window ControlOf(const Window& mainWindow, Control control);

// What a click on the tray icon sends: `mouseMessage` is WM_LBUTTONUP, WM_RBUTTONDOWN, ...
void PostTrayMouse(const Window& mainWindow, UINT mouseMessage);

// Chooses a PopupMenu item as the menu does.
void ChooseMenuItem(const Window& mainWindow, MenuItem item);

// The client's event loop as its task window tells it: the intervals in milliseconds of
// the timers it has armed, and how many messages it has taken from its queue (each a
// wake-up at most). Empty, and 0, when the process has no task window.
std::vector<unsigned> ArmedTimers(DWORD processId);
std::uint64_t MessagesTaken(DWORD processId);

}  // namespace quippet::driver
