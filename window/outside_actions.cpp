// Starting the upgrade utility.
#include <string>

#include "window/client.h"

namespace quippet {

void Client::RunUpgrade() {
    const std::string utility = programFolder + "upgrade_qp.exe";
    if (files_.FileExists(utility)) {
        // The client's own working folder: no folder given.
        shell_.StartProgram("\"" + utility + "\"", "");
        ExitProgram();
    } else {
        shell_.ShowMessageBox(
            Control::MainWindow,
            "Error! UPGRADE_QP.EXE Missing or MUST be\r\nin same Folder with QUIPPET.EXE to run!",
            "quippet", MessageBoxKind::Ok);
    }
}

}  // namespace quippet
