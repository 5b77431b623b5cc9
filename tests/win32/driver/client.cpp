/*
 * Finds the client's forms and controls from outside its process and drives them with window
 * messages. A lookup goes from the process id to a form by its title, then to the control by its
 * id inside that form, and a missing form gives an empty Window. Tray and menu actions are posted,
 * so they return before the client has handled them. The timer and message figures are asked of
 * the client's message-only task window.
 */
#include "driver/client.h"

#include "win32/common/task_window.h"

namespace quippet::driver {

Window FindForm(DWORD processId, Control form) {
    if (form == Control::MainWindow) {
        const Window normal = FindWindowOf(processId, kNormalTitle);
        return normal ? normal : FindWindowOf(processId, kMultiInstanceTitle);
    }
    return FindWindowOf(processId, SpecOf(form).text);
}

Window WaitForMainWindow(DWORD processId, std::chrono::milliseconds timeout) {
    // Waits for the normal title alone, so a client that shows only the multi-instance title runs
    // into the timeout, although FindForm would find it.
    return WaitForWindow(processId, kNormalTitle, timeout);
}

Window FindControl(DWORD processId, Control control) {
    const ControlSpec& entry = SpecOf(control);
    if (entry.kind == ControlKind::Form) {
        return FindForm(processId, control);
    }
    const Window form = FindForm(processId, entry.parent);
    return form ? form.Child(ControlId(control)) : Window();
}

Window ControlOf(const Window& mainWindow, Control control) {
    return mainWindow.Child(ControlId(control));
}

void PostTrayMouse(const Window& mainWindow, UINT mouseMessage) {
    mainWindow.Post(kTrayCallbackMessage, 0, mouseMessage);
}

void ChooseMenuItem(const Window& mainWindow, MenuItem item) {
    // The menu's command ids, as the client numbers them.
    constexpr UINT kMenuIdBase = 1000;
    mainWindow.Post(WM_COMMAND, MAKEWPARAM(kMenuIdBase + static_cast<UINT>(item), 0), 0);
}

namespace {

HWND TaskWindowOf(DWORD processId) {
    // Message-only windows are left out of the ordinary top-level enumeration, hence the search
    // under HWND_MESSAGE. Passing the last match resumes behind it, past the task windows of other
    // processes.
    for (HWND window = FindWindowExW(HWND_MESSAGE, nullptr, win32::kTaskClass, nullptr);
         window != nullptr;
         window = FindWindowExW(HWND_MESSAGE, window, win32::kTaskClass, nullptr)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == processId) {
            return window;
        }
    }
    return nullptr;
}

// The task window's answer, or 0 when it gives none.
std::uint64_t Ask(HWND taskWindow, UINT message, WPARAM wParam) {
    DWORD_PTR answer = 0;
    constexpr UINT kPatienceMs = 5000;
    if (taskWindow == nullptr || SendMessageTimeoutA(taskWindow, message, wParam, 0, SMTO_NORMAL,
                                                     kPatienceMs, &answer) == 0) {
        return 0;
    }
    return answer;
}

}  // namespace

std::vector<unsigned> ArmedTimers(DWORD processId) {
    const HWND taskWindow = TaskWindowOf(processId);
    std::vector<unsigned> intervals;
    // The index grows until the answer is 0: timers of 500 and 1000 ms take three questions.
    // Without a task window the first answer is already 0.
    for (WPARAM n = 0;; ++n) {
        const auto interval = static_cast<unsigned>(Ask(taskWindow, win32::kArmedTimerMessage, n));
        if (interval == 0) {
            return intervals;
        }
        intervals.push_back(interval);
    }
}

std::uint64_t MessagesTaken(DWORD processId) {
    return Ask(TaskWindowOf(processId), win32::kMessagesTakenMessage, 0);
}

}  // namespace quippet::driver
