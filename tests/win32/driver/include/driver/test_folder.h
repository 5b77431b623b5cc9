// A fresh folder per test, inside the Wine prefix's temporary folder, into which a test
// copies the programs under test and their files. Removed with everything in it when
// the test ends.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quippet::driver {

// The folder of the running test program, where the build puts every program.
std::filesystem::path BuildOutputFolder();

class TestFolder {
public:
    TestFolder();
    ~TestFolder();
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // A name (UTF-8, folders apart by "/") in this folder.
    std::filesystem::path operator/(std::string_view name) const;

    // Copies `fileName` from the build output folder, into the folder `into` of this
    // one (made when missing) when given; returns the copy's path.
    std::filesystem::path CopyProgram(std::string_view fileName, std::string_view into = {}) const;

    // Whole-file access for the files a program reads and writes here, byte for byte.
    void WriteFile(std::string_view name, std::string_view content) const;
    std::string ReadFile(std::string_view name) const;
    bool Exists(std::string_view name) const;

private:
    std::filesystem::path path_;
};

}  // namespace quippet::driver
