// Starting the upgrade utility.
#include <string>

#include "window/client.h"

namespace quippet {

void Client::RunUpgrade() {
    const std::string utility = programFolder + "upgrade_qp.exe";
    if (fe_.FileExists(utility)) {
        // The client's own working folder: no folder given.
        fe_.StartProgram("\"" + utility + "\"", "");
        ExitProgram();
    } else {
        fe_.MessageBox(
            Control::MainWindow,
            "Error! UPGRADE_QP.EXE Missing or MUST be\r\nin same Folder with QUIPPET.EXE to run!",
            "quippet", MessageBoxKind::Ok);
    }
}

}  // namespace quippet
