/*
 * Makes a uniquely named folder under the system's temporary one, resolves file names against it,
 * and deletes the whole tree at the end.
 */
#include "tests/server/scratch_folder.h"

#include <stdlib.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace quippet::server::testing {

ScratchFolder::ScratchFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quippet-server-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so it needs a writable string, which afterwards holds
    // the real path.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a folder like " + pattern);
    }
    folder_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    // With an error_code, remove_all reports a failed removal there instead of throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::string ScratchFolder::Path(std::string_view name) const { return (folder_ / name).string(); }

void ScratchFolder::Write(std::string_view name, std::string_view text) const {
    // The temporary stream closes at the end of this statement, so the text is written out before
    // Write returns.
    std::ofstream(Path(name), std::ios::binary | std::ios::trunc) << text;
}

std::string ScratchFolder::Read(std::string_view name) const {
    std::ifstream file(Path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

bool ScratchFolder::WaitUntilHolds(std::string_view name, std::string_view text) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Reads the whole file anew every 50 ms. A missing file reads as "", so waiting may begin
    // before it exists.
    while (Read(name).find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

}  // namespace quippet::server::testing
