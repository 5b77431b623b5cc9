#include "win32/common/drain_messages.h"

namespace quippet::win32 {

namespace {

void Deliver(MSG& msg, const BeforeDispatch& beforeDispatch) {
    if (beforeDispatch && beforeDispatch(msg)) {
        return;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

}  // namespace

void DrainMessages(const BeforeDispatch& beforeDispatch) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        Deliver(msg, beforeDispatch);
    }
}

int RunMessageLoop(const BeforeDispatch& beforeDispatch) {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        Deliver(msg, beforeDispatch);
    }
    return static_cast<int>(msg.wParam);
}

}  // namespace quippet::win32
