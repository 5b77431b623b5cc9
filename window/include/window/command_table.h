// Which command each click, key, form close, menu item and tray click runs: one
// table of bindings, so a new hot key or menu command is one more row.
#pragma once

#include <optional>
#include <span>
#include <variant>

#include "platform/input.h"
#include "window/controls.h"
#include "window/front_end.h"

namespace quippet {

class Client;

// A click (any notification) of a control.
struct ClickOf {
    Control control;
    friend constexpr bool operator==(const ClickOf&, const ClickOf&) = default;
};
// A form's close box.
struct CloseOf {
    Control form;
    friend constexpr bool operator==(const CloseOf&, const CloseOf&) = default;
};
// A key pressed in ChatPane or InputPane.
struct KeyDownIn {
    Key key;
    friend constexpr bool operator==(const KeyDownIn&, const KeyDownIn&) = default;
};
// A key pressed anywhere in MainWindow, with Shift held or not (and neither
// Ctrl nor Alt).
struct KeyInMainWindow {
    Key key;
    bool shift = false;
    friend constexpr bool operator==(const KeyInMainWindow&, const KeyInMainWindow&) = default;
};
// A key released in a control of MainWindow while Ctrl is held.
struct CtrlKeyIn {
    Key key;
    friend constexpr bool operator==(const CtrlKeyIn&, const CtrlKeyIn&) = default;
};
struct MenuChoice {
    MenuItem item;
    friend constexpr bool operator==(const MenuChoice&, const MenuChoice&) = default;
};
// A mouse event on the tray icon.
struct TrayMouse {
    MouseEvent mouse;
    friend constexpr bool operator==(const TrayMouse&, const TrayMouse&) = default;
};

// A mouse event in a control.
struct MouseIn {
    Control control;
    MouseEvent mouse;
    friend constexpr bool operator==(const MouseIn&, const MouseIn&) = default;
};

using Trigger = std::variant<ClickOf, CloseOf, KeyDownIn, KeyInMainWindow, CtrlKeyIn, MenuChoice,
                             TrayMouse, MouseIn>;
using Command = void (Client::*)();

struct Binding {
    Trigger trigger;
    Command command;
};

// Every binding, each trigger once.
std::span<const Binding> CommandBindings();

// The command bound to the trigger, if any.
std::optional<Command> CommandFor(const Trigger& trigger);

}  // namespace quippet
