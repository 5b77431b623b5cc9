/*
 * Plays the window, the files and the name server for the upgrade utility, so that a test can run
 * it to its exit and then look at what it did. Run starts the utility, and RunMessageLoop moves
 * virtual time on and feeds in the clicks until nothing is left to do. Files live in the map
 * `files`, which the download file shares by reference: CreateDownloadFile makes the entry, and
 * the steps after it work on that entry.
 */
#include "testing/upgrade/test_upgrade_front_end.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "upgrade/upgrade_utility.h"

namespace quippet::testing {

namespace {

// The system deletes a copy that was not moved over its target when its
// handle closes: when the utility lets it go, or when the process ends, which
// destroys the utility.
class MemoryDownloadFile : public DownloadFile {
public:
    MemoryDownloadFile(TestUpgradeFrontEnd& frontEnd, std::string path)
        : frontEnd_(frontEnd), path_(std::move(path)) {}

    // Until ReplaceTarget sets installed_, the entry is a leftover copy and goes with this object,
    // also after a failed write or check.
    ~MemoryDownloadFile() override {
        if (!installed_) {
            frontEnd_.files.erase(path_);
        }
    }

    StepResult Write(std::string_view bytes) override {
        ExpectOpen();
        // A failing write leaves the first half of the bytes behind, 4 of 9 for example, as a
        // partly written file would.
        if (!frontEnd_.writeFailure.empty()) {
            frontEnd_.files[path_] = std::string(bytes.substr(0, bytes.size() / 2));
            return StepResult::Failed(frontEnd_.writeFailure);
        }
        frontEnd_.files[path_] = std::string(bytes);
        return StepResult::Done();
    }

    std::optional<std::string> ReadBack() override {
        ExpectOpen();
        const auto found = frontEnd_.files.find(path_);
        if (found == frontEnd_.files.end()) {
            return std::nullopt;
        }
        std::string bytes = found->second;
        // One bit flips in the returned copy. Its length stays the same, and the stored bytes that
        // CheckAuthenticity looks up stay as written.
        if (frontEnd_.readBackAltered && !bytes.empty()) {
            bytes.back() ^= 1;
        }
        return bytes;
    }

    StepResult CheckAuthenticity(const std::vector<std::string>& signerPins) override {
        ExpectOpen();
        frontEnd_.pinsChecked.push_back(signerPins);
        const auto found = frontEnd_.files.find(path_);
        if (found == frontEnd_.files.end() ||
            !frontEnd_.makerSignedPrograms.contains(found->second)) {
            return StepResult::Failed("The download is not signed by the maker of Quippet");
        }
        return StepResult::Done();
    }

    StepResult ReplaceTarget(const std::string& target) override {
        ExpectOpen();
        if (!frontEnd_.replaceFailure.empty()) {
            return StepResult::Failed(frontEnd_.replaceFailure);
        }
        // A failure returns before this point and leaves both files as they were. extract takes
        // the entry out of the map, so the download path is gone once its bytes have replaced the
        // target's.
        auto node = frontEnd_.files.extract(path_);
        frontEnd_.files[target] = std::move(node.mapped());
        installed_ = true;
        return StepResult::Done();
    }

private:
    void ExpectOpen() const { EXPECT_FALSE(installed_) << "the download file is closed"; }

    bool installed_ = false;
    TestUpgradeFrontEnd& frontEnd_;
    std::string path_;
};

}  // namespace

int TestUpgradeFrontEnd::Run() {
    // Made outside the try block, the utility outlives the exception and is destroyed on return,
    // before the caller looks at the files.
    UpgradeUtility utility(*this);
    try {
        utility.StartUp();
    } catch (const ProcessExited& exited) {
        return exited.code;
    }
    ADD_FAILURE() << "the utility returned without ending its process";
    return -1;
}

std::vector<std::string> TestUpgradeFrontEnd::MessageLines() const {
    std::vector<std::string> lines;
    // A final line end adds no empty line: "a\r\n\r\nb\r\n" gives "a", "" and "b".
    std::string_view rest = messageText;
    while (!rest.empty()) {
        const auto end = rest.find("\r\n");
        lines.emplace_back(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 2);
    }
    return lines;
}

void TestUpgradeFrontEnd::Post(Click click) {
    Post([this, click] { Deliver(click); });
}

void TestUpgradeFrontEnd::Deliver(Click click) {
    if (click == Click::Check) {
        events_->OnCheckClick();
    } else {
        events_->OnCloseRequest();
    }
}

TestUpgradeFrontEnd::TestUpgradeFrontEnd() {
    beforeEachFire = [this] {
        if (beforeEachTimer) {
            beforeEachTimer(TickCount());
        }
    };
}

void TestUpgradeFrontEnd::RunMessageLoop() {
    // A day of virtual time is more than any check takes.
    constexpr std::uint64_t kDayMs = 24ULL * 3600 * 1000;
    while (true) {
        // Each click waits until the work of the one before has come to rest. A failed ASSERT_LT
        // returns from this function, so a utility that never rests cannot hang the loop.
        while (!Idle()) {
            ASSERT_LT(Now(), kDayMs) << "the utility never comes to rest";
            RunFor(1000);
        }
        if (clicksOnceIdle_.empty()) {
            return;
        }
        Post(clicksOnceIdle_.front());
        clicksOnceIdle_.pop_front();
    }
}

void TestUpgradeFrontEnd::SetStatusText(std::string_view text) {
    statusTexts.emplace_back(text);
    statusTicks.push_back(TickCount());
    if (onStatus) {
        onStatus(statusTexts.back());
    }
}

void TestUpgradeFrontEnd::SetMessageSelection(long start, long end) {
    const long length = static_cast<long>(messageText.size());
    // Clamping start first keeps the bounds for end in order. With 10 characters, 4 to 2 becomes
    // the empty selection 4 to 4, and 20 to 30 becomes 10 to 10.
    selectionStart_ = std::clamp(start, 0L, length);
    selectionEnd_ = std::clamp(end, selectionStart_, length);
}

void TestUpgradeFrontEnd::ReplaceMessageSelection(std::string_view text) {
    messageText.replace(static_cast<std::size_t>(selectionStart_),
                        static_cast<std::size_t>(selectionEnd_ - selectionStart_), text);
    // The caret ends up behind the new text: replacing 2 to 4 of "abcdef" with "X" gives "abXef"
    // and a caret at 3.
    selectionStart_ = selectionEnd_ = selectionStart_ + static_cast<long>(text.size());
}

void TestUpgradeFrontEnd::ClearMessagePane() {
    messageText.clear();
    // A selection kept from the old text could start past the end, where the string's replace
    // throws.
    selectionStart_ = selectionEnd_ = 0;
}

std::optional<std::string> TestUpgradeFrontEnd::ReadFile(const std::string& path) {
    const auto found = files.find(path);
    if (found == files.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::unique_ptr<DownloadFile> TestUpgradeFrontEnd::CreateDownloadFile(const std::string& path,
                                                                      StepResult& failure) {
    if (!createDownloadFailure.empty()) {
        failure = StepResult::Failed(createDownloadFailure);
        return nullptr;
    }
    // The file exists from here on, empty, and what the path held before is lost.
    files[path].clear();
    return std::make_unique<MemoryDownloadFile>(*this, path);
}

SocketHandle TestUpgradeFrontEnd::OpenStreamSocket() {
    return socketCreationFails ? -1 : PosixSocketApi::OpenStreamSocket();
}

std::string TestUpgradeFrontEnd::ResolveIPv4(const std::string& name) {
    resolvedNames.push_back(name);
    if (const auto known = hostAddresses.find(name); known != hostAddresses.end()) {
        return known->second;
    }
    return InetAddr(name) ? name : std::string{};
}

}  // namespace quippet::testing
