// Message boxes of a program under test: standard dialogs of class "#32770".
#pragma once

#include <windows.h>

#include <chrono>
#include <string>
#include <string_view>

#include "driver/wait.h"
#include "driver/window.h"

namespace quippet::driver {

// Waits until process `processId` shows a message box captioned exactly `caption`.
Window WaitForMessageBox(DWORD processId, std::string_view caption,
                         std::chrono::milliseconds timeout = kDefaultTimeout);

// The box's message text.
std::string MessageBoxText(const Window& box);

// Answers the box as its button `buttonId` would (IDOK, IDYES, IDNO, ...), without
// waiting for what the answer starts.
void AnswerMessageBox(const Window& box, int buttonId);

}  // namespace quippet::driver
