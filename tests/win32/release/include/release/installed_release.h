// The test releases (make_test_releases.sh) as a user meets them: their installers
// run silently, the program folder, Start-menu shortcut and installed-programs entry
// they leave, and the uninstaller as the installed-programs list starts it.
#pragma once

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quippet::release_e2e {

// How long an installer may take under Wine, more so with other tests beside it.
inline constexpr std::chrono::seconds kInstallTimeout{120};

// The programs a release installs, and the user's files the client writes beside them.
inline const std::vector<std::string> kShippedFiles{"quippet-server.exe", "quippet.exe",
                                                    "upgrade_qp.cfg", "upgrade_qp.exe"};
inline const std::vector<std::string> kUserFiles{
    "QUIPPETLOG.TXT", "QUIPPETLOG_BAK.TXT", "QuippetC1.cfg", "SCRATCH.TXT", "quippet_pins.txt"};

// A folder of the test releases: "N", "N1", "other", "unpacked" (N's zip unpacked) or
// "keys".
std::filesystem::path ReleaseFolder(std::string_view release);
// The installer of release "N" or "N1".
std::filesystem::path Installer(std::string_view release);
std::string ReadWhole(const std::filesystem::path& file);
void WriteWhole(const std::filesystem::path& file, std::string_view content);
// The names in `folder`, sorted by byte value; none when it does not exist.
std::vector<std::string> FileNames(const std::filesystem::path& folder);

// Where an install goes unless the user chooses: %LOCALAPPDATA%\Programs\quippet.
std::filesystem::path DefaultInstallFolder();
std::filesystem::path StartMenuShortcut();
// The program a shortcut starts; nothing when there is no shortcut.
std::optional<std::filesystem::path> ShortcutTarget(const std::filesystem::path& shortcut);
// A value of the installed-programs entry; nothing when the entry or the value is missing.
std::optional<std::string> EntryValue(std::string_view name);

// Runs an installer with `arguments`; its exit code, or nothing if it still runs
// after a long wait.
std::optional<DWORD> RunInstaller(const std::filesystem::path& installer,
                                  std::string_view arguments = "/S");
// Runs the entry's UninstallString with `arguments` and waits until the uninstaller,
// and the copy of itself that removes its own file, have finished: its exit code, or
// nothing when it did not finish.
std::optional<DWORD> Uninstall(std::string_view arguments);

// Removes what any install left (programs, user's files, shortcut, entry), so each
// test starts as a user who never installed quippet.
void RemoveEveryInstall();

// Ends every process showing a top-level window titled `title`.
void EndProgramsTitled(std::string_view title);

}  // namespace quippet::release_e2e
