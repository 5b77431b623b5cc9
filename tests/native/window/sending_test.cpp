// What the client puts on the wire, the login, the keep-alive, the logon
// watchdog, the polling delay and the away messages.
#include "client_fixture.h"

namespace quippet::testing {
namespace {

// Works the client's controls and clock through the fixtures and compares the bytes that reach the
// loopback peer exactly. Sent returns what has arrived since the last look, so an expectation
// covers just the steps since then, and an empty string means silence. A send holds SendButton for
// half a second, so a test that sends twice has to let that time pass in between. The fixture sets
// the starting point: ClientTest has no connection, ConnectedTest has one without a login,
// LoggedInTest has sent the login. Timers are checked by running the clock past their limit or
// through ArmedIntervals.
TEST_F(LoggedInTest, ChatLineIsTheIdAndTheTextWithNoLineEnd) {
    Type("hello");
    fe.Click(Control::SendButton);
    EXPECT_EQ(Sent(), "<Visitor> hello");
    EXPECT_EQ(Pane(Control::ChatPane), "") << "the client never shows its own line";
    EXPECT_EQ(Pane(Control::InputPane), "");
    WaitOutTheSend();
    EXPECT_EQ(fe.Text(Control::SendButton), "Send");
    EXPECT_TRUE(fe.IsEnabled(Control::SendButton));
    EXPECT_EQ(LastLine(), "hello");
    Deliver("<Visitor> hello");
    EXPECT_EQ(Pane(Control::ChatPane), "<Visitor> hello\r\n") << "the echo still arrives";
}

// The server checks each line's "<ID> " against the login: a change of the
// box after it cannot make the lines go out under another ID.
TEST_F(LoggedInTest, LinesGoOutUnderTheIdTheLoginSent) {
    fe.SetText(Control::IdBox, " Ann");
    Type("hi");
    fe.Click(Control::SendButton);
    EXPECT_EQ(Sent(), "<Visitor> hi");
}

// The text as typed and as it must arrive; sent leaves out the "<Visitor> " that the test puts in
// front. The name becomes part of the test's name, so it has to be letters and digits.
struct LineBreakCase {
    const char* name;
    std::string typed;
    std::string sent;
};

void PrintTo(const LineBreakCase& c, std::ostream* os) { *os << c.name; }

class LineBreakTest : public LoggedInTest, public ::testing::WithParamInterface<LineBreakCase> {};

// The cases give the rule: one or two breaks in a row go out as typed, a run of three, four or six
// shrinks to one. For "Four", replacing three breaks by one a single time would leave two, which
// is not enough. The last line keeps the shortened text, not the typed one.
TEST_P(LineBreakTest, ThreeLineBreaksInARowAreTakenOut) {
    Type(GetParam().typed);
    fe.Click(Control::SendButton);
    EXPECT_EQ(Sent(), "<Visitor> " + GetParam().sent);
    EXPECT_EQ(LastLine(), GetParam().sent);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, LineBreakTest,
    ::testing::Values(LineBreakCase{"One", "a\r\nb", "a\r\nb"},
                      LineBreakCase{"Two", "a\r\n\r\nb", "a\r\n\r\nb"},
                      LineBreakCase{"Three", "a\r\n\r\n\r\nb", "a\r\nb"},
                      LineBreakCase{"Four", "a\r\n\r\n\r\n\r\nb", "a\r\nb"},
                      LineBreakCase{"Six", "\r\n\r\n\r\n\r\n\r\n\r\nx", "\r\nx"},
                      LineBreakCase{"ThreeThenTwo", "a\r\n\r\n\r\nb\r\n\r\nc", "a\r\nb\r\n\r\nc"},
                      LineBreakCase{"AtTheEnd", "a\r\n\r\n\r\n", "a\r\n"}),
    [](const auto& info) { return info.param.name; });

TEST_F(LoggedInTest, EnterInEitherPaneSendsTheInputPane) {
    Type("one");
    fe.KeyDown(Control::InputPane, Key::Enter);
    EXPECT_EQ(Sent(), "<Visitor> one");
    WaitOutTheSend();
    Type("two");
    // The key goes to ChatPane, yet it is InputPane's text that is sent. Without the wait before
    // it, the hold of the first send would swallow this one.
    fe.KeyDown(Control::ChatPane, Key::Enter);
    EXPECT_EQ(Sent(), "<Visitor> two");
}

TEST_F(LoggedInTest, SendButtonIsHeldForHalfASecondAndWhatIsTypedMeanwhileStays) {
    Type("first");
    fe.KeyDown(Control::InputPane, Key::Enter);
    EXPECT_EQ(Sent(), "<Visitor> first");
    EXPECT_FALSE(fe.IsEnabled(Control::SendButton));

    fe.RunFor(100);
    Type("second");
    fe.KeyDown(Control::InputPane, Key::Enter);
    fe.PressCtrlKey(Control::InputPane, Key::S);
    fe.PressCtrlKey(Control::InputPane, Key::L);
    fe.PressCtrlKey(Control::InputPane, Key::Q);
    fe.Click(Control::AwayFlashButton);
    EXPECT_EQ(Sent(), "") << "nothing is sent while SendButton is held";
    EXPECT_EQ(Pane(Control::InputPane), "second") << "and nothing replaces what was typed";
    EXPECT_FALSE(fe.IsVisible(Control::AwayWindow));

    // 100 + 399 ms is one short of the 500 ms hold, and the next millisecond ends it. The attempts
    // made at 100 ms therefore do not start the hold anew.
    fe.RunFor(399);
    EXPECT_FALSE(fe.IsEnabled(Control::SendButton));
    fe.RunFor(1);
    EXPECT_TRUE(fe.IsEnabled(Control::SendButton));
    fe.KeyDown(Control::InputPane, Key::Enter);
    EXPECT_EQ(Sent(), "<Visitor> second");
}

// The end of the hold puts the caption back but must not enable SendButton when the connection
// went away in the meantime.
TEST_F(LoggedInTest, ADisconnectDuringTheHoldLeavesSendButtonDisabled) {
    Type("bye");
    fe.Click(Control::SendButton);
    fe.Click(Control::ConnectButton);
    WaitOutTheSend();
    EXPECT_FALSE(fe.IsEnabled(Control::SendButton));
    EXPECT_EQ(fe.Text(Control::SendButton), "Send");
}

TEST_F(LoggedInTest, EmptyInputSendsNothingAndShowsQuestionMarks) {
    Type("");
    fe.Click(Control::SendButton);
    EXPECT_EQ(fe.Text(Control::SendButton), "??");
    WaitOutTheSend();
    EXPECT_EQ(fe.Text(Control::SendButton), "Send") << "for half a second";
    EXPECT_EQ(Sent(), "");
    EXPECT_EQ(Pane(Control::ChatPane), "");
    // An empty line is not remembered either: the last line is still the login's.
    EXPECT_EQ(LastLine(), "/LOGIN");
}

TEST_F(LoggedInTest, CommandsGoOutAsChatLines) {
    fe.PressCtrlKey(Control::ChatPane, Key::L);
    EXPECT_EQ(Sent(), "<Visitor> /users");
    WaitOutTheSend();
    fe.PressCtrlKey(Control::ChatPane, Key::Q);
    EXPECT_EQ(Sent(), "<Visitor> /users");
    Type("something else");
    // Ctrl+U overwrites what stands in InputPane with the last line and sends nothing, whereas
    // Ctrl+Q above sends that line again.
    fe.PressCtrlKey(Control::ChatPane, Key::U);
    EXPECT_EQ(Pane(Control::InputPane), "/users");
    EXPECT_EQ(Sent(), "");
}

TEST_F(LoggedInTest, ResendRightAfterTheLoginSendsItAgain) {
    fe.PressCtrlKey(Control::ChatPane, Key::Q);
    EXPECT_EQ(Sent(), "<Visitor> /LOGIN");
}

TEST_F(LoggedInTest, MentioningAwayEmptiesTheAwayHistory) {
    fe.SetText(Control::AwayHistoryText, "old entry");
    // The command stands in the middle of a question. That is enough to empty the history, and the
    // line still goes out unchanged.
    Type("what does /away do?");
    fe.Click(Control::SendButton);
    EXPECT_EQ(Pane(Control::AwayHistoryText), "");
    EXPECT_EQ(Sent(), "<Visitor> what does /away do?");
}

TEST_F(ConnectedTest, LoginSwitchesToTheLoggedInState) {
    Type("typed before");
    fe.SetText(Control::UsersPane, "stale");
    fe.Click(Control::LoginButton);
    EXPECT_EQ(Sent(), "<Visitor> /LOGIN");
    EXPECT_FALSE(fe.IsEnabled(Control::LoginButton));
    for (Control c : {Control::InputPane, Control::PollingButton, Control::AwaySendButton,
                      Control::AwayFlashButton}) {
        EXPECT_TRUE(fe.IsEnabled(c)) << ControlId(c);
    }
    EXPECT_FALSE(fe.IsEnabled(Control::SendButton)) << "held for half a second after the send";
    EXPECT_EQ(Pane(Control::UsersPane), "");
    WaitOutTheSend();
    EXPECT_TRUE(fe.IsEnabled(Control::SendButton));
    EXPECT_EQ(fe.Text(Control::SendButton), "Send");
    EXPECT_EQ(fe.ArmedIntervals().count(30000), 0u) << "no logon watchdog";
    EXPECT_EQ(fe.ArmedIntervals().count(300000), 1u) << "the keep-alive";
}

// After a drop before the login, LoginButton is still enabled: its click
// cannot send, opens nothing and arms nothing, and what the user then types
// cannot reach the next connection before its own login.
TEST_F(ConnectedTest, ALoginThatCannotGoOutOpensNothing) {
    peer.CloseConnection();
    // The click must come after the client has closed its socket; until then a send could still be
    // accepted.
    ASSERT_TRUE(fe.RunUntil([&] { return fe.OpenSockets().empty(); }, 5000));
    ASSERT_TRUE(fe.IsEnabled(Control::LoginButton));
    fe.Click(Control::LoginButton);
    EXPECT_TRUE(Pane(Control::ChatPane).ends_with("Server not Connected\r\n"));
    for (Control c : kChatControls) {
        EXPECT_FALSE(fe.IsEnabled(c)) << ControlId(c);
    }
    EXPECT_EQ(fe.ArmedIntervals().count(300000), 0u) << "no keep-alive";

    // A second peer on its own port, so what it receives comes from the new connection.
    LoopbackPeer next;
    fe.SetText(Control::PortBox, std::to_string(next.Port()));
    ClickConnect();
    ASSERT_TRUE(next.Accept());
    for (Control c : kChatControls) {
        EXPECT_FALSE(fe.IsEnabled(c)) << "before the new login: " << ControlId(c);
    }
    EXPECT_EQ(fe.ArmedIntervals().count(30000), 1u) << "the watchdog waits for the login";
    fe.Click(Control::LoginButton);
    // A real pause, not a run of the test clock: the bytes need a moment to cross the loopback
    // before Received looks.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(next.Received(), "<Visitor> /LOGIN");
}

TEST_F(ConnectedTest, NoLoginWithinThirtySecondsDisconnects) {
    // 29.9 s is still inside the limit and 30.3 s is past it; the gaps leave room for the steps of
    // the clock.
    fe.RunFor(29900);
    EXPECT_EQ(fe.Text(Control::ConnectButton), "Disconnect");
    fe.RunFor(400);
    EXPECT_EQ(fe.Text(Control::ConnectButton), "1. Connect");
    EXPECT_EQ(Pane(Control::ChatPane), "Disconnected from Server\r\n");
    ASSERT_EQ(fe.messageBoxes.size(), 1u);
    EXPECT_EQ(fe.messageBoxes[0].text, "Auto Disconnected for\r\nfailure to LOGON");
    EXPECT_EQ(fe.messageBoxes[0].caption, "quippet");
    EXPECT_EQ(fe.messageBoxes[0].owner, Control::MainWindow);
    EXPECT_TRUE(fe.IsEnabled(Control::ConnectButton));
    EXPECT_TRUE(fe.OpenSockets().empty());
}

TEST_F(ConnectedTest, LoginAtTwentyNineSecondsStaysConnected) {
    // The clock ends at 89 s, far beyond the 30 s limit, so the login must have disarmed the
    // watchdog and not just put it off by another 30 s.
    fe.RunFor(29000);
    fe.Click(Control::LoginButton);
    fe.RunFor(60000);
    EXPECT_EQ(fe.Text(Control::ConnectButton), "Disconnect");
    EXPECT_TRUE(fe.messageBoxes.empty());
}

TEST_F(LoggedInTest, KeepAliveGoesOutEveryFiveMinutes) {
    // The first keep-alive is due at 300 s and shows by 301 s; the second is due at 600 s and the
    // run ends at 601 s. Sent must hold exactly one each time, so a doubled timer fails as well.
    fe.RunFor(299000);
    EXPECT_EQ(Sent(), "");
    fe.RunFor(2000);
    EXPECT_EQ(Sent(), "*/*71");
    Type("busy");
    fe.Click(Control::SendButton);
    EXPECT_EQ(Sent(), "<Visitor> busy");
    fe.RunFor(300000);
    EXPECT_EQ(Sent(), "*/*71") << "whether or not the user sent anything";
}

TEST_F(LoggedInTest, ADropStopsTheKeepAlive) {
    peer.CloseConnection();
    ASSERT_TRUE(fe.RunUntil([&] { return fe.OpenSockets().empty(); }, 5000));
    EXPECT_EQ(fe.ArmedIntervals().count(300000), 0u);
    fe.RunFor(300000);
    EXPECT_EQ(Sent(), "") << "no keep-alive";
}

TEST_F(ClientTest, SendingWithoutAConnectionSaysSoAndKeepsTheLine) {
    // Without a connection SendButton is disabled and the click would do nothing, so the test
    // enables it by hand to reach the send itself.
    fe.Enable(Control::SendButton, true);
    fe.SetText(Control::ChatPane, "");
    fe.SetText(Control::InputPane, "lost words");
    fe.Click(Control::SendButton);
    EXPECT_EQ(Pane(Control::ChatPane), "Server not Connected\r\n");
    EXPECT_EQ(Pane(Control::InputPane), "");
    // InputPane was emptied although the send failed; the text survives as the last line, where
    // Ctrl+U finds it.
    fe.PressCtrlKey(Control::ChatPane, Key::U);
    EXPECT_EQ(Pane(Control::InputPane), "lost words");
}

// Ctrl+S obeys the disabled button: there is no message and the text stays, unlike the send with
// the button enabled in the test before.
TEST_F(ClientTest, SendButtonDisabledSendsNothing) {
    fe.SetText(Control::ChatPane, "");
    fe.SetText(Control::InputPane, "x");
    fe.PressCtrlKey(Control::ChatPane, Key::S);
    EXPECT_EQ(Pane(Control::ChatPane), "");
    EXPECT_EQ(Pane(Control::InputPane), "x");
}

TEST_F(ClientTest, PollDelayStepsWhileDisconnectedAndWrapsAfter500) {
    fe.SetText(Control::ChatPane, "");
    std::string expected;
    // The delay starts at 100 ms, each press adds 50, and the press after 500 gives 100 again. Ten
    // presses end at 150, which the connection below then uses.
    for (int delay : {150, 200, 250, 300, 350, 400, 450, 500, 100, 150}) {
        fe.PressCtrlKey(Control::ChatPane, Key::D);
        expected += "Delay =:" + std::to_string(delay) + "\r\n";
    }
    EXPECT_EQ(Pane(Control::ChatPane), expected);
    // The next connection receives at most once every 150 ms.
    LoopbackPeer server;
    fe.SetText(Control::PortBox, std::to_string(server.Port()));
    ClickConnect();
    ASSERT_TRUE(server.Accept());
    server.Send("<Bob> one");
    ASSERT_TRUE(fe.RunUntil([&] { return fe.received == "<Bob> one"; }, 1000, 10));
    EXPECT_EQ(fe.ArmedIntervals().count(150), 1u);
}

TEST_F(ConnectedTest, PollDelayIsRefusedWhileConnected) {
    fe.PressCtrlKey(Control::ChatPane, Key::D);
    EXPECT_EQ(Pane(Control::ChatPane), "Cannot change delay while Connected!\r\n");
    fe.Click(Control::ConnectButton);
    fe.SetText(Control::ChatPane, "");
    fe.PressCtrlKey(Control::ChatPane, Key::D);
    EXPECT_EQ(Pane(Control::ChatPane), "Delay =:150\r\n") << "the delay was left at 100";
}

TEST_F(LoggedInTest, SuspendedPollingWritesTheHeldBlocksAtOnceOnResume) {
    fe.Click(Control::PollingButton);
    EXPECT_EQ(fe.Text(Control::PollingButton), "Polling Suspended");
    EXPECT_EQ(fe.Text(Control::StatusBar), "Incoming Chat are Suspended");
    Deliver("first");
    Deliver("second");
    EXPECT_EQ(Pane(Control::ChatPane), "");

    fe.Click(Control::PollingButton);
    // Each held block ends in a line break and the resume writes one more, so two blocks give two
    // lines and an empty one. With nothing held, just that extra break is left, as below.
    EXPECT_EQ(Pane(Control::ChatPane), "first\r\nsecond\r\n\r\n");
    EXPECT_EQ(fe.Text(Control::PollingButton), "Polling Active");
    EXPECT_EQ(fe.Text(Control::StatusBar), "Incoming Chat are Resumed");
    fe.SetText(Control::ChatPane, "");
    fe.Click(Control::PollingButton);
    fe.Click(Control::PollingButton);
    EXPECT_EQ(Pane(Control::ChatPane), "\r\n") << "nothing is left held";
}

TEST_F(ClientTest, ResumingWithNothingHeldWritesOneEmptyLine) {
    fe.SetText(Control::ChatPane, "");
    client.TogglePolling();
    client.TogglePolling();
    EXPECT_EQ(Pane(Control::ChatPane), "\r\n");
}

TEST_F(ClientTest, AwayTextsCycleAndTheSixthClickFreesTheBox) {
    // The flag is the box's read-only state. Clicks one to five show fixed texts, the sixth leaves
    // "Away" but lets the user edit it, and the seventh starts over. The trailing blank in three
    // of the texts is part of them.
    const std::vector<std::pair<std::string, bool>> expected{
        {"Back", true}, {"BRB ", true},  {"AFK ", true}, {"BBL ", true},
        {"Away", true}, {"Away", false}, {"Back", true}};
    for (const auto& [text, readOnly] : expected) {
        fe.Click(Control::AwayCycleButton);
        EXPECT_EQ(fe.Text(Control::AwayBox), text);
        EXPECT_EQ(fe.State(Control::AwayBox).readOnly, readOnly) << text;
    }
}

TEST_F(LoggedInTest, AwayLineCarriesTheTimeTheIdAndTheAwayText) {
    fe.Click(Control::AwayCycleButton);
    fe.Click(Control::AwayCycleButton);
    fe.Click(Control::AwaySendButton);
    // Two clicks select "BRB ", whose blank stays inside the brackets. The time stands before the
    // ID, unlike in a chat line.
    EXPECT_EQ(Sent(), "3:04:05 PM <Visitor> <<BRB >>");
    EXPECT_EQ(Pane(Control::ChatPane), "");
}

TEST_F(ClientTest, AwayLineWithoutAConnectionSaysSoInTheStatusBar) {
    client.SendAwayMessage();
    EXPECT_EQ(fe.Text(Control::StatusBar), "Server not Connected");
}

TEST_F(LoggedInTest, AwayFlashButtonTogglesTheWindowAndAsksForTheList) {
    fe.SetText(Control::AwayHistoryText, "old");
    fe.Click(Control::AwayFlashButton);
    EXPECT_TRUE(fe.IsVisible(Control::AwayWindow));
    EXPECT_EQ(Pane(Control::AwayHistoryText), "");
    EXPECT_EQ(Sent(), "<Visitor> /away");
    // Hiding the window sends as well, so the hold of the first "/away" has to end before the
    // second click can do anything.
    WaitOutTheSend();

    fe.SetText(Control::AwayHistoryText, "again");
    fe.Click(Control::AwayFlashButton);
    EXPECT_FALSE(fe.IsVisible(Control::AwayWindow));
    EXPECT_EQ(Pane(Control::AwayHistoryText), "");
    EXPECT_EQ(Sent(), "<Visitor> /away");
}

// The window can be hidden by ways other than the button that toggles it. If those left the toggle
// at shown, the next click would hide a hidden window and the user would have to click twice.
TEST_F(ClientTest, PopupButtonTogglesAndTheCloseBoxResetsTheToggle) {
    fe.Click(Control::AwayPopupButton);
    EXPECT_TRUE(fe.IsVisible(Control::AwayWindow));
    fe.CloseBox(Control::AwayWindow);
    EXPECT_FALSE(fe.IsVisible(Control::AwayWindow));
    fe.Click(Control::AwayPopupButton);
    EXPECT_TRUE(fe.IsVisible(Control::AwayWindow)) << "shown at once after the close box";
    fe.Click(Control::AwayCloseButton);
    EXPECT_FALSE(fe.IsVisible(Control::AwayWindow));
    fe.Click(Control::AwayPopupButton);
    EXPECT_TRUE(fe.IsVisible(Control::AwayWindow)) << "shown at once after the close button";
}

TEST_F(ClientTest, ClearButtonEmptiesTheAwayHistory) {
    fe.SetText(Control::AwayHistoryText, "entry\r\n");
    fe.Click(Control::AwayClearButton);
    EXPECT_EQ(Pane(Control::AwayHistoryText), "");
}

}  // namespace
}  // namespace quippet::testing
