// The system's dialogs the client opens, as one role of the front end: message
// boxes, the colour, font and print dialogs, each of which runs its own
// message loop until the user answers, and the Find dialog, which stays open
// beside the window. A pure interface; testing/null_roles.h has one that
// answers "no".
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "platform/colour.h"
#include "platform/control.h"
#include "platform/find_request.h"
#include "platform/font_spec.h"
#include "platform/print_target.h"

namespace quippet {

enum class MessageBoxKind { Ok, YesNo, YesNoCancel };
enum class MessageBoxAnswer { Ok, Yes, No, Cancel };

class Dialogs {
public:
    virtual ~Dialogs() = default;

    virtual MessageBoxAnswer ShowMessageBox(std::optional<Control> owner, std::string_view text,
                                            std::string_view caption, MessageBoxKind kind) = 0;
    // The colour dialog; the chosen colour, or nothing on Cancel.
    virtual std::optional<Colour> ChooseColour(Colour initial, const Colour (&custom)[16]) = 0;
    // The font dialog, starting on the font and colour given; writes the
    // chosen ones, false on Cancel. Heights are 96-DPI figures.
    virtual bool PickFont(FontSpec& font, Colour& colour) = 0;
    // The print dialog; the chosen printer, or nothing when the user cancels
    // or there is no printer.
    virtual std::unique_ptr<PrintTarget> ChoosePrinter() = 0;
    // The Find dialog over MainWindow, filled in from `start`, or brought
    // forward when it is open. Its Find Next comes as EventSink::OnFindNext
    // and its closing as OnFindDialogClosed.
    virtual void ShowFindDialog(const FindRequest& start) = 0;
};

}  // namespace quippet
