#include "driver/client.h"

namespace quippet::driver {

Window FindForm(DWORD processId, Control form) {
    if (form == Control::MainWindow) {
        const Window normal = FindWindowOf(processId, kNormalTitle);
        return normal ? normal : FindWindowOf(processId, kMultiInstanceTitle);
    }
    return FindWindowOf(processId, SpecOf(form).text);
}

Window WaitForMainWindow(DWORD processId, std::chrono::milliseconds timeout) {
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

}  // namespace quippet::driver
