// The message loop of a program's GUI thread.
#pragma once

#include <windows.h>

#include <functional>

namespace quippet::win32 {

// Called with each message before it is dispatched (the client hands the key
// messages of its controls to its event handlers there); true keeps the
// message from its window.
using BeforeDispatch = std::function<bool(const MSG&)>;

// Runs until WM_QUIT and returns its exit code.
int RunMessageLoop(const BeforeDispatch& beforeDispatch = {});

}  // namespace quippet::win32
