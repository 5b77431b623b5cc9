// The system's dialogs on Win32: message boxes, the colour and font dialogs,
// the print dialog with the printer it returns, and the Find dialog.
#pragma once

#include "win32/quippet/platform.h"

#include <array>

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
    // find_dialog.cpp
    void ShowFindDialog(const FindRequest& start) override;
    // The message loop hands the open Find dialog its messages (its keys,
    // Tab and Enter among them); true when the dialog took the message.
    bool TakeDialogMessage(const MSG& msg) const;

private:
    static LRESULT CALLBACK FindOwnerProcedure(HWND window, UINT message, WPARAM wParam,
                                               LPARAM lParam, UINT_PTR id, DWORD_PTR data);

    const Win32Windows& windows_;
    PrintDialog printDialog_;
    // The open Find dialog and what it reads and writes while it is open.
    HWND findDialog_ = nullptr;
    FINDREPLACEW findReplace_{};
    std::array<wchar_t, 256> findWhat_{};
};

}  // namespace quippet::win32
