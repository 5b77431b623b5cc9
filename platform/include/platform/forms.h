// The client's top-level windows, as one role of the front end: making the
// windows and controls of the roster, showing them, where they stand and who
// hears their events. A pure interface; testing/null_roles.h has one that
// does nothing.
#pragma once

#include "platform/control.h"
#include "platform/geometry.h"

namespace quippet {

class EventSink;

// Shown in the normal state; taking the foreground and the keyboard (as a
// window the user asked for does), or not (as one that only tells of
// something).
enum class ShowMode { Hide, Normal, NormalInactive };

class Forms {
public:
    virtual ~Forms() = default;

    // Where the front end delivers the user's events.
    virtual void SetEventSink(EventSink* sink) = 0;
    // Creates a window or control of the table, hidden when it is a form.
    virtual void Create(const ControlSpec& entry) = 0;
    virtual void Show(Control form, ShowMode mode) = 0;
    virtual void BringToForeground(Control form) = 0;
    // The form is the window the user works in (the system's foreground).
    virtual bool IsForeground(Control form) = 0;
    // The form's taskbar button flashes until the user brings it forward.
    virtual void FlashUntilForeground(Control form) = 0;
    virtual void SetTopmost(Control form, bool topmost) = 0;
    // Outer rectangle: screen coordinates for forms, parent client
    // coordinates for controls.
    virtual Rect WindowRect(Control c) = 0;
    // A pane whose view showed its end shows it after the move too.
    virtual void Move(Control c, const Rect& place) = 0;
    virtual void ClientSize(Control form, int& width, int& height) = 0;
    // The desktop's work area in screen coordinates; empty when not known.
    virtual Rect WorkArea() = 0;
    // The dots per inch the form is drawn at (96 at 100 %); before the form
    // is made, those of the display it opens on.
    virtual int Dpi(Control form) = 0;
};

}  // namespace quippet
