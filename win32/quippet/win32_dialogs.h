// The system's dialogs on Win32: message boxes, the colour and font dialogs,
// and the print dialog with the printer it returns.
#pragma once

#include "win32/quippet/platform.h"

#include "platform/dialogs.h"
#include "win32/quippet/print_dialog.h"
#include "win32/quippet/win32_windows.h"

namespace quippet::win32 {

class Win32Dialogs final : public Dialogs {
public:
    explicit Win32Dialogs(const Win32Windows& windows) : windows_(windows) {}

    // dialogs.cpp, printing.cpp
    MessageBoxAnswer ShowMessageBox(std::optional<Control> owner, std::string_view text,
                                    std::string_view caption, MessageBoxKind kind) override;
    std::optional<Colour> ChooseColour(Colour initial, const Colour (&custom)[16]) override;
    bool PickFont(FontSpec& font, Colour& colour) override;
    std::unique_ptr<PrintTarget> ChoosePrinter() override { return printDialog_.Choose(); }

private:
    const Win32Windows& windows_;
    PrintDialog printDialog_;
};

}  // namespace quippet::win32
