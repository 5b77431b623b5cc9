// The chat log's dump into its backup, step by step, with the Files role failing at
// each step or the program ending in the middle of one: the log loses nothing, the
// backup is never left torn or new and empty, and once a later start has repaired it,
// a dump saves every record exactly once.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "records/log_backup.h"
#include "records/record_files.h"

namespace quippet {
namespace {

// The closing backslash matters: StepFiles cuts this many characters off a path to get the bare
// file name used in step names.
const std::string kFolder = "C:\\Quippet\\";
const std::string kLog = kFolder + "QUIPPETLOG.TXT";
const std::string kBackup = kFolder + "QUIPPETLOG_BAK.TXT";
const std::string kMark = kFolder + "QUIPPETLOG_BAK.LEN";
const std::string kOlder = "12/20/2011 9:00:00 AM <Ann> an older record\r\n";
// 68 bytes with a blank line in the middle. Half of it, 34 bytes, ends between the CR and LF of
// that blank line, so a torn append is easy to tell from a whole one.
const std::string kRecords =
    "12/21/2011 3:04:05 PM <Ann> one\r\n\r\n12/21/2011 3:04:06 PM <Bob> two\r\n";
// Two headers a minute apart tell the log started by the first dump from the one started by the
// second.
const std::string kHeader = NewLogText("12/21/2011", "3:05:00 PM");
const std::string kLaterHeader = NewLogText("12/21/2011", "3:06:00 PM");

// Thrown when the program ends in the middle of a step.
struct ProgramEnded {};

// Files in memory. Each call is a step named "Method FILE" (" #2" and on when it comes
// again); a test makes steps fail (by their name, or all that share it by the name
// without a number) or ends the program in one. An append that fails or is cut off has
// written half its bytes.
class StepFiles : public Files {
public:
    std::map<std::string, std::string> files;
    // A name without a number fails each call of that method on that file. The first call has no
    // number of its own, so it can't be made to fail alone when others follow.
    std::set<std::string> failing;
    // Compared with the full step name only, so a name without a number means the first call and
    // no later one.
    std::string endingIn;
    std::vector<std::string> steps;

    bool FileExists(const std::string& path) override {
        // A failing check looks the same as a missing file, since the result is a plain bool.
        return Go("FileExists", path) && files.contains(path);
    }
    std::optional<std::string> ReadFile(const std::string& path) override {
        if (!Go("ReadFile", path) || !files.contains(path)) {
            return std::nullopt;
        }
        return files[path];
    }
    std::optional<std::string> ReadFilePart(const std::string& path, std::uint64_t offset,
                                            std::size_t length) override {
        if (!Go("ReadFilePart", path) || !files.contains(path)) {
            return std::nullopt;
        }
        // The offset is clamped because substr throws when it starts past the end; reading there
        // gives an empty text instead.
        return files[path].substr(std::min<std::size_t>(offset, files[path].size()), length);
    }
    bool AppendFile(const std::string& path, std::string_view bytes) override {
        const std::string step = Step("AppendFile", path);
        // An append has its own path instead of using Go, because it must leave half its bytes
        // behind both when it fails and when the program ends in it.
        if (step == endingIn || Fails(step)) {
            // The index operator creates a missing file, so even a failed append can leave a new,
            // partly filled one.
            files[path].append(bytes.substr(0, bytes.size() / 2));
            if (step == endingIn) {
                throw ProgramEnded{};
            }
            return false;
        }
        files[path].append(bytes);
        return true;
    }
    bool RewriteFile(const std::string& path, std::string_view bytes) override {
        // The assignment runs only if the step succeeds, and the comma then yields true. A
        // replacement is therefore all or nothing here, unlike an append.
        return Go("RewriteFile", path) && (files[path] = bytes, true);
    }
    std::optional<std::uint64_t> FileSize(const std::string& path) override {
        if (!Go("FileSize", path) || !files.contains(path)) {
            return std::nullopt;
        }
        return files[path].size();
    }
    bool TruncateFile(const std::string& path, std::uint64_t length) override {
        // The file must exist, as resizing through the index operator would otherwise create it. A
        // length beyond the present size would pad the file with zero bytes.
        return Go("TruncateFile", path) && files.contains(path) &&
               (files[path].resize(length), true);
    }
    bool FlushFile(const std::string& path) override {
        return Go("FlushFile", path) && files.contains(path);
    }
    bool RemoveFile(const std::string& path) override {
        // Removing a file that isn't there still succeeds; only a step set to fail returns false.
        return Go("RemoveFile", path) && (files.erase(path), true);
    }

    // Looks at a file without recording a step, so a test's own checks neither change the call
    // counts nor trip a planned failure.
    std::optional<std::string> File(const std::string& path) const {
        const auto found = files.find(path);
        return found == files.end() ? std::nullopt : std::optional<std::string>(found->second);
    }

private:
    // "Method FILE", and " #n" from its second time on.
    std::string Step(const char* method, const std::string& path) {
        // The path must start with kFolder; one shorter than the folder would make substr throw.
        const std::string step = std::string(method) + " " + path.substr(kFolder.size());
        // The count is kept per method and file, so the third read of the log is "ReadFilePart
        // QUIPPETLOG.TXT #3" however many other steps lie between.
        const int times = ++times_[step];
        steps.push_back(times == 1 ? step : step + " #" + std::to_string(times));
        return steps.back();
    }
    // False when the step fails; a step other than an append is cut off before it acts.
    bool Go(const char* method, const std::string& path) {
        // The step is recorded before it ends or fails, so the list shows attempted calls as well
        // as successful ones.
        const std::string step = Step(method, path);
        if (step == endingIn) {
            throw ProgramEnded{};
        }
        return !Fails(step);
    }
    bool Fails(const std::string& step) const {
        // Tries the full name first, then the name cut before " #". Without a number find returns
        // npos, and substr keeps the whole name.
        return failing.contains(step) || failing.contains(step.substr(0, step.find(" #")));
    }

    // Counts last as long as the object, across a dump, a repair and a second dump. Clearing the
    // planned failures does not start them again.
    std::map<std::string, int> times_;
};

// A log to dump, beside a backup of older records or none.
StepFiles LogBeside(const std::optional<std::string>& backup) {
    // Built afresh for each scenario, so call counts start at one and the log holds exactly
    // kRecords. Without a backup the file is missing, not empty.
    StepFiles files;
    files.files[kLog] = kRecords;
    if (backup) {
        files.files[kBackup] = *backup;
    }
    return files;
}

// What a start and a dump after whatever happened must leave: the backup as it was,
// then the records once (and the first dump's header-only log when that dump had
// finished), and a log started again.
void ExpectAStartAndADumpSaveEveryRecordOnce(StepFiles& files,
                                             const std::optional<std::string>& backupBefore,
                                             bool firstDumpFinished) {
    // From here on the files work again, as at a start after the trouble has passed. What the
    // earlier run left in them is kept.
    files.failing.clear();
    files.endingIn.clear();
    // The repair must come before the checks below, since the failed or ended dump may have left a
    // torn backup and its mark. A failed ASSERT leaves only this helper, not the calling test.
    ASSERT_TRUE(RepairLogBackup(files, kFolder));
    EXPECT_FALSE(files.File(kMark));
    const std::string before = backupBefore.value_or("");
    if (firstDumpFinished) {
        // A finished dump must not be undone: the log now holds only the header, so the records
        // exist nowhere but in the backup.
        EXPECT_EQ(files.File(kBackup), before + kRecords);
        EXPECT_EQ(files.File(kLog), kHeader);
    } else {
        // Both sides are optionals, so where there was no backup the file must be gone; an empty
        // one would fail the check.
        EXPECT_EQ(files.File(kBackup), backupBefore) << "the backup as the dump found it";
        EXPECT_EQ(files.File(kLog), kRecords) << "the log keeps everything";
    }
    EXPECT_EQ(DumpLogIntoBackup(files, kFolder, kLaterHeader), DumpOutcome::Dumped);
    // After a finished first dump the log held just kHeader, which the second dump saves too.
    // Otherwise the second dump saves kRecords for the first time. In both cases the records
    // appear once.
    EXPECT_EQ(files.File(kBackup), before + kRecords + (firstDumpFinished ? kHeader : ""));
    EXPECT_EQ(files.File(kLog), kLaterHeader);
    EXPECT_FALSE(files.File(kMark));
}

TEST(LogBackupTest, DumpRecordsTheBackupsLengthBeforeTheAppendAndFlushesItBeforeClearing) {
    StepFiles files = LogBeside(kOlder);
    EXPECT_EQ(DumpLogIntoBackup(files, kFolder, kHeader), DumpOutcome::Dumped);
    EXPECT_EQ(files.File(kBackup), kOlder + kRecords);
    EXPECT_EQ(files.File(kLog), kHeader);
    EXPECT_FALSE(files.File(kMark));
    // The order is the point. The mark is written before the append so that a torn tail can be cut
    // back to the old length. The flush comes before the log is rewritten, because from then on
    // the backup holds the only copy of the records. The mark goes last, so an end anywhere
    // between still leaves it for the next start.
    EXPECT_EQ(files.steps, (std::vector<std::string>{
                               "FileExists QUIPPETLOG.TXT", "FileExists QUIPPETLOG_BAK.LEN",
                               "FileSize QUIPPETLOG.TXT", "ReadFilePart QUIPPETLOG.TXT",
                               "FileExists QUIPPETLOG_BAK.TXT", "FileSize QUIPPETLOG_BAK.TXT",
                               "RewriteFile QUIPPETLOG_BAK.LEN", "AppendFile QUIPPETLOG_BAK.TXT",
                               "FlushFile QUIPPETLOG_BAK.TXT", "RewriteFile QUIPPETLOG.TXT",
                               "RemoveFile QUIPPETLOG_BAK.LEN"}));
}

TEST(LogBackupTest, FirstBackupIsWrittenWholeInOneReplacement) {
    StepFiles files = LogBeside(std::nullopt);
    EXPECT_EQ(DumpLogIntoBackup(files, kFolder, kHeader), DumpOutcome::Dumped);
    EXPECT_EQ(files.File(kBackup), kRecords);
    // In StepFiles a replacement is whole or not done, while a failed append leaves half. With no
    // earlier backup, this keeps a new one from being left torn.
    EXPECT_NE(std::ranges::find(files.steps, "RewriteFile QUIPPETLOG_BAK.TXT"), files.steps.end());
    EXPECT_EQ(std::ranges::find(files.steps, "AppendFile QUIPPETLOG_BAK.TXT"), files.steps.end());
}

TEST(LogBackupTest, NoLogTouchesNothing) {
    StepFiles files;
    files.files[kBackup] = kOlder;
    // With no log the dump must return before it acts on a leftover mark, even an unusable one.
    // The count of two below shows that both files stay and that no log is created.
    files.files[kMark] = "garbage";
    EXPECT_EQ(DumpLogIntoBackup(files, kFolder, kHeader), DumpOutcome::NoLog);
    EXPECT_EQ(files.files.size(), 2u);
    EXPECT_EQ(DumpStatusText(DumpOutcome::NoLog), "QUIPPETLOG.TXT not found (or used yet)");
}

// What a failed step leaves behind before any repair.
enum class Left { AsBefore, TornBackupAndMark, WholeBackupAndMark, Dumped };

// Pieces that cut kRecords into five, the last one shorter.
constexpr std::size_t kSmallPiece = 16;

struct FailedSteps {
    const char* name;
    // Decides how a dump is undone: an older backup is cut back to its former length, a first one
    // is removed.
    bool backupBefore;
    // Step names as StepFiles forms them, with or without a number. Several together make the dump
    // fail and its undoing as well.
    std::set<std::string> failing;
    DumpOutcome outcome;
    Left left;
    // Stands last with a default so that most cases can leave it out; only those that fail at a
    // later piece set it.
    std::size_t pieceBytes = kDumpPieceBytes;
};

void PrintTo(const FailedSteps& c, std::ostream* os) { *os << c.name; }

class FailedStepTest : public ::testing::TestWithParam<FailedSteps> {};

TEST_P(FailedStepTest, LeavesLogAndBackupWholeAndTheNextStartRepairs) {
    const FailedSteps& c = GetParam();
    const std::optional<std::string> backup =
        c.backupBefore ? std::optional<std::string>(kOlder) : std::nullopt;
    StepFiles files = LogBeside(backup);
    files.failing = c.failing;

    // The outcome tells the caller which side failed, and the switch below checks the files as the
    // dump itself left them, before any repair.
    EXPECT_EQ(DumpLogIntoBackup(files, kFolder, kHeader, c.pieceBytes), c.outcome);
    switch (c.left) {
        // Covers dumps that failed before touching the backup as well as those that changed it and
        // took the change back at once.
        case Left::AsBefore:
            EXPECT_EQ(files.File(kBackup), backup);
            EXPECT_FALSE(files.File(kMark));
            break;
        // The append failed halfway and so did the cut, leaving 34 of the 68 new bytes. The mark
        // must remain, as it is what lets the next start find the old length.
        case Left::TornBackupAndMark:
            EXPECT_EQ(files.File(kBackup), kOlder + kRecords.substr(0, kRecords.size() / 2));
            EXPECT_TRUE(files.File(kMark));
            break;
        // The records are in both the log and the backup. Without the mark, the next dump would
        // save them a second time.
        case Left::WholeBackupAndMark:
            EXPECT_EQ(files.File(kBackup), backup.value_or("") + kRecords);
            EXPECT_TRUE(files.File(kMark));
            break;
        // The mark is not checked here, since the case that ends this way fails exactly at
        // removing it; the helper below expects the repair to do that.
        case Left::Dumped:
            EXPECT_EQ(files.File(kBackup), backup.value_or("") + kRecords);
            EXPECT_EQ(files.File(kLog), kHeader);
            break;
    }
    // The log may be replaced only by a dump that succeeds, so in the other outcomes it must still
    // hold each record.
    if (c.left != Left::Dumped) {
        EXPECT_EQ(files.File(kLog), kRecords);
    }
    ExpectAStartAndADumpSaveEveryRecordOnce(files, backup, c.left == Left::Dumped);
}

// The two ways to undo a dump. Failing one of them along with the step before it leaves the change
// in place for the next start to deal with.
const std::string kCut = "TruncateFile QUIPPETLOG_BAK.TXT";
const std::string kDropBackup = "RemoveFile QUIPPETLOG_BAK.TXT";

// The numbered cases use 16-byte pieces. Failing append #3 onto an older backup leaves two whole
// pieces and 8 bytes of the third, 40 bytes to cut away. A first backup gets its first piece by a
// replacement, so append #2 there carries the third piece. DropTheMark still counts as dumped,
// because the records were already saved and the log started again.
INSTANTIATE_TEST_SUITE_P(Steps, FailedStepTest,
                         ::testing::Values(FailedSteps{"SizeOfTheLog",
                                                       true,
                                                       {"FileSize QUIPPETLOG.TXT"},
                                                       DumpOutcome::LogUnreadable,
                                                       Left::AsBefore},
                                           FailedSteps{"ReadLog",
                                                       true,
                                                       {"ReadFilePart QUIPPETLOG.TXT"},
                                                       DumpOutcome::LogUnreadable,
                                                       Left::AsBefore},
                                           FailedSteps{"SizeOfTheBackup",
                                                       true,
                                                       {"FileSize QUIPPETLOG_BAK.TXT"},
                                                       DumpOutcome::BackupUnwritable,
                                                       Left::AsBefore},
                                           FailedSteps{"WriteTheMark",
                                                       true,
                                                       {"RewriteFile QUIPPETLOG_BAK.LEN"},
                                                       DumpOutcome::BackupUnwritable,
                                                       Left::AsBefore},
                                           FailedSteps{"Append",
                                                       true,
                                                       {"AppendFile QUIPPETLOG_BAK.TXT"},
                                                       DumpOutcome::BackupUnwritable,
                                                       Left::AsBefore},
                                           FailedSteps{"AppendAndTheCutBack",
                                                       true,
                                                       {"AppendFile QUIPPETLOG_BAK.TXT", kCut},
                                                       DumpOutcome::BackupUnwritable,
                                                       Left::TornBackupAndMark},
                                           FailedSteps{"Flush",
                                                       true,
                                                       {"FlushFile QUIPPETLOG_BAK.TXT"},
                                                       DumpOutcome::BackupUnwritable,
                                                       Left::AsBefore},
                                           FailedSteps{"ClearTheLog",
                                                       true,
                                                       {"RewriteFile QUIPPETLOG.TXT"},
                                                       DumpOutcome::LogNotCleared,
                                                       Left::AsBefore},
                                           FailedSteps{"ClearTheLogAndTheCutBack",
                                                       true,
                                                       {"RewriteFile QUIPPETLOG.TXT", kCut},
                                                       DumpOutcome::LogNotCleared,
                                                       Left::WholeBackupAndMark},
                                           FailedSteps{"DropTheMark",
                                                       true,
                                                       {"RemoveFile QUIPPETLOG_BAK.LEN"},
                                                       DumpOutcome::Dumped,
                                                       Left::Dumped},
                                           FailedSteps{"WriteTheFirstBackup",
                                                       false,
                                                       {"RewriteFile QUIPPETLOG_BAK.TXT"},
                                                       DumpOutcome::BackupUnwritable,
                                                       Left::AsBefore},
                                           FailedSteps{"ClearTheLogAfterTheFirstBackup",
                                                       false,
                                                       {"RewriteFile QUIPPETLOG.TXT"},
                                                       DumpOutcome::LogNotCleared,
                                                       Left::AsBefore},
                                           FailedSteps{"ClearTheLogAndDropTheFirstBackup",
                                                       false,
                                                       {"RewriteFile QUIPPETLOG.TXT", kDropBackup},
                                                       DumpOutcome::LogNotCleared,
                                                       Left::WholeBackupAndMark},
                                           FailedSteps{"ReadALaterPiece",
                                                       true,
                                                       {"ReadFilePart QUIPPETLOG.TXT #3"},
                                                       DumpOutcome::LogUnreadable,
                                                       Left::AsBefore,
                                                       kSmallPiece},
                                           FailedSteps{"AppendALaterPiece",
                                                       true,
                                                       {"AppendFile QUIPPETLOG_BAK.TXT #3"},
                                                       DumpOutcome::BackupUnwritable,
                                                       Left::AsBefore,
                                                       kSmallPiece},
                                           FailedSteps{"ReadALaterPieceOfTheFirstBackup",
                                                       false,
                                                       {"ReadFilePart QUIPPETLOG.TXT #2"},
                                                       DumpOutcome::LogUnreadable,
                                                       Left::AsBefore,
                                                       kSmallPiece},
                                           FailedSteps{"AppendALaterPieceOfTheFirstBackup",
                                                       false,
                                                       {"AppendFile QUIPPETLOG_BAK.TXT #2"},
                                                       DumpOutcome::BackupUnwritable,
                                                       Left::AsBefore,
                                                       kSmallPiece}),
                         [](const auto& info) { return std::string(info.param.name); });

// The program ends in the middle of each step of a dump in turn: the steps of a dump
// that runs through, with a backup already there or none, the log in one piece or in
// several.
class EndedDumpTest : public ::testing::TestWithParam<std::tuple<bool, std::size_t>> {};

TEST_P(EndedDumpTest, NextStartUndoesAnUnfinishedDumpAndADumpThenSavesEveryRecordOnce) {
    const auto [backupBefore, pieceBytes] = GetParam();
    const std::optional<std::string> backup =
        backupBefore ? std::optional<std::string>(kOlder) : std::nullopt;
    // A run without trouble supplies the step names, so the test follows the dump's real steps and
    // needs no list of its own. The same starting files give the same names up to the point where
    // a run is ended.
    StepFiles clean = LogBeside(backup);
    ASSERT_EQ(DumpLogIntoBackup(clean, kFolder, kHeader, pieceBytes), DumpOutcome::Dumped);
    for (const std::string& step : clean.steps) {
        SCOPED_TRACE("ended in " + step);
        // New files for each step: reused ones would carry on the call counts, and the step names
        // would no longer match.
        StepFiles files = LogBeside(backup);
        files.endingIn = step;
        // Shows that the chosen step was really reached; a name that didn't match would let the
        // dump finish and the test prove nothing.
        EXPECT_THROW(DumpLogIntoBackup(files, kFolder, kHeader, pieceBytes), ProgramEnded);
        // Only the mark's removal comes after the log was started again.
        ExpectAStartAndADumpSaveEveryRecordOnce(files, backup,
                                                step == "RemoveFile QUIPPETLOG_BAK.LEN");
    }
}

// Two choices of backup and two piece sizes make four runs, each going through all the steps of
// its own dump.
INSTANTIATE_TEST_SUITE_P(Backups, EndedDumpTest,
                         ::testing::Combine(::testing::Bool(),
                                            ::testing::Values(kDumpPieceBytes, kSmallPiece)),
                         [](const auto& info) {
                             // Gives Older, OlderInPieces, None and NoneInPieces; GoogleTest needs
                             // the names to be unique.
                             return std::string(std::get<0>(info.param) ? "Older" : "None") +
                                    (std::get<1>(info.param) == kSmallPiece ? "InPieces" : "");
                         });

TEST(LogBackupTest, LogIsCopiedPieceByPieceAndAFirstBackupStartedByAReplacement) {
    for (const bool backupBefore : {true, false}) {
        const std::optional<std::string> backup =
            backupBefore ? std::optional<std::string>(kOlder) : std::nullopt;
        StepFiles files = LogBeside(backup);
        EXPECT_EQ(DumpLogIntoBackup(files, kFolder, kHeader, kSmallPiece), DumpOutcome::Dumped);
        EXPECT_EQ(files.File(kBackup), backup.value_or("") + kRecords);
        EXPECT_EQ(files.File(kLog), kHeader);
        // Matches by prefix so that repeated steps with a number are counted too. The space after
        // the method keeps "ReadFile" from also matching "ReadFilePart".
        const auto count = [&](const std::string& method, const std::string& file) {
            return std::ranges::count_if(files.steps, [&](const std::string& step) {
                return step.starts_with(method + " " + file);
            });
        };
        // Division rounded up: (68 + 15) / 16 is 5, four full pieces and one of 4 bytes.
        const std::size_t pieces = (kRecords.size() + kSmallPiece - 1) / kSmallPiece;
        EXPECT_EQ(count("ReadFilePart", "QUIPPETLOG.TXT"), pieces);
        // A first backup takes its first piece by the replacement counted below, which leaves four
        // appends instead of five.
        EXPECT_EQ(count("AppendFile", "QUIPPETLOG_BAK.TXT"), backupBefore ? pieces : pieces - 1);
        EXPECT_EQ(count("RewriteFile", "QUIPPETLOG_BAK.TXT"), backupBefore ? 0 : 1);
        EXPECT_EQ(count("ReadFile", "QUIPPETLOG.TXT"), 0) << "the log is never read whole";
    }
}

TEST(LogBackupTest, RepairEndedInTurnIsDoneAgainAtTheNextStart) {
    StepFiles files = LogBeside(kOlder);
    // Leaves half the records at the end of the backup, with the mark already written.
    files.endingIn = "AppendFile QUIPPETLOG_BAK.TXT";
    EXPECT_THROW(DumpLogIntoBackup(files, kFolder, kHeader), ProgramEnded);
    // The dump ended before it could cut anything, so the unnumbered name hits the repair's own
    // cut. That cut ends before it acts, so the torn tail and the mark must both still be there
    // for the next repair.
    files.endingIn = kCut;
    EXPECT_THROW(RepairLogBackup(files, kFolder), ProgramEnded);
    ExpectAStartAndADumpSaveEveryRecordOnce(files, kOlder, false);
}

TEST(LogBackupTest, RecordsAddedAfterAFinishedDumpDoNotUndoIt) {
    StepFiles files = LogBeside(kOlder);
    // The dump finishes but its mark stays, as if the program had ended just before removing it.
    files.failing = {"RemoveFile QUIPPETLOG_BAK.LEN"};
    ASSERT_EQ(DumpLogIntoBackup(files, kFolder, kHeader), DumpOutcome::Dumped);
    files.failing.clear();
    // The log now begins with kHeader but no longer equals it. A repair that took only an exact
    // match for a finished dump would cut the backup and lose kRecords, which are no longer in the
    // log.
    files.AppendFile(kLog, "12/21/2011 3:05:30 PM <Ann> three\r\n");
    EXPECT_TRUE(RepairLogBackup(files, kFolder));
    EXPECT_EQ(files.File(kBackup), kOlder + kRecords);
    EXPECT_FALSE(files.File(kMark));
}

TEST(LogBackupTest, LogThatCannotBeReadKeepsTheMarkUntilItCanBe) {
    StepFiles files = LogBeside(kOlder);
    files.failing = {"RemoveFile QUIPPETLOG_BAK.LEN"};
    ASSERT_EQ(DumpLogIntoBackup(files, kFolder, kHeader), DumpOutcome::Dumped);
    // With the mark present and the log unreadable, nothing can tell whether the earlier dump had
    // finished.
    files.failing = {"ReadFilePart QUIPPETLOG.TXT"};
    EXPECT_FALSE(RepairLogBackup(files, kFolder));
    // The second dump must stop as well. Going on could cut away the saved records or write a new
    // mark over the one still needed.
    EXPECT_EQ(DumpLogIntoBackup(files, kFolder, kLaterHeader), DumpOutcome::BackupUnwritable);
    EXPECT_EQ(files.File(kBackup), kOlder + kRecords) << "the dumped log's only copy stays";
    EXPECT_TRUE(files.File(kMark));
    // Once the log can be read again, the same mark leads the repair to keep the backup, as for
    // any finished dump.
    ExpectAStartAndADumpSaveEveryRecordOnce(files, kOlder, true);
}

TEST(LogBackupTest, MarkThatIsNotOneIsDroppedAndTheBackupLeftAlone) {
    // In turn: an empty mark, one without its line end, a first and a second value that are no
    // number, and a line that ends after the first number.
    for (const std::string text : {"", "12 34", "x 34\r\n", "12 y\r\n", "12\r\n34"}) {
        StepFiles files = LogBeside(kOlder + "tail");
        // Most of these texts start with 12, and the backup is longer than that. A reader that
        // accepted half a mark would cut the backup to 12 bytes, which the check on the tail would
        // catch.
        files.files[kMark] = text;
        EXPECT_TRUE(RepairLogBackup(files, kFolder)) << text;
        EXPECT_EQ(files.File(kBackup), kOlder + "tail") << text;
        EXPECT_FALSE(files.File(kMark)) << text;
    }
}

TEST(LogBackupTest, MarkTextReadsBack) {
    // The backup length is beyond 32 bits, so it shows that neither writing nor reading narrows
    // it. The header must come back whole, since the mark carries it as the text of the new log.
    const DumpMark mark{123456789012, 42, kHeader};
    const std::optional<DumpMark> read = ParseDumpMark(DumpMarkText(mark));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->backupLength, mark.backupLength);
    EXPECT_EQ(read->logLength, mark.logLength);
    EXPECT_EQ(read->newLog, mark.newLog);
}

}  // namespace
}  // namespace quippet
