// The chat session on the virtual clock, on a stream the test drives, through
// what it reports: one login for the button and the reconnect, the settings
// it follows, the user-list requests, the watchdog's disconnect, the lines
// that name the user and the chat log's record of a block; the bytes its
// texts go out in and how what arrives is shown, under Windows-1252.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "protocol/phrases.h"
#include "session/chat_session.h"
#include "testing/null_platform.h"
#include "testing/null_roles.h"
#include "testing/scripted_network.h"
#include "testing/test_code_pages.h"
#include "testing/virtual_scheduler.h"

namespace quippet::testing {
namespace {

// Each report, in order, as a short text.
class RecordingSession : public SessionEvents {
public:
    // AskToTrust leaves its text here too, so a question a test did not expect shows up in the
    // comparisons of the whole list.
    std::vector<std::string> events;
    // The texts in `events` carry the block alone; the mentions and the users list of an arrival
    // are checked from here.
    std::vector<Arrival> arrivals;

    void OnAddressResolved(const std::string& address) override {
        events.push_back("resolved " + address);
    }
    void OnConnectStep(const ConnectStep& step) override {
        events.push_back((step.quiet ? "quiet step " : "step ") + step.line);
    }
    void OnLinkEnded(const LinkEnding& ending) override {
        events.push_back("ended " + ending.line);
    }
    void OnBlockArrived(const Arrival& arrival) override {
        arrivals.push_back(arrival);
        events.push_back("block " + arrival.block);
    }
    void OnLoggedInAgain() override { events.push_back("logged in again"); }
    void OnKeepAliveSent(bool sent) override { events.push_back(sent ? "kept alive" : "not"); }
    void OnLogonTimedOut() override { events.push_back("logon timed out"); }
    void OnNotice(const std::string& line) override { events.push_back("notice " + line); }
    void OnStatus(const std::string& text) override { events.push_back("status " + text); }
    bool AskToTrust(const std::string& question) override {
        events.push_back("asked " + question);
        return false;
    }

    // The whole text must match, prefix included, as in "status ..." or "ended ..."; order and
    // repeats are not looked at.
    bool Saw(const std::string& event) const {
        return std::find(events.begin(), events.end(), event) != events.end();
    }
};

// Files that keep what is appended, and can refuse it.
class AppendedFiles : public NullFiles {
public:
    // Appends to one path run together, so a test compares the log as one string.
    std::map<std::string, std::string> appended;
    // While set, an append is refused and leaves what was kept before as it is.
    bool full = false;
    bool AppendFile(const std::string& path, std::string_view bytes) override {
        if (full) {
            return false;
        }
        appended[path] += bytes;
        return true;
    }
};

// The full path is what the files are asked for; the status line about a failed write names just
// the part after the folder.
const std::string kLog = "C:\\quippet\\QUIPPETLOG.TXT";

class ChatSessionTest : public ::testing::Test {
protected:
    ChatSessionTest() {
        session.Change(ConnectionField::Address, "127.0.0.1");
        session.Change(ConnectionField::Port, "54537");
        session.Change(ConnectionField::Id, "Ann");
        // This names the log without starting it: a block delivered before SetRecording(true) is
        // not written.
        session.RecordInto(kLog);
    }
    // The call is a toggle, so this belongs where no link is open. The scripted network connects
    // within the call, with no turn of the clock. A failed ASSERT here leaves this helper, not the
    // test that called it.
    void Connect() {
        session.ConnectOrDisconnect();
        ASSERT_TRUE(network.Connected());
    }
    // The server announces the login, as it does for every user, under the
    // ID's bytes.
    void LogInAnnounced() {
        // An ID the code page cannot hold makes LogIn return something other than Sent, so the
        // ASSERT leaves before the empty result of IdBytes would be dereferenced.
        Connect();
        ASSERT_EQ(session.LogIn(), LoginTry::Sent);
        network.Deliver("<" + *IdBytes(westernCodePage, session.Settings().id) +
                        "> just Logged In!");
    }

    VirtualScheduler clock;
    ScriptedNetwork network;
    AppendedFiles files;
    WindowsCodePage westernCodePage{1252};
    RecordingSession events;
    NullTlsEngine tls;
    ChatSession session{clock, network, tls, files, westernCodePage, events, [] { return 0.5; }};
};

// The space after "Ann" would be lost by any trimming, in the first login or in the reconnect's.
// The second login brings no "/users", since no announcement is delivered after it.
TEST_F(ChatSessionTest, TheButtonsLoginAndTheReconnectsSendTheSameBytesUnderTheIdAsTyped) {
    session.Change(ConnectionField::Id, "Ann ");
    LogInAnnounced();
    network.Drop();
    clock.RunFor(3000);
    ASSERT_TRUE(events.Saw("logged in again"));
    EXPECT_EQ(network.sent,
              (std::vector<std::string>{"<Ann > /LOGIN", "<Ann > /users", "<Ann > /LOGIN"}))
        << "the ID is sent untrimmed; the announcement asks for the list";
}

TEST_F(ChatSessionTest, AChangedSettingDuringTheReconnectsWaitStopsIt) {
    LogInAnnounced();
    network.Drop();
    // The change falls after the drop and before the clock moves, so inside the wait. The 3000
    // that follow are enough for a reconnect when nothing is changed, as the test above shows.
    session.Change(ConnectionField::Port, "54538");
    clock.RunFor(3000);
    EXPECT_FALSE(network.Connected()) << "no attempt";
    EXPECT_TRUE(events.Saw("status Reconnecting stopped, the connection settings were changed"));
}

TEST_F(ChatSessionTest, AResolvedHostNameBecomesTheAddressTheSettingsHold) {
    session.Change(ConnectionField::HostName, "10.9.8.7");
    session.ConnectOrDisconnect();
    // The result comes through the scheduler: a turn of no length runs what is already due without
    // moving the time on.
    clock.RunFor(0);
    EXPECT_EQ(session.Settings().server.address, "10.9.8.7");
    EXPECT_TRUE(events.Saw("resolved 10.9.8.7"));
}

TEST_F(ChatSessionTest, WithoutALoginTheWatchdogDisconnectsAsTheUserWouldThenSaysSo) {
    Connect();
    // The reports of connecting are cleared, so the comparison below holds the watchdog's own two,
    // in their order.
    events.events.clear();
    clock.RunFor(30000);
    EXPECT_EQ(events.events,
              (std::vector<std::string>{"ended Disconnected from Server", "logon timed out"}));
    EXPECT_FALSE(network.Connected());
}

TEST_F(ChatSessionTest, EachAnnouncementAndDepartureAsksForTheUsersList) {
    LogInAnnounced();
    // Two lines in one block bring two requests, so the count goes by line and not by block. With
    // the login and the request for the user's own announcement that makes four sends.
    network.Deliver("<Bob> just Logged In!\r\n[Cy] Left the Server!");
    EXPECT_EQ(network.sent, (std::vector<std::string>{"<Ann> /LOGIN", "<Ann> /users",
                                                      "<Ann> /users", "<Ann> /users"}));
}

// The ID is "Ann" and the line says "ann", so case does not matter. The mention runs from byte 0
// to 12, the length of "<Bob> hi ann", and leaves out the line break.
TEST_F(ChatSessionTest, ABlockArrivesWithTheLinesThatNameTheUserAndWhatItMeans) {
    Connect();
    network.Deliver("<Bob> hi ann\r\n<Cy> hello");
    ASSERT_EQ(events.arrivals.size(), 1u);
    EXPECT_EQ(events.arrivals[0].mentions, (std::vector<Mention>{{0, 12, "Bob"}}));

    // The list holds the user's own name, which in a chat line would count as a mention.
    network.Deliver(std::string(protocol::kUsersHeader) + "<ann> 1.2.3.4 [x]");
    ASSERT_EQ(events.arrivals.size(), 2u);
    EXPECT_TRUE(events.arrivals[1].usersList);
    EXPECT_TRUE(events.arrivals[1].mentions.empty()) << "a users list names no one";
}

// Each block gets a stamp in front and a line break behind, even when it ends in one already:
// "one\r\n" leaves an empty line in the log, "two" does not.
TEST_F(ChatSessionTest, WhileRecordingEachBlockIsAppendedToTheLogAsReceived) {
    Connect();
    network.Deliver("before");
    session.SetRecording(true);
    network.Deliver("one\r\n");
    network.Deliver("two");
    EXPECT_EQ(files.appended[kLog],
              "12/21/2011 3:04:05 PM one\r\n\r\n"
              "12/21/2011 3:04:05 PM two\r\n");
}

// "one" fails and is told, "two" fails in silence, "three" is written and ends the silence, "four"
// fails and is told again: two reports for three failures.
TEST_F(ChatSessionTest, ARecordThatCannotBeWrittenIsToldOnceUntilOneIsWritten) {
    Connect();
    session.SetRecording(true);
    files.full = true;
    network.Deliver("one");
    network.Deliver("two");
    files.full = false;
    network.Deliver("three");
    files.full = true;
    network.Deliver("four");
    EXPECT_EQ(std::count(events.events.begin(), events.events.end(),
                         "status QUIPPETLOG.TXT cannot be written - the chat is not being "
                         "recorded"),
              2);
}

// The delay goes up by 50 to 500 and then starts over at 100. The first step already gives 150, so
// it starts at 100.
TEST_F(ChatSessionTest, ThePollDelayStepsOnlyWhileTheLinkDoesNotPoll) {
    std::vector<int> delays;
    for (int i = 0; i < 10; ++i) {
        // A refused step would show as 0 in the list, a value no real step gives.
        delays.push_back(session.StepPollDelay().value_or(0));
    }
    EXPECT_EQ(delays, (std::vector<int>{150, 200, 250, 300, 350, 400, 450, 500, 100, 150}));
    Connect();
    EXPECT_FALSE(session.StepPollDelay());
    network.Drop();
    EXPECT_FALSE(session.StepPollDelay()) << "nor after a drop";
}

// Texts as the test writes them (UTF-8) and as a Windows-1252 peer sends them.
const std::string kJose = "Jos\xC3\xA9";                                         // José
// The letter é is C3 A9 in UTF-8 and the single byte E9 in Windows-1252; the tests tell the two
// encodings apart by it.
const std::string kCafe = "caf\xC3\xA9";                                         // café
// Windows-1252 has no Cyrillic letters, so this text can go out as UTF-8 alone.
const std::string kPrivet = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";  // Привет
// Four bytes, none of which ends the character before the last; the tests of a cut character split
// it after the second.
const std::string kGrin = "\xF0\x9F\x98\x80";                                    // 😀

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
// The line may mix encodings, the ID in one and the text in the other.
struct SentCase {
    const char* name;
    std::string id;
    std::string text;
    bool sendUtf8;
    std::string line;  // the bytes on the wire
};

class SentBytesTest : public ChatSessionTest, public ::testing::WithParamInterface<SentCase> {};

// The ID goes out as the login sent it, in the code page; the text in the code
// page when it fits, else (or with SendUtf8) as UTF-8.
TEST_P(SentBytesTest, TheIdInTheCodePageAndTheTextByTheRule) {
    const SentCase& c = GetParam();
    session.Change(ConnectionField::Id, c.id);
    session.SetSendUtf8(c.sendUtf8);
    LogInAnnounced();
    ASSERT_TRUE(session.SendChatLine(c.text));
    // The reconnect's login comes after the chat line, so a line sent as UTF-8 must not change how
    // the ID goes out next.
    network.Drop();
    clock.RunFor(3000);
    // The prefix is cut from the expected line: in "<Ann> hello" the "> " is at 4, so the first 6
    // bytes, "<Ann> ", are kept. The first "> " in a case's line must therefore be the one that
    // closes the ID.
    const std::string id = c.line.substr(0, c.line.find("> ") + 2);
    EXPECT_EQ(network.sent,
              (std::vector<std::string>{id + "/LOGIN", id + "/users", c.line, id + "/LOGIN"}))
        << "the login, the list request, the line and the reconnect's login";
}

// One character that does not fit sends the whole text as UTF-8, as in "ok " before the emoji. The
// last case keeps the ID in the code page although SendUtf8 is set.
INSTANTIATE_TEST_SUITE_P(
    Lines, SentBytesTest,
    ::testing::Values(
        SentCase{"Ascii", "Ann", "hello", false, "<Ann> hello"},
        SentCase{"FitsTheCodePage", "Ann", kCafe, false, "<Ann> caf\xE9"},
        SentCase{"AccentedIdBeforeCyrillic", kJose, kPrivet, false, "<Jos\xE9> " + kPrivet},
        SentCase{"AnEmoji", "Ann", "ok " + kGrin, false, "<Ann> ok " + kGrin},
        SentCase{"SendUtf8", "Ann", kCafe, true, "<Ann> " + kCafe},
        SentCase{"SendUtf8KeepsTheIdInTheCodePage", kJose, kCafe, true, "<Jos\xE9> " + kCafe}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChatSessionTest, AnAwayLineGoesOutInOneEncodingBesideItsId) {
    session.Change(ConnectionField::Id, kJose);
    LogInAnnounced();
    clock.timeText = "15:04";
    ASSERT_TRUE(session.SendAwayLine("BRB "));
    ASSERT_TRUE(session.SendAwayLine(kPrivet));
    // Entries 0 and 1 are the login and the list request. The space after "BRB" is kept inside the
    // brackets.
    EXPECT_EQ(network.sent[2], "15:04 <Jos\xE9> <<BRB >>");
    EXPECT_EQ(network.sent[3], "15:04 <Jos\xE9> <<" + kPrivet + ">>");
}

TEST_F(ChatSessionTest, AnIdOutsideTheCodePageIsRefusedBeforeAnythingGoesOut) {
    session.Change(ConnectionField::Id, kPrivet);
    Connect();
    // Taken once the link is open, so the watchdog is already among them. A multiset also counts
    // equal intervals, so one timer more or less would show.
    const std::multiset<unsigned> armed = clock.ArmedIntervals();
    EXPECT_EQ(session.LogIn(), LoginTry::IdOutsideCodePage);
    EXPECT_TRUE(network.sent.empty());
    EXPECT_EQ(clock.ArmedIntervals(), armed) << "no keep-alive; the watchdog goes on";
    EXPECT_EQ(session.State(), LinkState::Open);
}

TEST_F(ChatSessionTest, WhatArrivesIsShownByTheRuleLineByLine) {
    Connect();
    // A lone E9 is not valid UTF-8, so the first line is read in the code page; the second is
    // valid UTF-8. The third has its name in one and its text in the other, so the two are judged
    // apart.
    network.Deliver("<Bob> caf\xE9\r\n<Cy> " + kPrivet + ", " + kGrin + "\r\n<Jos\xE9> " + kCafe);
    ASSERT_EQ(events.arrivals.size(), 1u);
    EXPECT_EQ(events.arrivals[0].block, "<Bob> " + kCafe + "\r\n<Cy> " + kPrivet + ", " + kGrin +
                                            "\r\n<" + kJose + "> " + kCafe);

    network.Deliver(std::string(protocol::kUsersHeader) + "<Jos\xE9> 1.2.3.4 [x]");
    ASSERT_EQ(events.arrivals.size(), 2u);
    // The list is what follows the header, decoded like any other text.
    EXPECT_EQ(events.arrivals[1].usersList, "<" + kJose + "> 1.2.3.4 [x]");
}

TEST_F(ChatSessionTest, ACharacterCutBetweenTwoReceivesIsShownWhole) {
    Connect();
    // The block ends after F0 9F, the start of a character of four bytes, and these two are held
    // back until the next block brings the rest.
    network.Deliver("<Bob> " + kPrivet + " " + kGrin.substr(0, 2));
    network.Deliver(kGrin.substr(2) + " ok");
    ASSERT_EQ(events.arrivals.size(), 2u);
    EXPECT_EQ(events.arrivals[0].block, "<Bob> " + kPrivet + " ");
    EXPECT_EQ(events.arrivals[1].block, kGrin + " ok");
}

// The bytes held for the next block are shown on their own, in the code
// page, before the line that tells of the end; a new link holds nothing.
TEST_F(ChatSessionTest, ACharacterTheLinkEndsInIsShownBeforeTheEnd) {
    Connect();
    network.Deliver("<Bob> " + kPrivet + " " + kGrin.substr(0, 2));
    network.Drop();
    ASSERT_GE(events.arrivals.size(), 2u);
    // In Windows-1252 F0 is ð and 9F is Ÿ, which are C3 B0 and C5 B8 in UTF-8.
    EXPECT_EQ(events.arrivals[1].block, "\xC3\xB0\xC5\xB8") << "F0 9F in Windows-1252";
    const auto shown =
        std::find(events.events.begin(), events.events.end(), "block " + events.arrivals[1].block);
    ASSERT_NE(shown, events.events.end());
    // The end must be the very next report: one that came earlier, later or not at all fails here.
    EXPECT_EQ(std::next(shown),
              std::find(events.events.begin(), events.events.end(), "ended Server Disconnected!"));
    session.ConnectOrDisconnect();
    network.Deliver("<Bob> back");
    EXPECT_EQ(events.arrivals.back().block, "<Bob> back");
}

// The lines that name the user are found in what is shown, whatever encoding
// each came in, at byte offsets of the shown block.
TEST_F(ChatSessionTest, MentionsAreFoundInTheDecodedText) {
    session.Change(ConnectionField::Id, kJose);
    Connect();
    // Both lines match the ID without regard to case, the accented letter included: C3 89 is É.
    network.Deliver("<Bob> hola jos\xE9\r\n<Cy> " + kPrivet + " JOS\xC3\x89!");
    ASSERT_EQ(events.arrivals.size(), 1u);
    const std::string& shown = events.arrivals[0].block;
    // The first line is 15 bytes as received and 16 as shown, since é grows to two, so "<Cy>"
    // starts at 18 and not at 17. Taking off the 2 of the line break gives the first mention's
    // end.
    const std::size_t second = shown.find("<Cy>");
    EXPECT_EQ(events.arrivals[0].mentions,
              (std::vector<Mention>{{0, second - 2, "Bob"}, {second, shown.size(), "Cy"}}));
}

// The log keeps the peers' bytes as they came; the client's own stamps go in
// by the send rule.
TEST_F(ChatSessionTest, TheLogKeepsTheBytesAsTheyCameAndTheStampsByTheRule) {
    Connect();
    session.SetRecording(true);
    // The Cyrillic date does not fit the code page, so this stamp goes into the log as UTF-8,
    // beside a block that keeps its E9.
    clock.dateText = "21.12." + kPrivet;
    network.Deliver("<Bob> caf\xE9");
    // This date fits, so its é is written as E9. The literal is split because a "c" right after
    // the escape would be read as one more hex digit.
    clock.dateText =
        "21. d\xC3\xA9"
        "c.";
    network.Deliver("<Cy> " + kPrivet);
    EXPECT_EQ(files.appended[kLog], "21.12." + kPrivet + " 3:04:05 PM <Bob> caf\xE9\r\n" +
                                        "21. d\xE9"
                                        "c. 3:04:05 PM <Cy> " +
                                        kPrivet + "\r\n");
}

}  // namespace
}  // namespace quippet::testing
