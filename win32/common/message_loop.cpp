#include "win32/common/message_loop.h"

namespace quippet::win32 {

int RunMessageLoop(const BeforeDispatch& beforeDispatch) {
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (beforeDispatch && beforeDispatch(msg)) {
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
}

}  // namespace quippet::win32
