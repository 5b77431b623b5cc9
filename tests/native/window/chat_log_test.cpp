// The chat log "QUIPPETLOG.TXT" and its backup "QUIPPETLOG_BAK.TXT".
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "client_fixture.h"
#include "loopback_peer.h"
#include "records/client_options.h"
#include "records/log_backup.h"
#include "records/text_bound.h"

namespace quippet::testing {
namespace {

using namespace std::string_view_literals;

// The front end's date and time as these tests expect them, with the space that parts them from
// the block. The header below holds the same moment, so the two change together.
constexpr std::string_view kStamp = "12/21/2011 3:04:05 PM ";
constexpr std::string_view kHeader =
    "New QUIPPETLOG File Started on 12/21/2011 at 3:04:05 PM\r\n\r\n";
constexpr std::string_view kDumped =
    "QUIPPETLOG.TXT Cleared and content Saved to QUIPPETLOG_BAK.TXT";
constexpr std::string_view kNotRecorded =
    "QUIPPETLOG.TXT cannot be written - the chat is not being recorded";
constexpr std::string_view kNoLog = "QUIPPETLOG.TXT not found (or used yet)";
constexpr std::string_view kBackupFailed =
    "QUIPPETLOG_BAK.TXT could not be written - QUIPPETLOG.TXT kept";
constexpr std::string_view kClearFailed = "QUIPPETLOG.TXT could not be cleared - nothing changed";

// The closing CR LF is added even when the block ends in one, so "hello\r\n" leaves an empty line
// after it. The block is copied by its length, which keeps NUL bytes.
std::string Record(std::string_view block) {
    return std::string(kStamp) + std::string(block) + "\r\n";
}

class ChatLogTest : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        fe.Enable(Control::InputPane, true);  // as after a login, so that it can take the focus
    }

    void Arrive(std::string_view block) { ArriveOnScriptedStream(fe, block); }

    std::string LogPath() const { return InProgramFolder("QUIPPETLOG.TXT"); }
    std::string BackupPath() const { return InProgramFolder("QUIPPETLOG_BAK.TXT"); }
    // This is a toggle, not a setter: a second call in the same test would turn recording off
    // again.
    void TurnAutoRecordOn() { fe.ChooseMenuItem(MenuItem::ToggleAutoRecord); }
    // Empty when there is no such file, which the tests tell apart from a file with nothing in it.
    std::optional<std::string> Log() const { return fe.File(LogPath()); }
    std::optional<std::string> Backup() const { return fe.File(BackupPath()); }
    // Writes into the front end's file map directly, replacing the whole content, so the client
    // takes no part in it. Entries are found by Key(), so a plain path would make a file the
    // client does not see.
    void PutLog(std::string_view content) { fe.files[TestFrontEnd::Key(LogPath())] = content; }
    void PutBackup(std::string_view content) {
        fe.files[TestFrontEnd::Key(BackupPath())] = content;
    }
};

// --- Recording -------------------------------------------------------------

TEST_F(ChatLogTest, RecordIsDateTimeTheBlockAsReceivedAndCrLf) {
    TurnAutoRecordOn();
    Arrive("hello\r\n");
    EXPECT_EQ(Log(), "12/21/2011 3:04:05 PM hello\r\n\r\n");
}

// AutoRecord as the settings file left it: only the file holds numbers but 0
// and 1.
class AutoRecordLoadedTest : public ChatLogTest,
                             public ::testing::WithParamInterface<std::int32_t> {
protected:
    void BeforeStartUp() override {
        // The value has to be in the settings before the client starts, as the menu item can't
        // produce 2 or -1.
        PutSettings([](SettingsRecord& r) { r.autoRecord = GetParam(); });
    }
};

// A plain test for "not zero" would record with 2 and with -1. No log may appear at all, not even
// an empty one.
TEST_P(AutoRecordLoadedTest, RecordsNothingUnlessItIsExactlyOne) {
    Arrive("hello\r\n");
    EXPECT_FALSE(Log());
}

INSTANTIATE_TEST_SUITE_P(Values, AutoRecordLoadedTest, ::testing::Values(0, 2, -1));

TEST_F(ChatLogTest, BlockWithNulBytesIsRecordedAndDisplayedWhole) {
    TurnAutoRecordOn();
    // The sv suffix keeps all 7 bytes; as a C string the block would end after the "a".
    constexpr std::string_view block = "a\0b\r\n\0c"sv;
    Arrive(block);
    ASSERT_EQ(Log(), Record(block));

    // The pane is emptied so that what it holds afterwards comes from the log alone.
    fe.SetText(Control::ChatPane, "");
    fe.ChooseMenuItem(MenuItem::DisplayChatLog);
    EXPECT_EQ(Pane(Control::ChatPane), Record(block));
}

// Both records bear the same stamp, so nothing but their place in the file tells their order. The
// header put there first shows that recording appends and does not start the file anew.
TEST_F(ChatLogTest, TwoBlocksInOneSecondGiveTwoRecordsInArrivalOrder) {
    TurnAutoRecordOn();
    PutLog(kHeader);
    Arrive("<Ann> first");
    Arrive("<Bob> second\r\n");
    EXPECT_EQ(Log(), std::string(kHeader) + Record("<Ann> first") + Record("<Bob> second\r\n"));
}

// Takes the block through a real socket, where the length has to survive the receive as well as
// the write to the log.
TEST_F(ChatLogTest, BlockReceivedFromTheServerIsRecordedWithItsNulBytes) {
    LoopbackPeer peer;
    TurnAutoRecordOn();
    fe.SetText(Control::IpBox, "127.0.0.1");
    fe.SetText(Control::PortBox, std::to_string(peer.Port()));
    ClickConnect();
    ASSERT_TRUE(peer.Accept());

    constexpr std::string_view block = "one\0two\r\n"sv;
    peer.Send(block);
    // The block arrives in its own time, so the front end is run until a log exists, with a limit
    // that turns a lost block into a failure and not a hang.
    ASSERT_TRUE(fe.RunUntil([&] { return Log().has_value(); }, 5000)) << "nothing recorded";
    EXPECT_EQ(Log(), Record(block));
}

// A record that cannot be written is dropped, and leaves no part behind.
struct RecordFault {
    const char* name;
    // Called twice in one test, with the faults cleared in between, so it must work again on the
    // same front end. It gets the plain path and has to make the Key() itself.
    std::function<void(TestFrontEnd&, const std::string& log)> inject;
    friend void PrintTo(const RecordFault& c, std::ostream* os) { *os << c.name; }
};

class RecordFaultTest : public ChatLogTest, public ::testing::WithParamInterface<RecordFault> {};

// Goes through a failure, a second failure, a success and a third failure. The notice is due on
// the first and the last: a record that works makes the client ready to report again.
TEST_P(RecordFaultTest, DropsTheWholeRecordSaysSoOnceAndTheNextOneIsWrittenWhole) {
    TurnAutoRecordOn();
    PutLog(Record("before"));
    GetParam().inject(fe, LogPath());

    // The record would take 65 bytes: 22 of stamp, 41 of block and 2 of line end. With room for
    // 10, a write that stopped where the disk is full would leave part of a stamp in the log.
    Arrive("a block longer than the room that is left");
    EXPECT_EQ(Log(), Record("before"));
    EXPECT_TRUE(fe.beeps.empty()) << "no error notice";
    EXPECT_EQ(Status(), kNotRecorded);
    // Overwrites the notice so that a repeated one would show. Comparing with kNotRecorded again
    // could not tell an old notice from a new one.
    fe.SetText(Control::StatusBar, "later text");
    Arrive("a second block that does not fit either");
    EXPECT_EQ(Status(), "later text") << "said once";

    // Lifts both faults, whichever was injected, so that the next record can be written.
    fe.diskSpace.reset();
    fe.readOnlyFiles.clear();
    Arrive("after");
    EXPECT_EQ(Log(), Record("before") + Record("after"));
    // Success is not announced; the status bar keeps what it had.
    EXPECT_EQ(Status(), "later text");

    GetParam().inject(fe, LogPath());
    Arrive("a third block longer than the room that is left");
    EXPECT_EQ(Status(), kNotRecorded) << "said again after a record that worked";
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RecordFaultTest,
    ::testing::Values(RecordFault{"DiskAlmostFull",
                                  [](TestFrontEnd& fe, const std::string&) { fe.diskSpace = 10; }},
                      RecordFault{"ReadOnlyLog",
                                  [](TestFrontEnd& fe, const std::string& log) {
                                      fe.readOnlyFiles.insert(TestFrontEnd::Key(log));
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// --- ToggleAutoRecord --------------------------------------------------------

struct AutoRecordCase {
    // What the settings file holds at the start; it may be a number the client itself would not
    // save.
    std::int32_t before;
    std::int32_t after;
    const char* status;
    const char* caption;
};

// The value before comes from the settings file, the value after is what the
// client saves.
class ToggleAutoRecordTest : public ChatLogTest,
                             public ::testing::WithParamInterface<AutoRecordCase> {
protected:
    void BeforeStartUp() override {
        // Runs ahead of the start, so the first choice of the menu item already works from this
        // value.
        PutSettings([](SettingsRecord& r) { r.autoRecord = GetParam().before; });
    }
};

TEST_P(ToggleAutoRecordTest, FlipsTheFlagAndReportsTheNewState) {
    fe.ChooseMenuItem(MenuItem::ToggleAutoRecord);
    EXPECT_EQ(Status(), GetParam().status);
    EXPECT_EQ(fe.MenuItemText(MenuItem::ToggleAutoRecord), GetParam().caption);
    EXPECT_EQ(SavedSettings().autoRecord, GetParam().after);
}

// Just 1 counts as on, so 2 and -1 are off and turn to 1. Negating the number as a truth value
// would give 0 for both. The caption states the new state, not what the next click does.
INSTANTIATE_TEST_SUITE_P(
    Values, ToggleAutoRecordTest,
    ::testing::Values(AutoRecordCase{0, 1, "AutoRecord is ON", "Tog AutoRec (now ON)"},
                      AutoRecordCase{1, 0, "AutoRecord is OFF", "Tog AutoRec (now OFF)"},
                      AutoRecordCase{2, 1, "AutoRecord is ON", "Tog AutoRec (now ON)"},
                      AutoRecordCase{-1, 1, "AutoRecord is ON", "Tog AutoRec (now ON)"}));

// --- DisplayChatLog ------------------------------------------------------------

TEST_F(ChatLogTest, DisplayReplacesTheSelectionAndPutsTheCaretAtTheEnd) {
    PutLog(std::string(kHeader) + Record("<Ann> hi"));
    fe.SetText(Control::ChatPane, "before[SELECTED]after");
    // "before" is 6 characters and "[SELECTED]" 10, so the selection runs from 6 to 16.
    fe.SetSelection(Control::ChatPane, 6, 16);
    // The focus starts elsewhere, so finding it in InputPane afterwards shows that the command
    // moved it.
    fe.Focus(Control::ChatPane);

    fe.ChooseMenuItem(MenuItem::DisplayChatLog);
    const std::string expected = "before" + std::string(kHeader) + Record("<Ann> hi") + "after";
    EXPECT_EQ(Pane(Control::ChatPane), expected);
    const ControlState& chat = fe.State(Control::ChatPane);
    // The selection is empty and lies at the end of the whole pane, behind "after", not where the
    // inserted log ends.
    EXPECT_EQ(chat.selStart, chat.selEnd);
    EXPECT_EQ(chat.selEnd, static_cast<long>(chat.text.size()));
    EXPECT_TRUE(chat.lastEditUndoable) << "Undo takes the log back out";
    EXPECT_TRUE(fe.HasFocus(Control::InputPane));
    EXPECT_TRUE(fe.beeps.empty());
}

TEST_F(ChatLogTest, DisplayInsertsAtTheCaretWhenNothingIsSelected) {
    PutLog(Record("x"));
    fe.SetText(Control::ChatPane, "ab");
    fe.SetSelection(Control::ChatPane, 1, 1);
    fe.ChooseMenuItem(MenuItem::DisplayChatLog);
    EXPECT_EQ(Pane(Control::ChatPane), "a" + Record("x") + "b");
}

// ChatPane's bound as quippet.cfg sets it.
template <std::size_t kBound>
class PaneBoundTest : public ChatLogTest {
protected:
    // The bound is written to quippet.cfg before the client starts, as a test body would come too
    // late to have it read at the start.
    void BeforeStartUp() override {
        PutFile("quippet.cfg", "ChatPaneLimit = " + std::to_string(kBound) + "\r\n");
    }
};

using SmallestPaneBoundTest = PaneBoundTest<kSmallestChatPaneLimit>;
using PaneBoundPastTheShownShareTest = PaneBoundTest<2 * kShownLogBound>;

TEST_F(SmallestPaneBoundTest, DisplayOfALogPastTheBoundShowsItsNewestPartBesideTheConversation) {
    std::string log;
    for (int i = 1; i <= 1000; ++i) {
        log += Record("<Ann> line " + std::to_string(i));
    }
    PutLog(log);
    // The greeting is taken down before the log is shown: the bound applies to what the log adds,
    // and the conversation has to stay in front of it untouched.
    const std::string conversation = Pane(Control::ChatPane);
    const std::size_t before = fe.TextLength(Control::ChatPane);
    client.DisplayChatLog();

    const std::string pane = Pane(Control::ChatPane);
    EXPECT_LE(fe.TextLength(Control::ChatPane) - before, kSmallestChatPaneLimit)
        << "the log's share is within the bound";
    EXPECT_TRUE(pane.starts_with(conversation)) << "the greeting loses no line for the log";
    EXPECT_TRUE(pane.ends_with(Record("<Ann> line 1000")));
    const std::size_t notice = pane.find("[QUIPPETLOG.TXT holds ");
    // Stops the test if the notice is missing, since the offsets below are counted from it.
    ASSERT_EQ(notice, conversation.size());
    // Skips the notice line and its two-byte CR LF, to the first byte of the log itself.
    const std::size_t shown = pane.find("\r\n", notice) + 2;
    // What follows the notice must be the log's own tail, byte for byte. If 500 bytes are shown,
    // they are compared with the log's last 500.
    EXPECT_EQ(log.substr(log.size() - (pane.size() - shown)), pane.substr(shown));
    EXPECT_TRUE(pane.substr(shown).starts_with(kStamp)) << "whole records only";
}

TEST_F(PaneBoundPastTheShownShareTest,
       DisplayOfALogPastTheShownShareShowsItsNewestShareWithinALargerBound) {
    std::string log;
    // The log reaches at least twice kShownLogBound, and this fixture's pane bound is twice it as
    // well. It is therefore the shown share that limits the display here, not the pane.
    for (int i = 1; log.size() < 2 * kShownLogBound; ++i) {
        log += Record("<Ann> line " + std::to_string(i));
    }
    PutLog(log);
    // With the pane empty, its size afterwards is the log's share, notice included.
    fe.SetText(Control::ChatPane, "");
    client.DisplayChatLog();

    const std::string pane = Pane(Control::ChatPane);
    EXPECT_LE(pane.size(), kShownLogBound);
    const std::size_t shown = pane.find("\r\n") + 2;
    // The log's size less the part shown. With a log of 1000 bytes and 220 of them in the pane,
    // the notice has to say 780.
    const std::string older = std::to_string(log.size() - (pane.size() - shown));
    EXPECT_EQ(pane.substr(0, shown), "[QUIPPETLOG.TXT holds " + older +
                                         " more characters of older chat, not shown here]\r\n");
    EXPECT_EQ(log.substr(log.size() - (pane.size() - shown)), pane.substr(shown));
    EXPECT_TRUE(pane.substr(shown).starts_with(kStamp)) << "whole records only";
    // The space left over must be less than one record, here 41 bytes with a six-digit line
    // number; otherwise another whole record would have fitted.
    EXPECT_GT(pane.size(), kShownLogBound - Record("<Ann> line 100000").size())
        << "as much as the share holds";
}

// Situations in which there is no log to show or dump.
struct NoLogCase {
    const char* name;
    std::function<void(TestFrontEnd&, const std::string& log)> arrange;
    friend void PrintTo(const NoLogCase& c, std::ostream* os) { *os << c.name; }
};

class NoLogTest : public ChatLogTest, public ::testing::WithParamInterface<NoLogCase> {
protected:
    void SetUp() override {
        ChatLogTest::SetUp();
        // Comes after the base SetUp, so the situation is arranged on a front end that is already
        // set up.
        GetParam().arrange(fe, LogPath());
    }
};

// Display answers a missing log with one beep and an error text, while the dump below reports it
// without a beep.
TEST_P(NoLogTest, DisplayBeepsAndSaysSoLeavingTheChatPaneAlone) {
    fe.SetText(Control::ChatPane, "conversation");
    fe.ChooseMenuItem(MenuItem::DisplayChatLog);
    EXPECT_EQ(Pane(Control::ChatPane), "conversation");
    EXPECT_EQ(Status(), "Error! You have not saved any chat dialog yet!");
    ASSERT_EQ(fe.beeps.size(), 1u);
    EXPECT_EQ(fe.beeps[0], std::make_pair(400u, 500u));
    EXPECT_TRUE(fe.HasFocus(Control::InputPane));
}

TEST_P(NoLogTest, DumpSaysNotFoundAndTouchesNoFile) {
    // A backup is there beforehand, so that appending to it, emptying it or replacing it would
    // show.
    PutBackup("older\r\n");
    fe.Click(Control::DumpLogButton);
    EXPECT_EQ(Status(), kNoLog);
    EXPECT_EQ(Backup(), "older\r\n");
    EXPECT_FALSE(Log()) << "no new log is made";
    EXPECT_TRUE(fe.beeps.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, NoLogTest,
                         ::testing::Values(NoLogCase{"NoFile",
                                                     [](TestFrontEnd&, const std::string&) {}},
                                           NoLogCase{"FolderNamedLikeTheLog",
                                                     [](TestFrontEnd& fe, const std::string& log) {
                                                         // The name is taken but there is no file to read.
                                                         // Both commands must treat this as having no log.
                                                         fe.folders.insert(TestFrontEnd::Key(log));
                                                     }}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- DumpLog -------------------------------------------------------------------

TEST_F(ChatLogTest, DumpAppendsTheLogToTheBackupAndStartsItAgainWithAHeader) {
    PutBackup("older\r\n");
    // The NUL inside the second record shows that the dump copies by length and does not stop at
    // it.
    const std::string log = Record("one") + Record("two\0three"sv);
    PutLog(log);
    fe.Focus(Control::ChatPane);

    fe.Click(Control::DumpLogButton);
    EXPECT_EQ(Backup(), "older\r\n" + log);
    EXPECT_EQ(Log(), kHeader);
    EXPECT_EQ(Status(), kDumped);
    EXPECT_TRUE(fe.HasFocus(Control::ChatPane)) << "the focus is not moved";
}

TEST_F(ChatLogTest, DumpingTwiceAppendsTheHeaderOnlyLogAndWritesAFreshHeader) {
    TurnAutoRecordOn();
    Arrive("hello");
    fe.Click(Control::DumpLogButton);
    // Moves the clock by four seconds so that the two headers differ: the old one must end up in
    // the backup and the new one in the log.
    fe.timeText = "3:04:09 PM";
    fe.Click(Control::DumpLogButton);
    EXPECT_EQ(Backup(), Record("hello") + std::string(kHeader));
    EXPECT_EQ(Log(), "New QUIPPETLOG File Started on 12/21/2011 at 3:04:09 PM\r\n\r\n");
    EXPECT_EQ(Status(), kDumped);
}

// An empty log is still a log: unlike a missing one, it is reported as dumped and gets its header,
// though the backup gains nothing.
TEST_F(ChatLogTest, EmptyLogAppendsNothingAndIsReplacedByTheHeader) {
    PutBackup("older\r\n");
    PutLog("");
    fe.Click(Control::DumpLogButton);
    EXPECT_EQ(Backup(), "older\r\n");
    EXPECT_EQ(Log(), kHeader);
    EXPECT_EQ(Status(), kDumped);
}

TEST_F(ChatLogTest, RecordsAfterADumpFollowTheHeader) {
    TurnAutoRecordOn();
    Arrive("before");
    fe.Click(Control::DumpLogButton);
    Arrive("after");
    EXPECT_EQ(Log(), std::string(kHeader) + Record("after"));
    EXPECT_EQ(Backup(), Record("before"));
}

// Builds its own client without the fixture, because the files of the broken dump must be in place
// before StartUp runs.
TEST(ChatLogStartUpTest, StartCutsBackTheBackupOfADumpThatWasEndedHalfWay) {
    TestFrontEnd fe;
    Client client(fe);
    const std::string folder = "C:\\Program Files\\quippet\\";
    const std::string log = std::string(kHeader) + Record("<Ann> one") + Record("<Bob> two");
    fe.files[TestFrontEnd::Key(folder + "QUIPPETLOG.TXT")] = log;
    // The backup as it stood, 7 bytes, and the first 40 bytes of the log: a copy that stopped on
    // the way.
    fe.files[TestFrontEnd::Key(folder + "QUIPPETLOG_BAK.TXT")] = "older\r\n" + log.substr(0, 40);
    // The mark holds the backup's length before the dump, the log's length and the header meant
    // for the new log. From the 7 the start can tell where to cut, so 47 bytes become 7 again.
    fe.files[TestFrontEnd::Key(folder + "QUIPPETLOG_BAK.LEN")] =
        DumpMarkText(DumpMark{7, log.size(), "New QUIPPETLOG File Started on ...\r\n\r\n"});
    client.StartUp();
    EXPECT_EQ(fe.File(folder + "QUIPPETLOG_BAK.TXT"), "older\r\n");
    EXPECT_EQ(fe.File(folder + "QUIPPETLOG.TXT"), log);
    // The mark goes once it has been used; left there, a later start would still find a dump to
    // undo.
    EXPECT_FALSE(fe.File(folder + "QUIPPETLOG_BAK.LEN"));
}

// A dump that cannot complete loses nothing, leaves the backup as it was and says what
// happened.
struct DumpFault {
    const char* name;
    // Gets both paths already as Key() values, unlike RecordFault's function, so a fault can put
    // them into the front end's sets as they are.
    std::function<void(TestFrontEnd&, const std::string& log, const std::string& backup)> inject;
    std::string_view status;
    friend void PrintTo(const DumpFault& c, std::ostream* os) { *os << c.name; }
};

class DumpFaultTest : public ChatLogTest, public ::testing::WithParamInterface<DumpFault> {};

TEST_P(DumpFaultTest, KeepsTheLogWholeAndReportsIt) {
    const std::string log = std::string(kHeader) + Record("<Ann> keep me");
    PutBackup("older\r\n");
    PutLog(log);
    GetParam().inject(fe, TestFrontEnd::Key(LogPath()), TestFrontEnd::Key(BackupPath()));
    // Taken after the fault and not before it: where the backup is made a folder, its file is
    // erased, and no file is then the state to be kept.
    const std::optional<std::string> backupBefore = Backup();

    fe.Click(Control::DumpLogButton);
    EXPECT_EQ(Log(), log);
    EXPECT_EQ(Backup(), backupBefore);
    // A failed dump has to remove its mark too, or the next start would take the dump for one
    // ended half way.
    EXPECT_FALSE(fe.FileExists(InProgramFolder("QUIPPETLOG_BAK.LEN")));
    EXPECT_EQ(Status(), GetParam().status);

    // Recording goes on into the log that was kept.
    fe.diskSpace.reset();
    // With the space and the read-only files restored, the next record has to land directly behind
    // the kept log.
    fe.readOnlyFiles.clear();
    TurnAutoRecordOn();
    Arrive("next");
    EXPECT_EQ(Log(), log + Record("next"));
}

// Has to match the log built in the test above: 59 bytes of header and 37 of record, 96 in all. If
// that text changes, this must change with it, or the two disk-full cases miss their limits.
const std::size_t kFaultLogSize = kHeader.size() + Record("<Ann> keep me").size();
// What the dump records of the backup before it appends to it.
const std::size_t kFaultMarkSize = DumpMarkText(DumpMark{std::string_view("older\r\n").size(),
                                                         kFaultLogSize, std::string(kHeader)})
                                       .size();

INSTANTIATE_TEST_SUITE_P(
    Faults, DumpFaultTest,
    ::testing::Values(DumpFault{"ReadOnlyBackup",
                                [](TestFrontEnd& fe, const std::string&,
                                   const std::string& backup) { fe.readOnlyFiles.insert(backup); },
                                kBackupFailed},
                      DumpFault{
                          "BackupIsAFolder",
                          [](TestFrontEnd& fe, const std::string&, const std::string& backup) {
                              fe.files.erase(backup);
                              fe.folders.insert(backup);
                          },
                          kBackupFailed},
                      DumpFault{"DiskTooFullForTheBackup",
                                [](TestFrontEnd& fe, const std::string&, const std::string&) {
                                    // The mark fits, but the log's copy lacks one byte: 95 of 96.
                                    // The part already appended has to be taken back out of the
                                    // backup.
                                    fe.diskSpace = kFaultMarkSize + kFaultLogSize - 1;
                                },
                                kBackupFailed},
                      DumpFault{"ReadOnlyLog",
                                [](TestFrontEnd& fe, const std::string& log, const std::string&) {
                                    // The log can be read but not emptied. The backup must come
                                    // out without the copy, or the next dump would add the same
                                    // records twice.
                                    fe.readOnlyFiles.insert(log);
                                },
                                kClearFailed},
                      // Room for the mark and the backup, none left for the new header.
                      DumpFault{"DiskFullAfterTheBackup",
                                [](TestFrontEnd& fe, const std::string&, const std::string&) {
                                    // One byte more than in the case above lets the copy finish,
                                    // and the failure moves to the new header. The log must still
                                    // be whole and the finished copy undone.
                                    fe.diskSpace = kFaultMarkSize + kFaultLogSize;
                                },
                                kClearFailed}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quippet::testing
