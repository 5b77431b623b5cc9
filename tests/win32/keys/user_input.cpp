/*
 * Turns pointer moves, button presses and keystrokes into INPUT records and hands them to
 * SendInput one at a time. A call that needs several records stops at the first one the system
 * does not take and returns false, so a press may then be left without its release.
 */
#include "user_input.h"

namespace quippet::keys_test {

namespace {

bool Send(INPUT input) { return SendInput(1, &input, sizeof input) == 1; }

// Absolute input runs from 0 to 65535 across the primary screen.
LONG Normalised(LONG coordinate, int screenExtent) {
    // MulDiv multiplies in 64 bits and rounds; on a screen 1920 wide, 0 gives 0 and the last
    // column, 1919, gives 65535.
    return MulDiv(coordinate, 65535, screenExtent - 1);
}

}  // namespace

POINT CentreOf(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

bool MovePointerTo(POINT at) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = Normalised(at.x, GetSystemMetrics(SM_CXSCREEN));
    input.mi.dy = Normalised(at.y, GetSystemMetrics(SM_CYSCREEN));
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    return Send(input);
}

bool PressButton(DWORD buttonFlag) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = buttonFlag;
    return Send(input);
}

bool RightClickAt(POINT at) {
    return MovePointerTo(at) && PressButton(MOUSEEVENTF_RIGHTDOWN) &&
           PressButton(MOUSEEVENTF_RIGHTUP);
}

bool TypeKey(WORD key, int times) {
    for (int i = 0; i < times; ++i) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(key, MAPVK_VK_TO_VSC));
        if (!Send(input)) {
            return false;
        }
        // The same record with the key-up flag releases the key just pressed.
        input.ki.dwFlags = KEYEVENTF_KEYUP;
        if (!Send(input)) {
            return false;
        }
    }
    return true;
}

}  // namespace quippet::keys_test
