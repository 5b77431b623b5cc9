/*
 * Gives a test a fresh folder under the user's temporary folder and removes it with the object.
 * Names are UTF-8 and relative to that folder; CopyProgram brings in programs that lie beside the
 * test executable. Files are written and read in binary mode, so CR LF and other bytes pass
 * unchanged.
 */
#include "driver/test_folder.h"

#include <windows.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "win32/common/utf16_text.h"

namespace quippet::driver {

namespace fs = std::filesystem;

fs::path BuildOutputFolder() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A path that does not fit is cut and reported with the buffer's full size, so MAX_PATH means
    // a cut path.
    if (length == 0 || length == MAX_PATH) {
        throw std::runtime_error("cannot read the test program's own path");
    }
    return fs::path(path).parent_path();
}

TestFolder::TestFolder() {
    wchar_t temp[MAX_PATH];
    if (GetTempPathW(MAX_PATH, temp) == 0) {
        throw std::runtime_error("no temporary folder");
    }
    // The process id keeps parallel test programs apart, the counter the tests of one.
    static int count = 0;
    path_ = fs::path(temp) / ("quippet-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                              std::to_string(++count));
    // Process ids are used again, so an earlier run that was cut short may have left a folder of
    // this name.
    fs::remove_all(path_);
    fs::create_directories(path_);
}

TestFolder::~TestFolder() {
    std::error_code ignored;
    // The overload with an error code keeps the destructor from throwing when, for instance, a
    // file in the folder is still open; the folder then stays behind.
    fs::remove_all(path_, ignored);
}

// With backslashes only, as the shell names a program it starts.
fs::path TestFolder::operator/(std::string_view name) const {
    return (path_ / win32::Utf16(name)).make_preferred();
}

fs::path TestFolder::CopyProgram(std::string_view fileName, std::string_view into) const {
    const fs::path target = (into.empty() ? path_ : *this / into) / win32::Utf16(fileName);
    // Makes `into` with all its levels; without it copy_file would fail on a missing folder.
    fs::create_directories(target.parent_path());
    fs::copy_file(BuildOutputFolder() / win32::Utf16(fileName), target,
                  fs::copy_options::overwrite_existing);
    return target;
}

void TestFolder::WriteFile(std::string_view name, std::string_view content) const {
    std::ofstream out(*this / name, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + std::string(name));
    }
}

std::string TestFolder::ReadFile(std::string_view name) const {
    std::ifstream in(*this / name, std::ios::binary);
    // A missing file throws, so it can't be taken for an empty one.
    if (!in) {
        throw std::runtime_error("cannot read " + std::string(name));
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool TestFolder::Exists(std::string_view name) const { return fs::exists(*this / name); }

}  // namespace quippet::driver
