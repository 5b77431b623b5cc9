// The chat log "QUIPPETLOG.TXT" (the session records it), its backup and the
// shared error notice.
#include <algorithm>
#include <string>

#include "records/log_backup.h"
#include "records/record_files.h"
#include "records/text_bound.h"
#include "text/pane_units.h"
#include "text/receive_rule.h"
#include "window/client.h"

namespace quippet {

void Client::ToggleAutoRecord() {
    std::string_view status;
    if (state_.autoRecord.IsSet()) {
        SetAutoRecord(0);
        menus_.SetMenuItemText(MenuItem::ToggleAutoRecord, "Tog AutoRec (now OFF)");
        status = "AutoRecord is OFF";
    } else {
        SetAutoRecord(1);
        menus_.SetMenuItemText(MenuItem::ToggleAutoRecord, "Tog AutoRec (now ON)");
        status = "AutoRecord is ON";
    }
    controls_.SetText(Control::StatusBar, status);
}

void Client::SetAutoRecord(Flag on) {
    state_.autoRecord = on;
    session_.SetRecording(on.IsSet());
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
    // The log keeps the bytes as they came: each line is read by the rule.
    const std::string shown = InPieces(ShownBlock(codePage_, *read), kLongestPaneLine);
    panes_.InsertAtSelection(Control::ChatPane, shown);
    logShare_ = PaneLength(shown);
    lengthWithLogShare_ = panes_.TextLength(Control::ChatPane);
    panes_.CaretToEnd(Control::ChatPane);
    controls_.Focus(Control::InputPane);
}

void Client::DumpLog() {
    const DumpOutcome outcome =
        DumpLogIntoBackup(files_, programFolder_,
                          NewLogText(session_.TextRule().Bytes(scheduler_.DateText()),
                                     session_.TextRule().Bytes(scheduler_.TimeText())));
    controls_.SetText(Control::StatusBar, DumpStatusText(outcome));
}

void Client::ErrorNotice(std::string_view message) {
    shell_.Beep(400, 500);
    controls_.SetText(Control::StatusBar, message);
    controls_.Focus(Control::InputPane);
}

}  // namespace quippet
