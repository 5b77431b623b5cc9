#include "actions/outside_world.h"

#include <winspool.h>

#include <array>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "driver/remote_memory.h"
#include "driver/wait.h"
#include "win32/common/utf16_text.h"

namespace quippet::driver {

namespace fs = std::filesystem;

namespace {

// Creates the key together with any missing parents. A null name sets the key's default value,
// which is where the shell looks for a command.
void SetRegistryText(HKEY root, const std::string& key, const char* name,
                     const std::string& value) {
    HKEY opened = nullptr;
    if (RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &opened,
                        nullptr) != ERROR_SUCCESS) {
        throw std::runtime_error("cannot create registry key " + key);
    }
    // The size includes the closing NUL, as REG_SZ data should. The result is kept until the key
    // is closed, so the handle is released before a throw.
    const LONG result =
        RegSetValueExA(opened, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>(value.size() + 1));
    RegCloseKey(opened);
    if (result != ERROR_SUCCESS) {
        throw std::runtime_error("cannot set registry value in " + key);
    }
}

std::string SystemFolder() {
    std::array<char, MAX_PATH> folder{};
    GetSystemDirectoryA(folder.data(), folder.size());
    return folder.data();
}

// The Linux path of a file of the prefix, for programs the spooler runs.
std::string UnixPath(const fs::path& path) {
    using ToUnix = char*(__cdecl*)(LPCWSTR);
    // Only Wine's kernel32 exports this function, so a null pointer means that the test runs on
    // real Windows.
    const auto toUnix = reinterpret_cast<ToUnix>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (toUnix == nullptr) {
        throw std::runtime_error("not running under Wine");
    }
    char* unix = toUnix(path.wstring().c_str());
    if (unix == nullptr) {
        throw std::runtime_error("no Linux path for " + path.string());
    }
    // Wine allocates the path on the process heap and leaves it to the caller, so it is copied
    // before being freed.
    std::string result = unix;
    HeapFree(GetProcessHeap(), 0, unix);
    return result;
}

// Wine's generic PostScript printer description, shipped inside winspool.drv.
std::string GenericPpd() {
    // Loaded as data, so the driver's resources can be read without running its code.
    HMODULE spooler = LoadLibraryExA("winspool.drv", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    // Each step passes a null on to the next, so the one check of the loaded handle covers all
    // three failures.
    HRSRC resource =
        spooler != nullptr ? FindResourceA(spooler, MAKEINTRESOURCEA(1), "PPDFILE") : nullptr;
    HGLOBAL loaded = resource != nullptr ? LoadResource(spooler, resource) : nullptr;
    if (loaded == nullptr) {
        throw std::runtime_error("no generic PPD in winspool.drv");
    }
    // A resource has no closing NUL, so its size is passed along.
    return {static_cast<const char*>(LockResource(loaded)), SizeofResource(spooler, resource)};
}

void SendClick(const POINT& screen, bool twice) {
    SetCursorPos(screen.x, screen.y);
    // The events go out in a single SendInput call, so no other input can come between them. A
    // double click is down, up, down, up.
    std::vector<INPUT> inputs;
    for (int n = 0; n < (twice ? 2 : 1); ++n) {
        for (const DWORD flag : {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP}) {
            INPUT input{};
            input.type = INPUT_MOUSE;
            input.mi.dwFlags = flag;
            inputs.push_back(input);
        }
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// A code point as UTF-8.
std::string Utf8Of(char32_t code) {
    return win32::Utf8(code < 0x10000
                           ? std::wstring(1, static_cast<wchar_t>(code))
                           : std::wstring{static_cast<wchar_t>(0xD7C0 + (code >> 10)),
                                          static_cast<wchar_t>(0xDC00 | (code & 0x3FF))});
}

// The glyph names of the Adobe Glyph List for Greek and Cyrillic, as the driver names
// the letters of those scripts: each Greek letter by its name, with "tonos" for its
// accented form, and the Cyrillic ones by their "afii" numbers.
std::map<std::string, char32_t> ScriptGlyphNames() {
    static const char* const kGreek[] = {
        "alpha", "beta",   "gamma",   "delta", "epsilon", "zeta",    "eta",  "theta", "iota",
        "kappa", "lambda", "mu",      "nu",    "xi",      "omicron", "pi",   "rho",   "sigma1",
        "sigma", "tau",    "upsilon", "phi",   "chi",     "psi",     "omega"};
    std::map<std::string, char32_t> names;
    for (char32_t i = 0; i < std::size(kGreek); ++i) {
        std::string name = kGreek[i];
        names[name] = U'α' + i;
        if (name != "sigma1") {
            name[0] = static_cast<char>(name[0] - 'a' + 'A');
            names[name] = U'Α' + i;
        }
    }
    for (const auto& [name, code] : {std::pair{"alphatonos", U'ά'},
                                     {"epsilontonos", U'έ'},
                                     {"etatonos", U'ή'},
                                     {"iotatonos", U'ί'},
                                     {"omicrontonos", U'ό'},
                                     {"upsilontonos", U'ύ'},
                                     {"omegatonos", U'ώ'}}) {
        names[name] = code;
    }
    // afii10017 to 10049 are А to Я with Ё after Е, afii10065 to 10097 the small ones.
    for (char32_t i = 0; i < 33; ++i) {
        const char32_t offset = i < 6 ? i : i - 1;
        names["afii" + std::to_string(10017 + i)] = i == 6 ? U'Ё' : U'А' + offset;
        names["afii" + std::to_string(10065 + i)] = i == 6 ? U'ё' : U'а' + offset;
    }
    return names;
}

// The character a glyph name of the driver stands for, as UTF-8.
std::optional<std::string> CharacterOf(const std::string& glyph) {
    static const std::map<std::string, char> kNames{
        {"space", ' '},     {"uni00A0", ' '},    {"less", '<'},        {"greater", '>'},
        {"period", '.'},    {"comma", ','},      {"colon", ':'},       {"semicolon", ';'},
        {"hyphen", '-'},    {"slash", '/'},      {"exclam", '!'},      {"question", '?'},
        {"parenleft", '('}, {"parenright", ')'}, {"bracketleft", '['}, {"bracketright", ']'},
        {"zero", '0'},      {"one", '1'},        {"two", '2'},         {"three", '3'},
        {"four", '4'},      {"five", '5'},       {"six", '6'},         {"seven", '7'},
        {"eight", '8'},     {"nine", '9'},
    };
    static const std::map<std::string, char32_t> kScripts = ScriptGlyphNames();
    if (glyph.size() == 1) {
        return glyph;
    }
    if (const auto found = kNames.find(glyph); found != kNames.end()) {
        return std::string(1, found->second);
    }
    if (const auto found = kScripts.find(glyph); found != kScripts.end()) {
        return Utf8Of(found->second);
    }
    if (glyph.starts_with("uni") && glyph.size() == 7) {
        return Utf8Of(static_cast<char32_t>(std::stoul(glyph.substr(3), nullptr, 16)));
    }
    return std::nullopt;
}

}  // namespace

RecorderLog::RecorderLog(const TestFolder& folder) : path_(folder / "recorded.txt") {
    // Sets the variable in the test's own process. Programs started after this inherit it, so the
    // log must exist before the client starts.
    SetEnvironmentVariableA("QUIPPET_RECORDER_LOG", path_.string().c_str());
}

std::vector<std::string> RecorderLog::Entries() const {
    // While nothing has been recorded the file does not exist. The stream then fails to open and
    // the result is empty, not an error.
    std::ifstream in(path_, std::ios::binary);
    std::vector<std::string> entries;
    for (std::string line; std::getline(in, line);) {
        entries.push_back(line);
    }
    return entries;
}

bool RecorderLog::WaitForEntries(std::size_t count) const {
    // Reads the file again at each try. More entries than asked for also count as success.
    return WaitUntil([&] { return Entries().size() >= count; });
}

void RegisterRecorderForSchemes(const fs::path& recorder) {
    for (const char* scheme : {"http", "https", "mailto"}) {
        const std::string key = std::string("Software\\Classes\\") + scheme;
        // The presence of this value marks the key as an address scheme for the shell.
        SetRegistryText(HKEY_LOCAL_MACHINE, key, "URL Protocol", "");
        SetRegistryText(HKEY_LOCAL_MACHINE, key + "\\shell\\open\\command", nullptr,
                        "\"" + recorder.string() + "\" \"%1\"");
        // Written for the user as well, because a user's handler takes precedence over the
        // machine's. The quotes around %1 also give the tests a fixed mark for cutting the address
        // out of a log entry.
        SetRegistryText(HKEY_CURRENT_USER, key + "\\shell\\open\\command", nullptr,
                        "\"" + recorder.string() + "\" \"%1\"");
    }
}

void ReplaceSystemNotepad(const fs::path& recorder) {
    const fs::path notepad = fs::path(SystemFolder()) / "notepad.exe";
    // FALSE lets the copy overwrite the Notepad already there.
    if (!CopyFileA(recorder.string().c_str(), notepad.string().c_str(), FALSE)) {
        throw std::runtime_error("cannot replace " + notepad.string());
    }
    // Without this override Wine may run its built-in Notepad instead of the file just copied.
    SetRegistryText(HKEY_CURRENT_USER, "Software\\Wine\\DllOverrides", "notepad.exe", "native");
}

void InstallPipePrinter(const fs::path& spool) {
    constexpr char kDriver[] = "Wine PostScript Driver";
    std::array<char, MAX_PATH> driverFolder{};
    DWORD needed = 0;
    if (!GetPrinterDriverDirectoryA(nullptr, nullptr, 1,
                                    reinterpret_cast<BYTE*>(driverFolder.data()),
                                    driverFolder.size(), &needed)) {
        throw std::runtime_error("no printer driver folder");
    }
    fs::create_directories(driverFolder.data());
    {
        // The block closes the file before the driver that names it is added, so the whole
        // description is on disk by then.
        const std::string ppd = GenericPpd();
        std::ofstream out(fs::path(driverFolder.data()) / "generic.ppd", std::ios::binary);
        out.write(ppd.data(), static_cast<std::streamsize>(ppd.size()));
    }
    DRIVER_INFO_3A driver{};
    driver.cVersion = 3;
    driver.pName = const_cast<char*>(kDriver);
    driver.pDriverPath = const_cast<char*>("wineps.drv");
    driver.pDataFile = const_cast<char*>("generic.ppd");
    driver.pConfigFile = const_cast<char*>("wineps.drv");
    // A driver left by an earlier call is accepted, since it has the same name.
    if (!AddPrinterDriverA(nullptr, 3, reinterpret_cast<BYTE*>(&driver)) &&
        GetLastError() != ERROR_PRINTER_DRIVER_ALREADY_INSTALLED) {
        throw std::runtime_error("AddPrinterDriver failed: " + std::to_string(GetLastError()));
    }
    // Wine takes a port name starting with a bar as a shell command and feeds it the print job.
    // ">>" appends, so several jobs collect in one file, and the quotes keep a path with blanks
    // together.
    std::string port = "|cat >> '" + UnixPath(spool) + "'";
    PRINTER_INFO_2A printer{};
    printer.pPrinterName = const_cast<char*>("Pipe Recorder");
    printer.pPortName = port.data();
    printer.pDriverName = const_cast<char*>(kDriver);
    printer.pPrintProcessor = const_cast<char*>("WinPrint");
    printer.pDatatype = const_cast<char*>("RAW");
    HANDLE added = AddPrinterA(nullptr, 2, reinterpret_cast<BYTE*>(&printer));
    if (added == nullptr) {
        throw std::runtime_error("AddPrinter failed: " + std::to_string(GetLastError()));
    }
    ClosePrinter(added);
    if (!SetDefaultPrinterA("Pipe Recorder")) {
        throw std::runtime_error("SetDefaultPrinter failed");
    }
}

std::vector<PrintedLine> PrintedLines(std::string_view postScript) {
    std::vector<PrintedLine> lines;
    std::istringstream in{std::string(postScript)};
    int page = 0;
    int top = 0;
    bool startsLine = false;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string first;
        std::string second;
        std::string third;
        words >> first >> second >> third;
        if (first == "%%Page:") {
            ++page;
        } else if (third == "moveto") {
            // A line drawn in runs of several faces moves along its own baseline.
            top = std::stoi(second);
            startsLine = lines.empty() || lines.back().page != page || lines.back().top != top;
        } else if (second == "glyphshow" && first.starts_with("/")) {
            if (startsLine) {
                lines.push_back({page, top, ""});
                startsLine = false;
            }
            lines.back().text += CharacterOf(first.substr(1)).value_or("?");
        }
    }
    return lines;
}

bool ClickAtCharacter(const Window& pane, int position, bool twice) {
    // The pane writes the position through a pointer, which must be valid in its own process, so
    // the memory is allocated there and read back afterwards.
    RemoteMemory point(pane.ProcessId(), sizeof(POINTL));
    pane.Send(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(point.Address()), position);
    POINTL at{};
    point.Read(0, &at, sizeof at);
    // A little inside the character cell.
    POINT screen{at.x + 2, at.y + 4};
    // The pane answers in its own client coordinates, while the mouse needs those of the screen.
    if (!ClientToScreen(pane.Handle(), &screen)) {
        return false;
    }
    SendClick(screen, twice);
    return true;
}

}  // namespace quippet::driver
