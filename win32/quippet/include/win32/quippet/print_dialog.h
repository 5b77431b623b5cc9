// The system print dialog, kept for the whole run so that it opens with the
// printer and settings of the run's previous printout, and the printer it
// returns as the client's print target.
#pragma once

#include "win32/quippet/platform.h"

#include <memory>

#include "platform/print_target.h"

namespace quippet::win32 {

class PrintDialog {
public:
    PrintDialog() = default;
    ~PrintDialog();
    PrintDialog(const PrintDialog&) = delete;
    PrintDialog& operator=(const PrintDialog&) = delete;

    // The chosen printer; nothing when the user cancels or there is none.
    std::unique_ptr<PrintTarget> Choose();

private:
    // The dialog's device mode and device names, handed back to it each time.
    HGLOBAL devMode_ = nullptr;
    HGLOBAL devNames_ = nullptr;
};

}  // namespace quippet::win32
