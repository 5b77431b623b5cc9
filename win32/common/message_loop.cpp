#include "win32/common/message_loop.h"

namespace quippet::win32 {

int RunMessageLoop(const BeforeDispatch& beforeDispatch) {
    MSG msg;
    // Wide: characters typed into a Unicode control arrive whole; a window of
    // the code page gets them converted by the system.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (beforeDispatch && beforeDispatch(msg)) {
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}

}  // namespace quippet::win32
