#include "upgrade/upgrade_utility.h"

#include "common/program_folder.h"
#include "upgrade/message_lines.h"
#include "upgrade/upgrade_check.h"

namespace quippet {

std::string CommandLineFor(const std::string& path) {
    return path.find(' ') == std::string::npos ? path : "\"" + path + "\"";
}

// The front end gets a pointer to this object and is itself held by reference, so each must
// outlive its use by the other.
UpgradeUtility::UpgradeUtility(UpgradeFrontEnd& frontEnd) : frontEnd_(frontEnd) {
    frontEnd_.SetEvents(this);
}

UpgradeUtility::~UpgradeUtility() = default;

void UpgradeUtility::StartUp() {
    frontEnd_.RegisterWindowClass();
    programFolder_ = ProgramFolder(frontEnd_.CommandLine());
    frontEnd_.StartSockets();
    frontEnd_.BuildWindow();
    if (!frontEnd_.FileExists(PathOf("quippet.exe"))) {
        frontEnd_.MessageBox(
            "Error! UPGRADE_QP.EXE MUST be in\r\nsame Folder with QUIPPET.EXE to run!");
        frontEnd_.ExitProcess(0);
        // Keeps start-up from going on should the front end's ExitProcess come back.
        return;
    }
    AppendMessage("Is Quippet currently running? If YES");
    AppendMessage("then, CLOSE Quippet BEFORE proceeding!");
    AppendMessage("Then click -Check for UPGRADE- button");
    frontEnd_.ShowWindow();
    frontEnd_.RunMessageLoop();
    frontEnd_.CleanupSockets();
    frontEnd_.ExitProcess(0);
}

void UpgradeUtility::CloseUtility() {
    const std::string client = PathOf("quippet.exe");
    if (frontEnd_.FileExists(client)) {
        frontEnd_.StartProgram(CommandLineFor(client));
    }
    frontEnd_.ExitProcess(0);
}

void UpgradeUtility::AppendMessage(std::string_view text) {
    const long end = frontEnd_.MessageTextLength();
    frontEnd_.SetMessageSelection(end, end);
    frontEnd_.ReplaceMessageSelection(std::string(text) + "\r\n");
    frontEnd_.FocusMessagePane();
}

void UpgradeUtility::AppendWrapped(std::string_view text) {
    AppendMessage(BreakIntoLines(
        text, [this](std::string_view line) { return frontEnd_.FitsMessageLine(line); }));
}

void UpgradeUtility::ShowStatus(std::string_view text) { frontEnd_.SetStatusText(text); }

}  // namespace quippet
