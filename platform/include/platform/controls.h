// The state of the client's controls, as one role of the front end: texts,
// enabled and checked states, the keyboard focus, colours and fonts. A pure
// interface; testing/null_roles.h has one that does nothing and reads as
// empty.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/colour.h"
#include "platform/control.h"
#include "platform/font_spec.h"

namespace quippet {

class Controls {
public:
    virtual ~Controls() = default;

    // A pane's text shows each line break as CR LF.
    virtual std::string Text(Control c) = 0;
    virtual void SetText(Control c, std::string_view text) = 0;
    virtual void Enable(Control c, bool enabled) = 0;
    virtual bool IsEnabled(Control c) = 0;
    virtual void SetReadOnly(Control c, bool readOnly) = 0;
    virtual bool IsChecked(Control c) = 0;
    virtual void SetChecked(Control c, bool checked) = 0;
    virtual void Focus(Control c) = 0;
    // The control of the client's that has the keyboard focus, if any.
    virtual std::optional<Control> FocusedControl() = 0;
    // Background of a pane or control.
    virtual void SetBackground(Control c, Colour colour) = 0;
    virtual Colour Background(Control c) = 0;
    // The front end keeps the font object made for each description.
    virtual void SetFont(Control c, const FontSpec& font) = 0;
};

}  // namespace quippet
