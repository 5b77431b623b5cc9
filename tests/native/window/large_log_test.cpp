// A chat log of 2 GiB and more: Ctrl+J shows its newest share and "B" dumps it,
// neither reading it whole. The log's older gigabytes are made up as they are read,
// and what is appended to the backup is checked against them as it comes, so
// nothing of that size is ever held or written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "common/program_folder.h"
#include "records/log_backup.h"
#include "records/text_bound.h"
#include "testing/test_front_end.h"
#include "window/client.h"

namespace quippet::testing {
namespace {

constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
// One record of the older part: 32 bytes, so a MiB of them lines up with any MiB.
constexpr std::string_view kOlderRecord = "12/21/2011 3:04:05 PM <Ann> xy\r\n";
static_assert(kOlderRecord.size() == 32);

// The test front end with a log of `olderBytes` made-up older records before the
// records its file holds, and a backup that keeps only what it held before and the
// count of the log's bytes appended to it (each checked against the log).
class LargeLogFrontEnd : public TestFrontEnd {
public:
    explicit LargeLogFrontEnd(std::uint64_t olderBytes)
        : olderBytes_(olderBytes), olderBlock_(std::size_t{1} << 20, '\0') {
        for (std::size_t at = 0; at < olderBlock_.size(); at += kOlderRecord.size()) {
            std::memcpy(olderBlock_.data() + at, kOlderRecord.data(), kOlderRecord.size());
        }
    }

    std::string LogPath() const { return ProgramFolder(commandLine) + "QUIPPETLOG.TXT"; }
    std::string BackupPath() const { return ProgramFolder(commandLine) + "QUIPPETLOG_BAK.TXT"; }
    std::uint64_t LogSize() const { return olderBytes_ + File(LogPath()).value_or("").size(); }

    std::uint64_t copiedToBackup = 0;  // bytes of the log appended to the backup
    bool backupWrong = false;          // an appended byte that is not the log's
    std::size_t largestRead = 0;       // the most bytes one read asked for

    // The platform reads no file of 2 GiB or more whole.
    std::optional<std::string> ReadFile(const std::string& path) override {
        if (IsLog(path) && LogSize() >= 2 * kGiB) {
            return std::nullopt;
        }
        return IsLog(path) ? ReadFilePart(path, 0, LogSize()) : TestFrontEnd::ReadFile(path);
    }
    std::optional<std::string> ReadFilePart(const std::string& path, std::uint64_t offset,
                                            std::size_t length) override {
        largestRead = std::max(largestRead, length);
        if (!IsLog(path)) {
            return TestFrontEnd::ReadFilePart(path, offset, length);
        }
        return LogPart(offset, length);
    }
    std::optional<std::uint64_t> FileSize(const std::string& path) override {
        if (IsLog(path)) {
            return LogSize();
        }
        const std::optional<std::uint64_t> size = TestFrontEnd::FileSize(path);
        return IsBackup(path) && size ? *size + copiedToBackup : size;
    }
    bool AppendFile(const std::string& path, std::string_view bytes) override {
        if (!IsBackup(path)) {
            return TestFrontEnd::AppendFile(path, bytes);
        }
        backupWrong = backupWrong || !IsLogAt(copiedToBackup, bytes);
        copiedToBackup += bytes.size();
        return true;
    }
    bool RewriteFile(const std::string& path, std::string_view bytes) override {
        if (IsLog(path)) {
            olderBytes_ = 0;
        }
        return TestFrontEnd::RewriteFile(path, bytes);
    }

private:
    bool IsLog(const std::string& path) const { return Key(path) == Key(LogPath()); }
    bool IsBackup(const std::string& path) const { return Key(path) == Key(BackupPath()); }

    // The log holds these bytes from `offset` on (compared where they lie, so
    // that gigabytes are checked without a copy).
    bool IsLogAt(std::uint64_t offset, std::string_view bytes) const {
        for (; !bytes.empty() && offset < olderBytes_;) {
            const std::size_t in = offset % olderBlock_.size();
            const std::size_t take = std::min({bytes.size(), olderBlock_.size() - in,
                                               static_cast<std::size_t>(olderBytes_ - offset)});
            if (std::memcmp(bytes.data(), olderBlock_.data() + in, take) != 0) {
                return false;
            }
            bytes.remove_prefix(take);
            offset += take;
        }
        return bytes.empty() || LogPart(offset, bytes.size()) == bytes;
    }

    std::optional<std::string> LogPart(std::uint64_t offset, std::size_t length) const {
        const std::optional<std::string> newer = File(LogPath());
        if (!newer) {
            return std::nullopt;
        }
        std::string part;
        part.reserve(length);
        while (part.size() < length && offset < olderBytes_) {
            const std::size_t in = offset % olderBlock_.size();
            const std::size_t take = std::min({length - part.size(), olderBlock_.size() - in,
                                               static_cast<std::size_t>(olderBytes_ - offset)});
            part.append(olderBlock_, in, take);
            offset += take;
        }
        if (part.size() < length && offset - olderBytes_ < newer->size()) {
            part.append(*newer, offset - olderBytes_, length - part.size());
        }
        return part;
    }

    std::uint64_t olderBytes_;
    std::string olderBlock_;
};

const std::string kNewer =
    "12/22/2011 9:00:00 AM <Bob> the newest but one\r\n12/22/2011 9:00:01 AM <Bob> the newest\r\n";

class LargeLogTest : public ::testing::Test {
protected:
    explicit LargeLogTest(std::uint64_t olderBytes) : fe(olderBytes) {}
    void SetUp() override {
        fe.files[TestFrontEnd::Key(fe.LogPath())] = kNewer;
        fe.files[TestFrontEnd::Key(fe.BackupPath())] = "older backup\r\n";
        client.StartUp();
        fe.Enable(Control::InputPane, true);
    }

    LargeLogFrontEnd fe;
    Client client{fe};
};

// Past 4 GiB, where a 32-bit offset would wrap.
class FiveGiBLogTest : public LargeLogTest {
protected:
    FiveGiBLogTest() : LargeLogTest(5 * kGiB) {}
};

TEST_F(FiveGiBLogTest, CtrlJShowsTheNewestShareReadFromTheEnd) {
    fe.SetText(Control::ChatPane, "");
    fe.PressCtrlKey(Control::InputPane, Key::J);

    const std::string pane = fe.Text(Control::ChatPane);
    ASSERT_TRUE(pane.ends_with(kNewer)) << pane.substr(0, 200);
    const std::size_t shown = pane.find("\r\n") + 2;
    EXPECT_EQ(pane.substr(0, shown), "[QUIPPETLOG.TXT holds " +
                                         std::to_string(fe.LogSize() - (pane.size() - shown)) +
                                         " more characters of older chat, not shown here]\r\n");
    EXPECT_TRUE(pane.substr(shown).starts_with(kOlderRecord)) << "whole records only";
    // The pane's bound, the smaller one, holds.
    EXPECT_LE(pane.size(), kDefaultTextBound);
    EXPECT_GT(pane.size(), kDefaultTextBound - 2 * kOlderRecord.size()) << "as much as fits";
    EXPECT_LE(fe.largestRead, kDefaultTextBound) << "only the share shown is read";
    EXPECT_TRUE(fe.beeps.empty());
}

class TwoGiBLogTest : public LargeLogTest {
protected:
    TwoGiBLogTest() : LargeLogTest(2 * kGiB) {}
};

TEST_F(TwoGiBLogTest, DumpCopiesTheLogInPiecesAndStartsItAgain) {
    const std::uint64_t logSize = fe.LogSize();
    fe.Click(Control::DumpLogButton);

    EXPECT_EQ(fe.Text(Control::StatusBar),
              "QUIPPETLOG.TXT Cleared and content Saved to QUIPPETLOG_BAK.TXT");
    EXPECT_EQ(fe.copiedToBackup, logSize);
    EXPECT_FALSE(fe.backupWrong) << "the backup holds the log byte for byte";
    EXPECT_EQ(fe.File(fe.BackupPath()), "older backup\r\n") << "what it held stays before it";
    EXPECT_TRUE(fe.File(fe.LogPath()).value_or("").starts_with("New QUIPPETLOG File Started on "));
    EXPECT_EQ(fe.LogSize(), fe.File(fe.LogPath())->size());
    EXPECT_FALSE(fe.FileExists(ProgramFolder(fe.commandLine) + std::string(kDumpMarkFile)));
    EXPECT_LE(fe.largestRead, kDumpPieceBytes) << "no piece larger than its bound";
}

}  // namespace
}  // namespace quippet::testing
