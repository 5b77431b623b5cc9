// The chat log "QUIPPETLOG.TXT", its backup and the shared error notice.
#include <string>

#include "window/client.h"

namespace quippet {

namespace {

constexpr std::string_view kLogFile = "QUIPPETLOG.TXT";
constexpr std::string_view kBackupFile = "QUIPPETLOG_BAK.TXT";

}  // namespace

void Client::RecordIncoming(std::string_view block) {
    if (!IsSet(state.autoRecord)) {
        return;
    }
    std::string record = fe_.DateText() + " " + fe_.TimeText() + " ";
    record += block;
    record += "\r\n";
    // AppendFile writes all of it or nothing; a record that cannot be
    // written is dropped and the chat goes on.
    fe_.AppendFile(programFolder + std::string(kLogFile), record);
}

void Client::ToggleAutoRecord() {
    std::string_view status;
    if (IsSet(state.autoRecord)) {
        state.autoRecord = 0;
        fe_.SetMenuItemText(MenuItem::ToggleAutoRecord, "Tog AutoRec (now OFF)");
        status = "AutoRecord is OFF";
    } else {
        state.autoRecord = 1;
        fe_.SetMenuItemText(MenuItem::ToggleAutoRecord, "Tog AutoRec (now ON)");
        status = "AutoRecord is ON";
    }
    fe_.SetText(Control::StatusBar, status);
    PumpMessages();
}

void Client::DisplayChatLog() {
    const std::string log = programFolder + std::string(kLogFile);
    if (!fe_.FileExists(log)) {
        ErrorNotice("Error! You have not saved any chat dialog yet!");
        return;
    }
    const std::optional<std::string> content = fe_.ReadFile(log);
    if (!content) {
        ErrorNotice("Error! QUIPPETLOG.TXT could not be read!");
        return;
    }
    fe_.ReplaceSelection(Control::ChatPane, *content, true);
    MoveCaretToEnd();
    fe_.Focus(Control::InputPane);
}

void Client::DumpLog() {
    const std::string log = programFolder + std::string(kLogFile);
    std::string_view status = "QUIPPETLOG.TXT not found (or used yet)";
    if (fe_.FileExists(log)) {
        // The log is started again only once its whole content is in the
        // backup, and replaced in one piece: no record is ever lost.
        const std::optional<std::string> content = fe_.ReadFile(log);
        if (!content) {
            status = "QUIPPETLOG.TXT could not be read - nothing changed";
        } else if (!fe_.AppendFile(programFolder + std::string(kBackupFile), *content)) {
            status = "QUIPPETLOG_BAK.TXT could not be written - QUIPPETLOG.TXT kept";
        } else if (!fe_.ReplaceFile(log, "New QUIPPETLOG File Started on " + fe_.DateText() +
                                             " at " + fe_.TimeText() + "\r\n\r\n")) {
            status =
                "QUIPPETLOG.TXT could not be cleared - its content was also saved to "
                "QUIPPETLOG_BAK.TXT";
        } else {
            status = "QUIPPETLOG.TXT Cleared and content Saved to QUIPPETLOG_BAK.TXT";
        }
    }
    fe_.SetText(Control::StatusBar, status);
    PumpMessages();
}

void Client::ErrorNotice(std::string_view message) {
    fe_.Beep(400, 500);
    fe_.SetText(Control::StatusBar, message);
    fe_.Focus(Control::InputPane);
}

}  // namespace quippet
