// The chat log "QUIPPETLOG.TXT", its backup and the shared error notice.
#include <algorithm>
#include <string>

#include "records/log_backup.h"
#include "records/record_files.h"
#include "records/text_bound.h"
#include "window/client.h"

namespace quippet {

void Client::RecordIncoming(std::string_view block) {
    if (!state_.autoRecord.IsSet()) {
        return;
    }
    const std::string record = LogRecord(scheduler_.DateText(), scheduler_.TimeText(), block);
    // AppendFile writes all of it or nothing; a record that cannot be
    // written is dropped and the chat goes on, and the user is told once
    // (no colon: the status clock keeps the text as its base).
    const bool written = files_.AppendFile(programFolder_ + std::string(kLogFile), record);
    if (!written && !state_.recordFailureShown) {
        widgets_.SetText(Control::StatusBar,
                         "QUIPPETLOG.TXT cannot be written - the chat is not being recorded");
    }
    state_.recordFailureShown = !written;
}

void Client::ToggleAutoRecord() {
    std::string_view status;
    if (state_.autoRecord.IsSet()) {
        state_.autoRecord = 0;
        widgets_.SetMenuItemText(MenuItem::ToggleAutoRecord, "Tog AutoRec (now OFF)");
        status = "AutoRecord is OFF";
    } else {
        state_.autoRecord = 1;
        widgets_.SetMenuItemText(MenuItem::ToggleAutoRecord, "Tog AutoRec (now ON)");
        status = "AutoRecord is ON";
    }
    widgets_.SetText(Control::StatusBar, status);
}

void Client::DisplayChatLog() {
    const std::string log = programFolder_ + std::string(kLogFile);
    if (!files_.FileExists(log)) {
        ErrorNotice("Error! You have not saved any chat dialog yet!");
        return;
    }
    // A large log would cost far more time and memory in the pane than in
    // the file: its newest part is shown, within the pane's bound, and only
    // that part is read. It comes on top of the conversation, which loses no
    // line for it, and Undo takes it back out.
    const std::optional<std::string> read =
        ReadLogShownInBound(files_, log, std::min(options_.chatPaneLimit, kShownLogBound));
    if (!read) {
        ErrorNotice("Error! QUIPPETLOG.TXT could not be read!");
        return;
    }
    const std::string& shown = *read;
    widgets_.InsertAtSelection(Control::ChatPane, shown);
    logShare_ =
        shown.size() - static_cast<std::size_t>(std::count(shown.begin(), shown.end(), '\n'));
    lengthWithLogShare_ = widgets_.TextLength(Control::ChatPane);
    widgets_.CaretToEnd(Control::ChatPane);
    widgets_.Focus(Control::InputPane);
}

void Client::DumpLog() {
    const DumpOutcome outcome = DumpLogIntoBackup(
        files_, programFolder_, NewLogText(scheduler_.DateText(), scheduler_.TimeText()));
    widgets_.SetText(Control::StatusBar, DumpStatusText(outcome));
}

void Client::ErrorNotice(std::string_view message) {
    shell_.Beep(400, 500);
    widgets_.SetText(Control::StatusBar, message);
    widgets_.Focus(Control::InputPane);
}

}  // namespace quippet
