// From the front end's events to the commands of the command table.
#include "window/client.h"

namespace quippet {

namespace {

bool IsChatPane(Control c) { return c == Control::ChatPane || c == Control::InputPane; }

}  // namespace

void Client::Run(const Trigger& trigger) {
    if (const std::optional<Command> command = CommandFor(trigger)) {
        (this->**command)();
    }
}

void Client::OnClick(Control c) { Run(ClickOf{c}); }

void Client::OnClose(Control form) { Run(CloseOf{form}); }

void Client::OnMenuItem(MenuItem item) { Run(MenuChoice{item}); }

void Client::OnTrayMessage(MouseEvent mouse) { Run(TrayMouse{mouse}); }

void Client::OnMouse(Control c, MouseEvent mouse) { Run(MouseIn{c, mouse}); }

void Client::OnLinkClick(Control pane, long first, long end) {
    if (pane == Control::ChatPane) {
        OpenChatLink(first, end);
    }
}

void Client::OnKeyDown(Control c, Key key) {
    if (!IsChatPane(c)) {
        return;
    }
    if (key == Key::Ctrl) {
        ++ctrlDownCount;
    } else {
        Run(KeyDownIn{key});
    }
    PumpMessages();
}

// A command key counts only while Ctrl is down; the count starts again before
// the command runs.
void Client::OnKeyUp(Control c, Key key) {
    if (!IsChatPane(c)) {
        return;
    }
    if (key == Key::Ctrl) {
        ctrlDownCount = 0;
        return;
    }
    if (ctrlDownCount == 0) {
        return;
    }
    if (const std::optional<Command> command = CommandFor(CtrlKeyIn{key})) {
        ctrlDownCount = 0;
        (this->**command)();
    }
    PumpMessages();
}

void Client::OnSize(Control form, int clientWidth, int clientHeight) {
    if (form == Control::MainWindow) {
        LayoutMainWindow(clientWidth, clientHeight);
    }
}

// Leaves as Close_Exit_Save does, so the settings survive a log-off.
void Client::OnSessionEnd() { ExitProgram(); }

void Client::OnMainWindowFocus() { widgets_.Focus(Control::InputPane); }

}  // namespace quippet
