// upgrade_qp.exe: the upgrade utility's core behind its Win32 front end.
#include <windows.h>

#include "upgrade/upgrade_utility.h"
#include "win32/upgrade_qp/win32_upgrade_front_end.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    quippet::win32::Win32UpgradeFrontEnd frontEnd(instance);
    quippet::UpgradeUtility utility(frontEnd);
    utility.StartUp();
    return 0;
}
