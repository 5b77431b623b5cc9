// From the front end's events to the commands of the command table.
#include "window/client.h"

namespace quippet {

namespace {

bool IsChatPane(Control c) { return c == Control::ChatPane || c == Control::InputPane; }

// The control's own meaning of a key that runs a command is not wanted: the
// rich-edit panes have Ctrl letters of their own and an edit box takes
// Ctrl+H as a backspace; in the panes Enter sends (in ChatPane it would add a
// line to the conversation, in InputPane a line break to the next line) and
// the menu keys open the client's menu.
bool IsKeptFromControl(Control c, Key key, Modifiers held) {
    return (held.ctrl && CommandFor(CtrlKeyIn{key})) ||
           (IsChatPane(c) && (key == Key::Enter || key == Key::ContextMenu));
}

bool InMainWindow(Control c) { return ScaledForms::FormOf(c) == Control::MainWindow; }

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

void Client::OnLinkClick(Control pane, long first, long end) {
    if (pane == Control::ChatPane) {
        OpenChatLink(first, end);
    }
}

// Keys with Alt held are the system's menu keys, and AltGr (Ctrl with Alt)
// types a character: the control has them.
bool Client::OnKeyDown(Control c, Key key, Modifiers held) {
    if (!InMainWindow(c)) {
        return false;
    }
    if (held.alt) {
        typedWithAlt_.insert(key);
        return false;
    }
    typedWithAlt_.erase(key);
    if (key == Key::Ctrl) {
        ++ctrlDownCount_;
        return false;
    }
    if (!held.ctrl) {
        if (const std::optional<Command> command = CommandFor(KeyInMainWindow{key, held.shift})) {
            (this->**command)();
            return true;
        }
    }
    // Shift with them extends the selection, Ctrl scrolls.
    if (c == Control::InputPane && !held.ctrl && !held.shift &&
        (key == Key::Up || key == Key::Down) && WalkHistory(key == Key::Up ? -1 : 1)) {
        return true;
    }
    if (IsChatPane(c)) {
        Run(KeyDownIn{key});
    }
    return IsKeptFromControl(c, key, held);
}

// A command key counts only while Ctrl is down, by the count and by the
// keyboard itself (a Ctrl released elsewhere leaves the count behind), and
// only when Alt was up as it went down and as it comes up; the count starts
// again before the command runs.
void Client::OnKeyUp(Control c, Key key, Modifiers held) {
    if (!InMainWindow(c)) {
        return;
    }
    if (key == Key::Ctrl || !held.ctrl) {
        ctrlDownCount_ = 0;
        typedWithAlt_.erase(key);
        return;
    }
    if (ctrlDownCount_ == 0 || typedWithAlt_.erase(key) != 0 || held.alt) {
        return;
    }
    if (const std::optional<Command> command = CommandFor(CtrlKeyIn{key})) {
        ctrlDownCount_ = 0;
        (this->**command)();
    }
}

void Client::OnMouse(Control c, MouseEvent mouse) {
    if (IsChatPane(c)) {
        ShowPopupMenu(mouse);
    } else if (SpecOf(c).kind == ControlKind::Bar) {
        if (mouse.press == Press::Down) {
            DragSplitter(c);
        } else if (mouse.press == Press::Up) {
            EndSplitterDrag();
        }
    } else {
        Run(MouseIn{c, mouse});
    }
}

void Client::OnSize(Control form, int clientWidth, int clientHeight) {
    if (form == Control::MainWindow) {
        LayoutMainWindow(forms_.Figures(form, clientWidth), forms_.Figures(form, clientHeight));
    }
}

// The controls keep their figures and fonts, drawn at the new DPI, and the
// main window lays its panes out again for the size it takes there.
void Client::OnDpiChanged(Control form, int dpi, const Rect& suggested) {
    forms_.ChangeDpi(form, dpi, suggested);
    for (const auto& [control, font] : givenFonts_) {
        if (ScaledForms::FormOf(control) == form) {
            controls_.SetFont(control, forms_.AtDpiOf(control, font));
        }
    }
    if (form == Control::MainWindow) {
        int width = 0;
        int height = 0;
        forms_.ClientSize(form, width, height);
        LayoutMainWindow(width, height);
    }
}

void Client::SetFont(Control c, const FontSpec& font) {
    givenFonts_[c] = font;
    controls_.SetFont(c, forms_.AtDpiOf(c, font));
}

// Leaves as Close_Exit_Save does, so the settings survive a log-off.
void Client::OnSessionEnd() { ExitProgram(); }

void Client::OnMainWindowFocus() { controls_.Focus(Control::InputPane); }

}  // namespace quippet
