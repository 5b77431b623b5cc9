// Starting the upgrade utility.
#include <string>

#include "window/client.h"

namespace quippet {

void Client::RunUpgrade() {
    const std::string utility = programFolder_ + "upgrade_qp.exe";
    if (!files_.FileExists(utility)) {
        dialogs_.ShowMessageBox(
            Control::MainWindow,
            "Error! UPGRADE_QP.EXE Missing or MUST be\r\nin same Folder with QUIPPET.EXE to run!",
            "quippet", MessageBoxKind::Ok);
    } else if (shell_.StartProgram("\"" + utility + "\"", "")) {
        // Started in the client's own working folder: no folder given.
        ExitProgram();
    } else {
        dialogs_.ShowMessageBox(Control::MainWindow, "Error! UPGRADE_QP.EXE could not be started!",
                                "quippet", MessageBoxKind::Ok);
    }
}

}  // namespace quippet
