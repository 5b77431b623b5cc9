// The chat session on the virtual clock, on a stream the test drives, through
// what it reports: one login for the button and the reconnect, the settings
// it follows, the user-list requests, the watchdog's disconnect, the lines
// that name the user and the chat log's record of a block.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "protocol/phrases.h"
#include "session/chat_session.h"
#include "testing/null_platform.h"
#include "testing/null_roles.h"
#include "testing/scripted_network.h"
#include "testing/virtual_scheduler.h"

namespace quippet::testing {
namespace {

// Each report, in order, as a short text.
class RecordingSession : public SessionEvents {
public:
    std::vector<std::string> events;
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

    bool Saw(const std::string& event) const {
        return std::find(events.begin(), events.end(), event) != events.end();
    }
};

// Files that keep what is appended, and can refuse it.
class AppendedFiles : public NullFiles {
public:
    std::map<std::string, std::string> appended;
    bool full = false;
    bool AppendFile(const std::string& path, std::string_view bytes) override {
        if (full) {
            return false;
        }
        appended[path] += bytes;
        return true;
    }
};

const std::string kLog = "C:\\quippet\\QUIPPETLOG.TXT";

class ChatSessionTest : public ::testing::Test {
protected:
    ChatSessionTest() {
        session.Change(ConnectionField::Address, "127.0.0.1");
        session.Change(ConnectionField::Port, "54537");
        session.Change(ConnectionField::Id, "Ann");
        session.RecordInto(kLog);
    }
    void Connect() {
        session.ConnectOrDisconnect();
        ASSERT_TRUE(network.Connected());
    }
    // The server announces the login, as it does for every user.
    void LogInAnnounced() {
        Connect();
        ASSERT_TRUE(session.LogIn());
        network.Deliver("<" + session.Settings().id + "> just Logged In!");
    }

    VirtualScheduler clock;
    ScriptedNetwork network;
    AppendedFiles files;
    RecordingSession events;
    NullTlsEngine tls;
    ChatSession session{clock, network, tls, files, events, [] { return 0.5; }};
};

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
    session.Change(ConnectionField::Port, "54538");
    clock.RunFor(3000);
    EXPECT_FALSE(network.Connected()) << "no attempt";
    EXPECT_TRUE(events.Saw("status Reconnecting stopped, the connection settings were changed"));
}

TEST_F(ChatSessionTest, AResolvedHostNameBecomesTheAddressTheSettingsHold) {
    session.Change(ConnectionField::HostName, "10.9.8.7");
    session.ConnectOrDisconnect();
    clock.RunFor(0);
    EXPECT_EQ(session.Settings().server.address, "10.9.8.7");
    EXPECT_TRUE(events.Saw("resolved 10.9.8.7"));
}

TEST_F(ChatSessionTest, WithoutALoginTheWatchdogDisconnectsAsTheUserWouldThenSaysSo) {
    Connect();
    events.events.clear();
    clock.RunFor(30000);
    EXPECT_EQ(events.events,
              (std::vector<std::string>{"ended Disconnected from Server", "logon timed out"}));
    EXPECT_FALSE(network.Connected());
}

TEST_F(ChatSessionTest, EachAnnouncementAndDepartureAsksForTheUsersList) {
    LogInAnnounced();
    network.Deliver("<Bob> just Logged In!\r\n[Cy] Left the Server!");
    EXPECT_EQ(network.sent, (std::vector<std::string>{"<Ann> /LOGIN", "<Ann> /users",
                                                      "<Ann> /users", "<Ann> /users"}));
}

TEST_F(ChatSessionTest, ABlockArrivesWithTheLinesThatNameTheUserAndWhatItMeans) {
    Connect();
    network.Deliver("<Bob> hi ann\r\n<Cy> hello");
    ASSERT_EQ(events.arrivals.size(), 1u);
    EXPECT_EQ(events.arrivals[0].mentions, (std::vector<Mention>{{0, 12, "Bob"}}));

    network.Deliver(std::string(protocol::kUsersHeader) + "<ann> 1.2.3.4 [x]");
    ASSERT_EQ(events.arrivals.size(), 2u);
    EXPECT_TRUE(events.arrivals[1].usersList);
    EXPECT_TRUE(events.arrivals[1].mentions.empty()) << "a users list names no one";
}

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

TEST_F(ChatSessionTest, ThePollDelayStepsOnlyWhileTheLinkDoesNotPoll) {
    std::vector<int> delays;
    for (int i = 0; i < 10; ++i) {
        delays.push_back(session.StepPollDelay().value_or(0));
    }
    EXPECT_EQ(delays, (std::vector<int>{150, 200, 250, 300, 350, 400, 450, 500, 100, 150}));
    Connect();
    EXPECT_FALSE(session.StepPollDelay());
    network.Drop();
    EXPECT_FALSE(session.StepPollDelay()) << "nor after a drop";
}

}  // namespace
}  // namespace quippet::testing
