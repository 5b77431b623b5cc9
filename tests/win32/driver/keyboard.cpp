#include "driver/keyboard.h"

#include <chrono>
#include <utility>
#include <vector>

#include "driver/wait.h"
#include "win32/common/utf16_text.h"

namespace quippet::driver {

namespace {

// Runs `action` with this thread's input state joined to `control`'s thread, which lets
// it set the focus of another process's window.
template <typename Action>
bool WithInputOf(const Window& control, Action action) {
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);  // gives this thread its queue
    const DWORD self = GetCurrentThreadId();
    const DWORD target = GetWindowThreadProcessId(control.Handle(), nullptr);
    const bool attached = AttachThreadInput(self, target, TRUE) != FALSE;
    const bool done = action();
    if (attached) {
        AttachThreadInput(self, target, FALSE);
    }
    return done;
}

constexpr std::chrono::milliseconds kFocusTimeout{3000};

bool FocusAttached(const Window& control) {
    const HWND topLevel = GetAncestor(control.Handle(), GA_ROOT);
    // A window that is still being activated gives the focus to itself once its thread
    // handles the activation, undoing a focus set before: wait until it has a focus.
    WaitUntil(
        [&] {
            if (GetForegroundWindow() != topLevel) {
                SetForegroundWindow(topLevel);
                return false;
            }
            return GetFocus() != nullptr;
        },
        kFocusTimeout);
    return WaitUntil(
        [&] {
            if (GetFocus() != control.Handle()) {
                SetFocus(control.Handle());
            }
            return GetFocus() == control.Handle();
        },
        kFocusTimeout);
}

INPUT KeyInput(WORD key, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    // The right-hand Ctrl and Alt (AltGr) are the keyboard's extended keys.
    if (key == VK_RCONTROL || key == VK_RMENU) {
        input.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
    }
    return input;
}

// Focuses `control` and queues the inputs in one go.
bool SendInputs(const Window& control, std::vector<INPUT> inputs) {
    return WithInputOf(control, [&] {
        if (!FocusAttached(control)) {
            return false;
        }
        const auto count = static_cast<UINT>(inputs.size());
        return SendInput(count, inputs.data(), sizeof(INPUT)) == count;
    });
}

}  // namespace

bool FocusControl(const Window& control) {
    return WithInputOf(control, [&] { return FocusAttached(control); });
}

bool SendChord(const Window& control, std::initializer_list<WORD> keys) {
    std::vector<INPUT> inputs;
    for (WORD key : keys) {
        inputs.push_back(KeyInput(key, false));
    }
    for (auto key = std::rbegin(keys); key != std::rend(keys); ++key) {
        inputs.push_back(KeyInput(*key, true));
    }
    return SendInputs(control, std::move(inputs));
}

bool TypeText(const Window& control, std::string_view text) {
    std::vector<INPUT> inputs;
    for (const wchar_t unit : win32::Utf16(text)) {
        for (const bool up : {false, true}) {
            INPUT input{};
            input.type = INPUT_KEYBOARD;
            input.ki.wScan = unit;
            input.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
            inputs.push_back(input);
        }
    }
    return SendInputs(control, std::move(inputs));
}

bool TypeKeys(const Window& control, std::initializer_list<WORD> keys) {
    std::vector<INPUT> inputs;
    for (WORD key : keys) {
        inputs.push_back(KeyInput(key, false));
        inputs.push_back(KeyInput(key, true));
    }
    return SendInputs(control, std::move(inputs));
}

}  // namespace quippet::driver
