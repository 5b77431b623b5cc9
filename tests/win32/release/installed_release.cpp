/*
 * Drives the test releases' installers and uninstaller as separate processes and reads back what
 * they leave on the machine: files, the Start-menu shortcut and a registry entry under the current
 * user. The entry is the link between the parts: the uninstall command and the chosen install
 * folder are both read from it, so cleaning up has to use it before deleting it. Things that may
 * rightly be absent come back as an empty list or an empty optional, while a file that cannot be
 * read or written throws. Waits on installers and uninstallers are bounded by kInstallTimeout, so
 * a stuck one yields no exit code instead of hanging the test.
 */
#include "release/installed_release.h"

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "driver/program.h"
#include "driver/test_folder.h"
#include "driver/wait.h"

namespace quippet::release_e2e {

namespace fs = std::filesystem;

namespace {

constexpr char kEntryKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\quippet";

fs::path KnownFolder(const KNOWNFOLDERID& id) {
    PWSTR path = nullptr;
    if (FAILED(SHGetKnownFolderPath(id, 0, nullptr, &path))) {
        throw std::runtime_error("no known folder");
    }
    fs::path folder(path);
    // The shell allocated the string and the caller must free it; `folder` already holds its own
    // copy.
    CoTaskMemFree(path);
    return folder;
}

// The uninstaller, or the copy of it in the temporary folder that removes its file.
bool IsUninstaller(const char* exeName) {
    std::string name(exeName);
    // The parameter is unsigned char because tolower is undefined for negative values, which a
    // plain char above 127 can have.
    std::ranges::transform(name, name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name == "uninstall.exe";
}

// Looks through every process by program name alone, because the copy in the temporary folder is a
// process for which the test has no handle.
bool UninstallerRunning() {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        return false;
    }
    PROCESSENTRY32 entry{};
    // Process32First fails unless the structure's size is filled in beforehand.
    entry.dwSize = sizeof entry;
    bool running = false;
    for (BOOL more = Process32First(snapshot, &entry); more && !running;
         more = Process32Next(snapshot, &entry)) {
        running = IsUninstaller(entry.szExeFile);
    }
    CloseHandle(snapshot);
    return running;
}

}  // namespace

fs::path ReleaseFolder(std::string_view release) {
    return driver::BuildOutputFolder() / "release_test" / release;
}

fs::path Installer(std::string_view release) {
    // Any name but "N" gets N1's version, so only "N" and "N1" lead to a matching file name.
    const std::string version = release == "N" ? RELEASE_N : RELEASE_N1;
    return ReleaseFolder(release) / ("quippet-" + version + "-setup.exe");
}

std::string ReadWhole(const fs::path& file) {
    // Binary mode keeps CR LF and every other byte as stored, which the byte-for-byte comparisons
    // of programs rely on.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + file.string());
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteWhole(const fs::path& file, std::string_view content) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

std::vector<std::string> FileNames(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code missing;
    // With the error code given, a folder that cannot be opened yields an empty range instead of
    // an exception.
    for (const auto& entry : fs::directory_iterator(folder, missing)) {
        names.push_back(entry.path().filename().string());
    }
    std::ranges::sort(names);
    return names;
}

fs::path DefaultInstallFolder() {
    return KnownFolder(FOLDERID_LocalAppData) / "Programs" / "quippet";
}

fs::path StartMenuShortcut() { return KnownFolder(FOLDERID_Programs) / "Quippet.lnk"; }

std::optional<fs::path> ShortcutTarget(const fs::path& shortcut) {
    // Leaves before COM is started, so that each CoInitialize below is paired with the one
    // CoUninitialize.
    if (!fs::exists(shortcut)) {
        return std::nullopt;
    }
    CoInitialize(nullptr);
    IShellLinkW* link = nullptr;
    IPersistFile* file = nullptr;
    std::optional<fs::path> target;
    wchar_t path[MAX_PATH] = {};
    // Each step needs the one before it, and && stops at the first failure, leaving `target`
    // empty. The link object is asked for its second interface, IPersistFile, to load the file,
    // and then gives the path through the first.
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&link))) &&
        SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
        SUCCEEDED(file->Load(shortcut.wstring().c_str(), STGM_READ)) &&
        SUCCEEDED(link->GetPath(path, MAX_PATH, nullptr, SLGP_RAWPATH))) {
        target = fs::path(path);
    }
    // Both interfaces must be released before COM is shut down; either may still be null if a step
    // above failed.
    if (file != nullptr) {
        file->Release();
    }
    if (link != nullptr) {
        link->Release();
    }
    CoUninitialize();
    return target;
}

std::optional<std::string> EntryValue(std::string_view name) {
    char value[1024];
    DWORD size = sizeof value;
    // Only a plain string value is accepted. One of another type, or one too long for the buffer,
    // is reported like a missing one.
    if (RegGetValueA(HKEY_CURRENT_USER, kEntryKey, std::string(name).c_str(), RRF_RT_REG_SZ,
                     nullptr, value, &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return std::string(value);
}

std::optional<DWORD> RunInstaller(const fs::path& installer, std::string_view arguments) {
    const driver::Program setup = driver::Program::Start(installer, arguments);
    return setup.WaitForExit(kInstallTimeout);
}

std::optional<DWORD> Uninstall(std::string_view arguments) {
    const auto command = EntryValue("UninstallString");
    if (!command) {
        return std::nullopt;
    }
    driver::StartOptions options;
    // Windows does not remove a folder that is a running process's current folder, so the
    // uninstaller is started from outside the program folder.
    options.workingFolder = fs::temp_directory_path();
    const driver::Program uninstaller =
        driver::Program::StartCommandLine(*command + " " + std::string(arguments), options);
    const std::optional<DWORD> code = uninstaller.WaitForExit(kInstallTimeout);
    // The exit code is that of the process started here. Its end is not enough, as the copy may
    // still be deleting files, so the code is handed back only when no uninstaller is left
    // running.
    if (!code || !driver::WaitUntil([] { return !UninstallerRunning(); }, kInstallTimeout)) {
        return std::nullopt;
    }
    return code;
}

void RemoveEveryInstall() {
    std::error_code ignored;
    // The entry is the only record of a folder chosen with /D, so it is read before the key is
    // deleted below. The default folder is removed as well, for files left there without an entry.
    if (const auto folder = EntryValue("InstallLocation")) {
        fs::remove_all(*folder, ignored);
    }
    fs::remove_all(DefaultInstallFolder(), ignored);
    fs::remove(StartMenuShortcut(), ignored);
    RegDeleteTreeA(HKEY_CURRENT_USER, kEntryKey);
}

void EndProgramsTitled(std::string_view title) {
    const std::string text(title);
    // Bounded: a window that outlives its ended process must not hang the test.
    for (int attempt = 0; attempt < 10; ++attempt) {
        // Finds one window at a time, so several programs with the same title are ended in
        // successive rounds, at most ten.
        const HWND window = FindWindowA(nullptr, text.c_str());
        if (window == nullptr) {
            return;
        }
        DWORD id = 0;
        GetWindowThreadProcessId(window, &id);
        const HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
        if (process == nullptr) {
            return;
        }
        TerminateProcess(process, 1);
        // TerminateProcess only starts the ending; the wait gives the window time to go before the
        // next search.
        WaitForSingleObject(process, 10000);
        CloseHandle(process);
    }
}

}  // namespace quippet::release_e2e
