#pragma once

#include <windows.h>

#include <functional>

namespace quippet::win32 {

// Called with each message before it is dispatched (the client hands the key
// messages of its controls to its event handlers there); true keeps the
// message from its window.
using BeforeDispatch = std::function<bool(const MSG&)>;

// Removes, translates and dispatches the waiting messages of this thread
// until none is left, without waiting for more. A WM_QUIT is put back for the
// message loop and ends the drain.
void DrainMessages(const BeforeDispatch& beforeDispatch = {});

// The message loop: runs until WM_QUIT and returns its exit code.
int RunMessageLoop(const BeforeDispatch& beforeDispatch = {});

}  // namespace quippet::win32
