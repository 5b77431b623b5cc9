// The chat log "QUIPPETLOG.TXT", its backup and the shared error notice.
#include <algorithm>
#include <string>

#include "records/log_backup.h"
#include "records/record_files.h"
#include "records/text_bound.h"
#include "window/client.h"

namespace quippet {

void Client::RecordIncoming(std::string_view block) {
    if (!state.autoRecord.IsSet()) {
        return;
    }
    const std::string record = LogRecord(scheduler_.DateText(), scheduler_.TimeText(), block);
    // AppendFile writes all of it or nothing; a record that cannot be
    // written is dropped and the chat goes on, and the user is told once
    // (no colon: the status clock keeps the text as its base).
    const bool written = files_.AppendFile(programFolder + std::string(kLogFile), record);
    if (!written && !state.recordFailureShown) {
        widgets_.SetText(Control::StatusBar,
                         "QUIPPETLOG.TXT cannot be written - the chat is not being recorded");
    }
    state.recordFailureShown = !written;
}

void Client::ToggleAutoRecord() {
    std::string_view status;
    if (state.autoRecord.IsSet()) {
        state.autoRecord = 0;
        widgets_.SetMenuItemText(MenuItem::ToggleAutoRecord, "Tog AutoRec (now OFF)");
        status = "AutoRecord is OFF";
    } else {
        state.autoRecord = 1;
        widgets_.SetMenuItemText(MenuItem::ToggleAutoRecord, "Tog AutoRec (now ON)");
        status = "AutoRecord is ON";
    }
    widgets_.SetText(Control::StatusBar, status);
    PumpMessages();
}

void Client::DisplayChatLog() {
    const std::string log = programFolder + std::string(kLogFile);
    if (!files_.FileExists(log)) {
        ErrorNotice("Error! You have not saved any chat dialog yet!");
        return;
    }
    const std::optional<std::string> content = files_.ReadFile(log);
    if (!content) {
        ErrorNotice("Error! QUIPPETLOG.TXT could not be read!");
        return;
    }
    // A large log would cost far more time and memory in the pane than in
    // the file: its newest part is shown, within the pane's bound.
    widgets_.InsertAtSelection(
        Control::ChatPane,
        LogShownInBound(*content, std::min(options.chatPaneLimit, kShownLogBound)));
    widgets_.DropOldestLines(Control::ChatPane, options.chatPaneLimit);
    widgets_.CaretToEnd(Control::ChatPane);
    widgets_.Focus(Control::InputPane);
}

void Client::DumpLog() {
    const DumpOutcome outcome = DumpLogIntoBackup(
        files_, programFolder, NewLogText(scheduler_.DateText(), scheduler_.TimeText()));
    widgets_.SetText(Control::StatusBar, DumpStatusText(outcome));
    PumpMessages();
}

void Client::ErrorNotice(std::string_view message) {
    shell_.Beep(400, 500);
    widgets_.SetText(Control::StatusBar, message);
    widgets_.Focus(Control::InputPane);
}

}  // namespace quippet
