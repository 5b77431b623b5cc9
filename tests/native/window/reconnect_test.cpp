// What the window shows while the link connects and logs in again after the
// server dropped it: the first try in ChatPane as the user's own, the later
// ones in StatusBar only, the user's text and last line kept, and what stops
// it (quippet.cfg, an edited setting, the user's own connect or disconnect,
// the refusals).
#include <functional>
#include <string>
#include <vector>

#include "client_fixture.h"
#include "protocol/phrases.h"

namespace quippet::testing {
namespace {

// Makes the peer close the connection of a logged-in client and runs the test clock until the
// client has logged in again, given up or stayed quiet. ReconnectTest::SetUp builds the logged-in
// state, Drop ends it, and AwaitLogin and Answer build on Receives, which gathers what the peer
// gets. Sent takes bytes away as it reads them, so what one step has consumed is gone for the
// next. Answer ends in a Drop of its own, so calls of it in a row play successive refused tries.
const std::string kTaken(protocol::kIdTakenRefusal);
const std::string kBanned = "Refused: that ID is banned from this server. Connection closed.";

constexpr Control kSendControls[] = {Control::InputPane, Control::AwaySendButton,
                                     Control::PollingButton, Control::SendButton,
                                     Control::AwayFlashButton};

// Logged in as Visitor, the login announced by the peer, ChatPane emptied.
class ReconnectTest : public ConnectedTest {
protected:
    // Sends a line of the user's own after the login so that the last line is "hello" and no
    // longer "/LOGIN"; the first test relies on that difference. The three sends run together in
    // the expected string because lines carry no line end. A failed ASSERT here keeps the test
    // body from running.
    void SetUp() override {
        ConnectedTest::SetUp();
        fe.Click(Control::LoginButton);
        WaitOutTheSend();
        Deliver("<Visitor> just Logged In!");
        Type("hello");
        fe.Click(Control::SendButton);
        WaitOutTheSend();
        ASSERT_TRUE(Receives("<Visitor> /LOGIN<Visitor> /users<Visitor> hello"));
        fe.SetText(Control::ChatPane, "");
    }

    // The peer closes; runs until the client has shown the drop.
    void Drop() {
        peer.CloseConnection();
        ASSERT_TRUE(fe.RunUntil([&] { return fe.OpenSockets().empty(); }, 5000));
    }
    // Runs the clock until the peer has received exactly `expected` since
    // the last look.
    bool Receives(const std::string& expected, unsigned maxMs = 5000, unsigned stepMs = 100) {
        // The bytes may come in over several steps, so they are added up before the comparison.
        // The match is on the whole text: one byte too many makes it fail for good, and the call
        // returns false at maxMs. Once matched it returns at once and does not look for more.
        std::string sent;
        return fe.RunUntil(
            [&] {
                sent += Sent();
                return sent == expected;
            },
            maxMs, stepMs);
    }
    // Runs the reconnect's waits and tries until the peer has the login on a
    // new connection.
    bool AwaitLogin() { return Receives("<Visitor> /LOGIN", 70000, 250); }
    // The peer answers the login with `answer` and closes.
    void Answer(const std::string& answer) {
        ASSERT_TRUE(AwaitLogin());
        peer.Send(answer);
        Drop();
    }
    bool StatusEndsWith(std::string_view text) { return Status().ends_with(text); }
};

TEST_F(ReconnectTest, ADropConnectsAndLogsInAgainKeepingWhatTheUserTyped) {
    Type("half a line");
    Drop();
    EXPECT_EQ(Pane(Control::ChatPane), "\r\nServer Disconnected!\r\n");
    EXPECT_TRUE(StatusEndsWith("Reconnecting in 2 s, try 1")) << Status();
    EXPECT_FALSE(fe.IsEnabled(Control::InputPane));

    ASSERT_TRUE(AwaitLogin());
    const std::string port = std::to_string(peer.Port());
    EXPECT_EQ(Pane(Control::ChatPane),
              "\r\nServer Disconnected!\r\nAttempting to connect to "
              "127.0.0.1\r\non Port " +
                  port + "\r\nConnect try # 1\r\nConnected!\r\n");
    EXPECT_TRUE(StatusEndsWith("Connected!")) << Status();
    for (Control c : kSendControls) {
        EXPECT_TRUE(fe.IsEnabled(c)) << ControlId(c);
    }
    EXPECT_FALSE(fe.IsEnabled(Control::LoginButton));
    EXPECT_EQ(fe.Text(Control::ConnectButton), "Disconnect");
    EXPECT_TRUE(fe.IsEnabled(Control::ConnectButton));
    EXPECT_EQ(Pane(Control::InputPane), "half a line");
    fe.RunFor(200);
    // Equality of the multisets also rules out a second timer of the same interval, such as a
    // keep-alive left over from the old connection.
    EXPECT_EQ(fe.ArmedIntervals(), (std::multiset<unsigned>{1000, 300000}))
        << "the status clock and the keep-alive; no watchdog";

    Deliver("Start of History Buffer\r\nEnd of History Buffer\r\n<Visitor> just Logged In!");
    EXPECT_TRUE(Pane(Control::ChatPane).ends_with("<Visitor> just Logged In!\r\n"));
    EXPECT_TRUE(Receives("<Visitor> /users")) << "the users list, as after the user's login";
    fe.PressCtrlKey(Control::ChatPane, Key::U);
    EXPECT_EQ(Pane(Control::InputPane), "hello") << "the last line is the user's, not the login";
}

TEST_F(ReconnectTest, TriesAfterTheFirstShowOnlyInStatusBar) {
    Drop();
    Answer(kTaken);
    // The first refusal is still shown in ChatPane. The text taken here is the measure for the
    // later tries, which must add nothing to it.
    const std::string afterTheFirst = Pane(Control::ChatPane);
    EXPECT_NE(afterTheFirst.find("Connected!\r\n" + kTaken + "\r\n"), std::string::npos)
        << afterTheFirst;
    EXPECT_TRUE(afterTheFirst.ends_with("\r\nServer Disconnected!\r\n")) << afterTheFirst;
    EXPECT_TRUE(StatusEndsWith("try 2")) << Status();

    Answer(kTaken);
    EXPECT_TRUE(StatusEndsWith("try 3")) << Status();
    ASSERT_TRUE(AwaitLogin());
    EXPECT_TRUE(StatusEndsWith("Connected!")) << Status();
    EXPECT_EQ(Pane(Control::ChatPane), afterTheFirst) << "neither the steps nor the refusals";
    Deliver("<Visitor> just Logged In!");
    EXPECT_EQ(Pane(Control::ChatPane), afterTheFirst + "<Visitor> just Logged In!\r\n")
        << "the conversation again";
}

TEST_F(ReconnectTest, AQuietTryShowsItsStepsInStatusBar) {
    // With nobody listening the connects fail, so no login goes out and the tries end at the
    // connect step.
    peer.StopListening();
    Drop();
    ASSERT_TRUE(fe.RunUntil([&] { return StatusEndsWith("try 2"); }, 20000));
    const std::string afterTheFirst = Pane(Control::ChatPane);
    EXPECT_TRUE(afterTheFirst.ends_with(" Failed!\r\n")) << afterTheFirst;
    // The wait reads "Reconnecting in N s, try 2" and the try itself "Reconnecting, try 2". Both
    // end in "try 2", so the longer text is needed to tell them apart.
    ASSERT_TRUE(fe.RunUntil([&] { return StatusEndsWith("Reconnecting, try 2"); }, 10000));
    EXPECT_FALSE(fe.IsEnabled(Control::ConnectButton)) << "while the try is under way";
    ASSERT_TRUE(fe.RunUntil([&] { return StatusEndsWith("try 3"); }, 10000));
    EXPECT_TRUE(fe.IsEnabled(Control::ConnectButton));
    EXPECT_EQ(Pane(Control::ChatPane), afterTheFirst);
}

TEST_F(ReconnectTest, ThreeRefusalsOfAnotherKindStopItSayingSoOnce) {
    Drop();
    // Banned makes the count 1, taken leaves it there, and the next two banned make it 2 and 3.
    // Were kTaken counted, the client would stop after the third answer and the fourth would find
    // no login; were it to reset the count, four answers would not be enough.
    for (const std::string& answer : {kBanned, kTaken, kBanned, kBanned}) {
        Answer(answer);
    }
    EXPECT_TRUE(Pane(Control::ChatPane)
                    .ends_with("Server Disconnected!\r\n"
                               "Reconnecting stopped: the server refused the login 3 times\r\n"))
        << Pane(Control::ChatPane);
    EXPECT_TRUE(StatusEndsWith("Reconnecting stopped")) << Status();
    fe.RunFor(120000);
    EXPECT_TRUE(fe.OpenSockets().empty());
    EXPECT_EQ(Sent(), "");
}

TEST_F(ReconnectTest, TheUsersConnectDuringTheWaitIsTheUsersOwn) {
    Drop();
    ClickConnect();
    EXPECT_EQ(Status(), "") << "the reconnect's text is gone";
    EXPECT_TRUE(fe.IsEnabled(Control::LoginButton)) << "the user logs in";
    // Five seconds outlast the 2 s pause before try 1: a reconnect still armed would have sent its
    // login by then.
    fe.RunFor(5000);
    EXPECT_EQ(Sent(), "");
}

TEST_F(ReconnectTest, AfterTheUsersDisconnectNothingComesBack) {
    fe.Click(Control::ConnectButton);
    fe.RunFor(120000);
    EXPECT_TRUE(fe.OpenSockets().empty());
    EXPECT_EQ(Sent(), "");
    EXPECT_TRUE(Pane(Control::ChatPane).ends_with("Disconnected from Server\r\n"));
}

// Each of the boxes that say where and as whom to connect.
class EditedSettingTest : public ReconnectTest, public ::testing::WithParamInterface<Control> {};

TEST_P(EditedSettingTest, StopsTheReconnectAtItsNextTry) {
    Drop();
    // The box is edited during the pause. The client acts on the change when the 2 s are over,
    // hence the run of 5 s.
    fe.SetText(GetParam(), fe.Text(GetParam()) + "x");
    fe.RunFor(5000);
    EXPECT_EQ(Status(), "Reconnecting stopped, the connection settings were changed");
    EXPECT_TRUE(fe.OpenSockets().empty()) << "no attempt";
    EXPECT_EQ(Pane(Control::ChatPane), "\r\nServer Disconnected!\r\n");
}

INSTANTIATE_TEST_SUITE_P(Boxes, EditedSettingTest,
                         ::testing::Values(Control::IpBox, Control::PortBox, Control::IdBox,
                                           Control::FqdnBox),
                         [](const auto& info) { return std::to_string(ControlId(info.param)); });

// quippet.cfg with AutoReconnect = 0, alone or beside a bad line, which costs only
// its own setting.
class ReconnectOffTest : public ReconnectTest, public ::testing::WithParamInterface<const char*> {
protected:
    void BeforeStartUp() override { PutFile("quippet.cfg", GetParam()); }
};

TEST_P(ReconnectOffTest, AutoReconnectZeroInQuippetCfgTurnsItOff) {
    Drop();
    fe.RunFor(10000);
    EXPECT_EQ(Pane(Control::ChatPane), "\r\nServer Disconnected!\r\n");
    EXPECT_TRUE(fe.OpenSockets().empty());
    EXPECT_EQ(Status().find("Reconnecting"), std::string::npos) << Status();
}

// The bad line stands once after and once before AutoReconnect, so neither a reader that stops at
// it nor one that drops the whole file would pass.
INSTANTIATE_TEST_SUITE_P(Files, ReconnectOffTest,
                         ::testing::Values("AutoReconnect = 0\r\n",
                                           "AutoReconnect = 0\r\nFlashOnMention = maybe\r\n",
                                           "FlashOnMention = maybe\r\nAutoReconnect = 0\r\n"));

}  // namespace
}  // namespace quippet::testing
