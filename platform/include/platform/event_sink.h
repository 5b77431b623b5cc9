// What a front end tells the core of the user's doings and the system's: the
// one listener every role's events go to.
#pragma once

#include <string>

#include "platform/control.h"
#include "platform/find_request.h"
#include "platform/geometry.h"
#include "platform/input.h"
#include "platform/menu_item.h"

namespace quippet {

// What the front end tells the core. The front end calls these on the GUI
// thread, from its message loop (or a modal dialog's).
class EventSink {
public:
    virtual ~EventSink() = default;
    virtual void OnClick(Control c) = 0;
    // A key going down in a control, with the modifiers held at that moment;
    // true when the control must not see the key.
    virtual bool OnKeyDown(Control c, Key key, Modifiers held) = 0;
    virtual void OnKeyUp(Control c, Key key, Modifiers held) = 0;
    // A form's close box or Alt+F4; replaces closing.
    virtual void OnClose(Control form) = 0;
    // MainWindow reached a new size in the restored or maximised state.
    virtual void OnSize(Control form, int clientWidth, int clientHeight) = 0;
    // The form moved to a display of another DPI; `suggested` is the place
    // the system proposes for it there, in screen pixels.
    virtual void OnDpiChanged(Control form, int dpi, const Rect& suggested) = 0;
    // MainWindow was minimised (also the size event MinimiseToTray posts).
    virtual void OnMinimised() = 0;
    // A mouse event on the tray icon.
    virtual void OnTrayMessage(MouseEvent mouse) = 0;
    // MainWindow received the focus.
    virtual void OnMainWindowFocus() = 0;
    virtual void OnMenuItem(MenuItem item) = 0;
    // Windows is ending the session: the process ends after this returns.
    virtual void OnSessionEnd() = 0;
    // A mouse event in a control.
    virtual void OnMouse(Control c, MouseEvent mouse) = 0;
    // A click on a detected link of a pane: its first position and the
    // position after it, counting a line break as one position.
    virtual void OnLinkClick(Control pane, long first, long end) = 0;

    // --- The pointer and the menu keys ------------------------------------------
    // The pointer moved over a control, or anywhere while the control holds it.
    virtual void OnPointerMove(Control c) = 0;
    // The control lost its hold of the pointer.
    virtual void OnPointerReleased(Control c) = 0;
    // Alt and a key that no menu mnemonic of MainWindow matched; true when the
    // character was used (the system then does not beep).
    virtual bool OnMenuCharacter(char character) = 0;

    // The Find dialog's Find Next, and the dialog closed.
    virtual void OnFindNext(const FindRequest& request) = 0;
    virtual void OnFindDialogClosed() = 0;

    // An edit box's text changed, by the user's typing or the program's
    // setting it; `text` is the box's whole text now.
    virtual void OnTextChanged(Control c, const std::string& text) = 0;
};

}  // namespace quippet
