// A folder of its own for a test's files, removed with everything in it when
// the test ends.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quippet::server::testing {

class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string Path(std::string_view name) const;
    void Write(std::string_view name, std::string_view text) const;
    // The file's text, "" when it is not there.
    std::string Read(std::string_view name) const;
    // Waits until the file holds `text`; false when it never does.
    bool WaitUntilHolds(std::string_view name, std::string_view text) const;

private:
    std::filesystem::path folder_;
};

}  // namespace quippet::server::testing
