// The entry of the system's list of installed programs that the installer
// makes for Quippet, kept true once the utility has put a new client in place.
#pragma once

#include <string>

namespace quippet::win32 {

// The installer's key for the entry (UNINSTALL_KEY of
// packaging/quippet_common.nsh), under HKEY_CURRENT_USER.
inline constexpr wchar_t kUninstallKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\quippet";

// When the entry's InstallLocation is `folder` (UTF-16, any case, long or
// short names, with or without its closing backslash), its DisplayVersion
// becomes `version`. A portable copy, or an entry for another folder, is left
// alone.
void RecordInstalledVersion(const std::wstring& folder, const std::wstring& version);

}  // namespace quippet::win32
