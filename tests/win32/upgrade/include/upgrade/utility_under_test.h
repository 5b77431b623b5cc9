// upgrade_qp.exe in a folder of its own, beside a stand-in client, asking a
// server of the test's choice, and operated through its window.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "driver/program.h"
#include "driver/test_folder.h"
#include "driver/window.h"

namespace quippet::upgrade_e2e {

using namespace std::chrono_literals;

// One check lasts over ten seconds by design, more with many at once.
inline constexpr auto kCheckTimeout = 90s;

// The stand-in client the utility's folders hold as the installed one.
inline const std::string kInstalled = "stand_in_client_1.exe";

// A file made at build time (stand-in clients and signed fixtures).
std::string BuiltFile(const std::string& name);
std::string Fixture(const std::string& name);
// The maker's certificate pin of this build's fixtures.
std::string MakerPin();

// A folder holding upgrade_qp.exe, "quippet.exe" with the given bytes (none:
// no client) and upgrade_qp.cfg naming the server port and the pin, followed
// by `moreSettings` (lines with their CR LF).
class UtilityFolder {
public:
    UtilityFolder(const std::optional<std::string>& client, std::uint16_t port,
                  const std::string& pin = MakerPin(), const std::string& moreSettings = "");
    const driver::TestFolder& Folder() const { return folder_; }
    std::filesystem::path Utility() const { return folder_ / "upgrade_qp.exe"; }
    // The stand-in client's record of each start: its build and command line.
    std::vector<std::string> ClientStarts() const;

private:
    driver::TestFolder folder_;
};

// MessagePane's text with the utility's own line breaks undone: one that follows a
// backslash goes, any other becomes a blank.
std::string Flowed(std::string text);

// `text` is one of `texts`.
bool Shown(const std::vector<std::string>& texts, const std::string& text);
// Every text of `seen` stands in `all`, in the same order.
bool InOrderWithin(const std::vector<std::string>& seen, const std::vector<std::string>& all);

class UtilityUnderTest {
public:
    // Starts the utility and waits until its window shows its start-up lines.
    explicit UtilityUnderTest(const UtilityFolder& folder) : UtilityUnderTest(folder.Utility()) {}
    explicit UtilityUnderTest(const std::filesystem::path& utility);
    ~UtilityUnderTest();

    driver::Program& Process() { return program_; }
    const driver::Window& Window() const { return window_; }
    driver::Window Control(int id) const { return window_.Child(id); }

    std::string MessageText() const;
    // The lines of MessagePane that run past its right edge, once it shows its
    // vertical scroll bar, in the utility's control font; the start-up lines
    // are not looked at.
    std::vector<std::string> LinesPastTheRightEdge() const;
    std::string StatusText() const;
    // Every status text shown since the start, each once per showing.
    std::vector<std::string> StatusTexts() const;

    void ClickCheck() const;
    void ClickClose() const;
    // Waits until MessagePane's text ends with `lines` (each with CR LF).
    bool WaitForLastLines(const std::vector<std::string>& lines,
                          std::chrono::milliseconds timeout = kCheckTimeout) const;

private:
    void RecordStatus();

    driver::Program program_;
    driver::Window window_;
    std::atomic<bool> recording_{true};
    mutable std::mutex mutex_;
    std::vector<std::string> statusTexts_;
    std::thread recorder_;
};

}  // namespace quippet::upgrade_e2e
