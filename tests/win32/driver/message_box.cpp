/*
 * Finds a message box by polling the process's dialogs, and answers it by posting the command its
 * button would send.
 */
#include "driver/message_box.h"

namespace quippet::driver {

namespace {
// The control id of a message box's text.
constexpr int kMessageTextId = 0xFFFF;
}  // namespace

Window WaitForMessageBox(DWORD processId, std::string_view caption,
                         std::chrono::milliseconds timeout) {
    return WaitFor(
        [&] {
            for (const Window& box : TopLevelWindows(processId, "#32770")) {
                // The class is common to standard dialogs, so the caption tells them apart; a box
                // not yet shown is passed over until a later poll.
                if (box.Visible() && box.Text() == caption) {
                    return box;
                }
            }
            return Window();
        },
        timeout);
}

std::string MessageBoxText(const Window& box) { return box.Child(kMessageTextId).Text(); }

void AnswerMessageBox(const Window& box, int buttonId) {
    box.Post(WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED),
             reinterpret_cast<LPARAM>(box.Child(buttonId).Handle()));
}

}  // namespace quippet::driver
