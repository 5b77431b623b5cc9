// What the client does with each block the server sends.
#include <array>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "client_fixture.h"
#include "records/client_options.h"
#include "records/text_bound.h"

namespace quippet::testing {
namespace {

using namespace std::string_literals;

// Under the default ID. It has no line end, so several requests come out back to back.
const std::string kUsersRequest = "<Visitor> /users";

class IncomingTest : public ConnectedTest {
protected:
    void SetUp() override {
        ConnectedTest::SetUp();
        // A text without a colon, which the clock takes as its base; the clock tests expect it
        // behind the time.
        fe.SetText(Control::StatusBar, "base");
    }

    // The five controls that are disabled while the link is open and must be usable again once it
    // is gone.
    void ExpectConnectionSettingsOpen() {
        for (Control c : {Control::UpgradeButton, Control::PortBox, Control::IdBox, Control::IpBox,
                          Control::FqdnBox}) {
            EXPECT_TRUE(fe.IsEnabled(c)) << ControlId(c);
        }
    }

    // The user-list requests the client has sent since the connect.
    int UsersRequests() {
        const std::string got = Sent();
        int count = 0;
        for (auto at = got.find(kUsersRequest); at != std::string::npos;
             at = got.find(kUsersRequest, at + 1)) {
            ++count;
        }
        // The length check catches anything sent between or around the requests: the request is 16
        // characters, so two of them must make exactly 32.
        EXPECT_EQ(got.size(), count * kUsersRequest.size()) << "nothing else is sent: " << got;
        return count;
    }
};

struct BlockCase {
    const char* name;
    std::string block;
    // One request is expected for each arrival or departure phrase in the block, so a block with
    // both brings two.
    int usersRequests;
    std::string usersPane;    // "-" when it must stay as it was
    std::string awayHistory;  // AwayHistoryText afterwards
};

void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }

class PhraseTest : public IncomingTest, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(PhraseTest, BlockIsShownAndItsPhrasesAnswered) {
    const BlockCase& c = GetParam();
    // A marker no block contains, so a pane left alone ("-") can be told from one that was emptied
    // ("").
    fe.SetText(Control::UsersPane, "-");
    Deliver(c.block);
    // The block is shown whole with a line end added, even when it is also a user list or an away
    // entry. A block that already ends in a line break therefore leaves a blank line.
    EXPECT_EQ(Pane(Control::ChatPane), c.block + "\r\n");
    EXPECT_EQ(UsersRequests(), c.usersRequests);
    EXPECT_EQ(Pane(Control::UsersPane), c.usersPane);
    EXPECT_EQ(Pane(Control::AwayHistoryText), c.awayHistory);
}

// 19 characters with its line end, the length a later test cuts off to get the list itself.
const std::string kUsersHeader = "*Users on Server*\r\n";
// The time has no colon, which matters in the status bar: the clock can take the entry's text as
// its base.
const std::string kAwayAnn = "[Ann] 1504 <Ann> <<BRB >>";
const std::string kAwayBob = "[Bob] 1505 <Bob> <<AFK >>";

// A user list counts only when its header stands alone on its line; behind a chat name it is
// ordinary text. A single away entry is added to the history and two together are not, unless the
// flash list's header comes first. A history replay is recognised by its start and end lines
// together; with the start alone, the block is added whole. The s suffix on the last case keeps
// the text behind the NUL byte, where a plain literal would stop.
INSTANTIATE_TEST_SUITE_P(
    Phrases, PhraseTest,
    ::testing::Values(
        BlockCase{"Arrival", "<Ann> just Logged In!", 1, "-", ""},
        BlockCase{"ArrivalAfterOtherText", "hello all\r\n<Ann> just Logged In!\r\n", 1, "-", ""},
        BlockCase{"Departure", "[Ann] Left the Server!", 1, "-", ""},
        BlockCase{"ArrivalAndDeparture", "<Ann> just Logged In! [Bob] Left the Server!", 2, "-",
                  ""},
        BlockCase{"DepartureWithoutItsSpace", "[Ann]Left the Server!", 0, "-", ""},
        BlockCase{"UsersList", kUsersHeader + "<Ann> 127.0.0.1 [12:00]\r\n", 0,
                  "<Ann> 127.0.0.1 [12:00]\r\n", ""},
        BlockCase{"UsersListHeaderInBlanks", "  Users on Server --\r\n<Ann> 1.2.3.4 [x]", 0,
                  "<Ann> 1.2.3.4 [x]", ""},
        BlockCase{"UsersListForgedInAChatLine",
                  "<Evil> ..........Users on Server\r\n<Admin> 10.6.6.6 [forged]", 0, "-", ""},
        BlockCase{"UsersListShorterThanItsHeader", "Users on Server", 0, "", ""},
        BlockCase{"AwayEntry", kAwayAnn, 0, "-", kAwayAnn + "\r\n"},
        BlockCase{"TwoAwayLinesAreSkipped", kAwayAnn + "\r\n" + kAwayBob, 0, "-", ""},
        BlockCase{"FlashListAppendedWhole", "\r\nFlash Msgs:\r\n" + kAwayAnn + "\r\n" + kAwayBob, 0,
                  "-", kAwayAnn + "\r\n" + kAwayBob + "\r\n"},
        BlockCase{"HistoryReplaySkipsAwayLines",
                  "Start of History Buffer\r\n" + kAwayAnn + "\r\nEnd of History Buffer", 0, "-",
                  ""},
        BlockCase{"HalfAHistoryIsAnyBlock", "Start of History Buffer\r\n" + kAwayAnn, 0, "-",
                  "Start of History Buffer\r\n" + kAwayAnn + "\r\n"},
        BlockCase{"NulByteCutsNothing", "a\0b <Ann> just Logged In!"s, 1, "-", ""}),
    [](const auto& info) { return info.param.name; });

// The text colour and the users font as the settings file left them.
class SettingsLoadedIncomingTest : public IncomingTest {
protected:
    // Runs before the client starts, since the settings are read at start-up; put there later,
    // they would have no effect on this test.
    void BeforeStartUp() override {
        PutSettings([](SettingsRecord& r) {
            r.textColour = static_cast<std::int32_t>(Rgb(0, 0, 255));
            r.usersAltFont = 1;
        });
    }
};

TEST_F(SettingsLoadedIncomingTest, UsersListComesInTheTextColourOnTheChatBackground) {
    fe.State(Control::UsersPane).selectionColour = kPaneText;  // as another colour left it
    // Fixes the starting font, so that "System" below can only have come with the list.
    ASSERT_EQ(fe.State(Control::UsersPane).font.Face(), "Arial")
        << "the start styles in the chat font";
    // Set on ChatPane alone; the users pane must pick it up when the list arrives.
    fe.SetBackground(Control::ChatPane, Rgb(1, 2, 3));
    Deliver(kUsersHeader + "<Ann> 127.0.0.1 [x]");
    EXPECT_EQ(fe.State(Control::UsersPane).selectionColour, Rgb(0, 0, 255));
    EXPECT_EQ(fe.Background(Control::UsersPane), Rgb(1, 2, 3));
    EXPECT_EQ(fe.State(Control::UsersPane).font.Face(), "System");
}

// An entry as clients send it, its time in the locale's format, arrives while
// the user types: it stays in StatusBar behind the clock, and AwayWindow shows
// without taking the foreground or the keyboard.
TEST_F(IncomingTest, AnAwayEntryWithItsTimeStaysBehindTheClockAndTakesNoKeyboard) {
    // With the box checked, an away entry brings up AwayWindow, which is what could take the
    // keyboard.
    fe.SetChecked(Control::AwayListCheck, true);
    fe.Enable(Control::InputPane, true);
    // The user's place while typing; both it and the foreground must be unchanged after the window
    // shows.
    fe.Focus(Control::InputPane);
    Deliver("[Bob] 9:30:00 AM <Bob> <<BRB >> back soon");
    EXPECT_TRUE(fe.IsVisible(Control::AwayWindow));
    EXPECT_TRUE(fe.IsForeground(Control::MainWindow));
    EXPECT_TRUE(fe.HasFocus(Control::InputPane));
    fe.RunFor(1000);
    // The bracketed name in front and the words behind ">>" are left out. This text has colons of
    // its own, yet the clock keeps it, unlike other status texts with a colon.
    EXPECT_EQ(Status(), "3:04:05 PM  |  9:30:00 AM <Bob> <<BRB >> ");
    fe.RunFor(3000);
    EXPECT_EQ(Status(), "3:04:05 PM  |  9:30:00 AM <Bob> <<BRB >> ") << "and stays";
}

// The list comes to UsersPane by a task of its own, after the block is shown; a drop that
// comes with the block empties the pane for good.
TEST(UsersListTest, ComesAfterItsBlockAndNotAfterADropThatCameWithIt) {
    StartedClient started;
    TestFrontEnd& fe = started.fe;
    const std::string list = kUsersHeader + "<Ann> 127.0.0.1 [x]\r\n";
    ArriveOnScriptedStream(fe, list);
    EXPECT_TRUE(fe.Text(Control::ChatPane).ends_with(list + "\r\n"));
    EXPECT_EQ(fe.Text(Control::UsersPane), "") << "not yet";
    // Runs the tasks already waiting without letting time pass.
    fe.RunFor(0);
    EXPECT_EQ(fe.Text(Control::UsersPane), "<Ann> 127.0.0.1 [x]\r\n");

    fe.scripted.Deliver(kUsersHeader + "<Bob> 127.0.0.2 [y]\r\n");
    // The drop comes before the second list's task has run. That task must not fill the pane
    // again, or Bob would be listed on a closed link.
    fe.scripted.Drop();
    fe.RunFor(0);
    EXPECT_EQ(fe.Text(Control::UsersPane), "");
}

// A list of a thousand users fills the block: emptied, restyled and filled
// again, the pane is drawn once, when it is done.
TEST_F(IncomingTest, TheUsersListIsDrawnOnceWhenThePaneIsFilledAgain) {
    std::string list = kUsersHeader;
    // Each line is 47 characters, so the loop stops after 172 users at 8103 characters. With the
    // closing line the list has 8121, within the 8182 that a later test shows the client reading
    // at once, so it arrives as one block.
    for (int user = 1000; list.size() + 48 < 8150; ++user) {
        list += "<User" + std::to_string(user) + "> 10.0.3.232 [12/21/2011 3:04:05 PM]\r\n";
    }
    list += "+ 843 more users\r\n";
    ControlState& users = fe.State(Control::UsersPane);
    const int drawnBefore = users.changesDrawn;
    Deliver(list);
    // Cuts the 19 characters of the header with its line end; the rest must reach the pane
    // unchanged.
    EXPECT_EQ(Pane(Control::UsersPane), list.substr(19));
    EXPECT_EQ(users.changesDrawn, drawnBefore) << "no step of it drawn on its own";
    // Drawing is held during the refill and released once at the end, which gives the single
    // redraw.
    EXPECT_EQ(users.drawnOnce, 1);
    // A hold left in place would freeze the pane for later changes.
    EXPECT_FALSE(users.drawingHeld);
}

TEST_F(IncomingTest, AwayEntryShowsInStatusBarAndTheCheckedWindow) {
    fe.SetChecked(Control::AwayListCheck, true);
    // The words behind the entry are there to show that the status text ends at ">>".
    Deliver(kAwayAnn + " and more");
    EXPECT_TRUE(fe.IsVisible(Control::AwayWindow));
    fe.RunFor(1000);
    // The entry's status text has no colon, so the clock keeps it as its base.
    EXPECT_EQ(Status(), "3:04:05 PM  |  1504 <Ann> <<BRB >> ");
    fe.Click(Control::AwayPopupButton);
    EXPECT_TRUE(fe.IsVisible(Control::AwayWindow))
        << "the toggle's idea is unchanged: its next click shows the window";
}

// Where the client keeps what it receives, each bounded in characters.
struct HolderCase {
    const char* name;
    std::optional<Control> pane;  // nothing: the text held while polling is suspended
    // Makes the block of a given number, so the test can recognise the newest one and the start of
    // a line.
    std::function<std::string(int)> block;
};

void PrintTo(const HolderCase& c, std::ostream* os) { *os << c.name; }

class BoundTest : public IncomingTest, public ::testing::WithParamInterface<HolderCase> {
protected:
    // The smallest limit the pane accepts, so that sixty short blocks are enough to pass it.
    static constexpr std::size_t kBound = kSmallestChatPaneLimit;

    void BeforeStartUp() override {
        // Written before the start, when the client reads its limit.
        PutFile("quippet.cfg", "ChatPaneLimit = " + std::to_string(kBound) + "\r\n");
    }
    void SetUp() override {
        IncomingTest::SetUp();
        // The holder without a pane fills only while polling is suspended, so that is arranged
        // once the connection is up.
        if (!GetParam().pane) {
            client.TogglePolling();
        }
    }
    // What the holder keeps; the text held while polling is suspended is
    // what resuming shows of it.
    std::string Held() {
        if (const auto& pane = GetParam().pane) {
            return fe.Text(*pane);
        }
        client.TogglePolling();
        // Resuming shows the held text as one addition to the pane, which is therefore the last
        // one appended.
        const std::string shown = fe.State(Control::ChatPane).appended.back();
        return shown.substr(0, shown.size() - 2);  // the chat line's own line end
    }
    // A pane counts a line break as one character, as the rich-edit control does.
    std::size_t HeldSize(const std::string& held) {
        // The pane's own text is measured, since the string read from it has two characters for
        // each line break and would seem too long.
        const auto& pane = GetParam().pane;
        return pane ? fe.State(*pane).text.size() : held.size();
    }
};

// Four checks together: the text is within the bound, not cut much further than needed, ends with
// the newest block, and begins at the start of a line.
TEST_P(BoundTest, KeepsTheNewestWholeLinesWithinTheBound) {
    const HolderCase& c = GetParam();
    for (int i = 1; i <= 60; ++i) {
        Deliver(c.block(i));
    }
    const std::string held = Held();
    EXPECT_LE(HeldSize(held), kBound);
    // Without a lower limit, a holder that threw nearly everything away would pass.
    EXPECT_GT(HeldSize(held), kBound * 2 / 3) << "as much as fits is kept";
    EXPECT_TRUE(held.ends_with(c.block(60) + "\r\n")) << held;
    // The first five characters, "<Ann>" or "[Ann]", begin each block of the case; a cut in the
    // middle of a line would leave padding in front instead.
    EXPECT_TRUE(held.starts_with(c.block(1).substr(0, 5))) << "whole lines only: " << held;
}

// Blocks of about 250 characters, each a line a pane takes whole: sixty of
// them pass the bound.
std::string Padded(std::string_view head, int i) {
    // Adding 100 gives three digits for 1 to 60, so the blocks are equally long and block 60 ends
    // its head in 160.
    return std::string(head) + std::to_string(i + 100) + std::string(220, 'x');
}

// The away blocks close with " >>" behind the padding, in the form of the away entries above;
// otherwise they would not reach the history.
INSTANTIATE_TEST_SUITE_P(
    Holders, BoundTest,
    ::testing::Values(HolderCase{"ChatPane", Control::ChatPane,
                                 [](int i) { return Padded("<Ann> chat line number ", i); }},
                      HolderCase{"HeldWhilePollingIsSuspended", std::nullopt,
                                 [](int i) { return Padded("<Ann> held line number ", i); }},
                      HolderCase{
                          "AwayHistory", Control::AwayHistoryText,
                          [](int i) { return Padded("[Ann] 1504 <Ann> <<BRB ", i) + " >>"; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IncomingTest, TimeStampPrecedesTheBlock) {
    // F1 turns the time stamp on; the time and a colon then stand before the text.
    fe.PressKey(Control::InputPane, Key::F1);
    Deliver("hello");
    EXPECT_EQ(Pane(Control::ChatPane), "3:04:05 PM: hello\r\n");
}

// Suspending holds back the display alone: the user list is still requested, the window pops up
// and the sound plays while the text waits.
TEST_F(IncomingTest, SuspendedPollingHoldsTheTextButStillReacts) {
    client.TogglePolling();
    fe.PressCtrlKey(Control::InputPane, Key::P);  // PopUp
    fe.ChooseMenuItem(MenuItem::ToggleSound);
    // Hidden first, so that PopUp has a visible effect.
    fe.Show(Control::MainWindow, ShowMode::Hide);
    Deliver("<Ann> just Logged In!");
    EXPECT_EQ(Pane(Control::ChatPane), "");
    EXPECT_EQ(UsersRequests(), 1);
    EXPECT_TRUE(fe.IsVisible(Control::MainWindow));
    EXPECT_EQ(fe.soundsPlayed, std::vector<std::string>{"echo.wav"});
    client.TogglePolling();
    // Two line ends: one kept with the held text and one added when it is shown.
    EXPECT_EQ(Pane(Control::ChatPane), "<Ann> just Logged In!\r\n\r\n") << "held until resumed";
}

TEST_F(IncomingTest, ServerClosingTheConnectionIsADrop) {
    // The buttons and the pane are put in a state the drop could change, so the checks below can
    // tell what it touches from what it leaves alone.
    fe.Enable(Control::AwaySendButton, true);
    fe.SetText(Control::UsersPane, "<Ann> 1.2.3.4 [x]");
    peer.CloseConnection();
    // The client notices the close when it next reads, so the test lets it run until the socket is
    // gone, for at most five seconds.
    ASSERT_TRUE(fe.RunUntil([&] { return fe.OpenSockets().empty(); }, 5000));

    EXPECT_EQ(Pane(Control::ChatPane), "\r\nServer Disconnected!\r\n");
    EXPECT_EQ(fe.Text(Control::ConnectButton), "1. Connect");
    EXPECT_EQ(Pane(Control::UsersPane), "");
    for (Control c : {Control::InputPane, Control::PollingButton, Control::SendButton,
                      Control::AwayFlashButton}) {
        EXPECT_FALSE(fe.IsEnabled(c)) << ControlId(c);
    }
    ExpectConnectionSettingsOpen();
    EXPECT_TRUE(fe.IsEnabled(Control::LoginButton)) << "left as it was";
    EXPECT_TRUE(fe.IsEnabled(Control::AwaySendButton)) << "left as it was";
    // A timer left running could read from or reconnect a link that no longer exists.
    EXPECT_FALSE(fe.TimerPending()) << "no poll, keep-alive, watchdog or clock";

    // Thirty seconds later the watchdog does not reconnect by itself.
    fe.SetText(Control::ChatPane, "");
    // Just past thirty seconds, so that a watchdog still running would have fired.
    fe.RunFor(31000);
    EXPECT_EQ(Pane(Control::ChatPane), "");
    EXPECT_TRUE(fe.messageBoxes.empty());
    ExpectConnectionSettingsOpen();  // the polls after the drop leave them so
}

TEST_F(IncomingTest, AFailedReconnectAfterADropLeavesTheConnectionSettingsOpen) {
    peer.CloseConnection();
    ASSERT_TRUE(fe.RunUntil([&] { return fe.OpenSockets().empty(); }, 5000));
    // A port that refuses connections, which makes the attempt fail.
    fe.SetText(Control::PortBox, std::to_string(RefusedPort()));
    ClickConnect();  // the ticking poll runs during the attempt
    ASSERT_TRUE(fe.OpenSockets().empty());
    // The attempt must not leave the boxes disabled, or the user could not correct the address and
    // try again.
    ExpectConnectionSettingsOpen();
}

TEST_F(IncomingTest, TextArrivingBehindAFullBlockIsReadNextTimeNotTakenForADrop) {
    // One hundred characters more than the 8182 the client takes in one read, so the rest has to
    // come with the next.
    const std::string big(8182 + 100, 'x');
    peer.Send(big);
    // Waits for both parts: each is shown with a line end, which adds at least four characters to
    // the text sent.
    ASSERT_TRUE(
        fe.RunUntil([&] { return Pane(Control::ChatPane).size() >= big.size() + 4; }, 5000));
    // The long first part is one line, so the pane breaks it at kLongestPaneLine; the rest starts
    // on a line of its own.
    EXPECT_EQ(Pane(Control::ChatPane), InPieces(std::string(8182, 'x'), kLongestPaneLine) + "\r\n" +
                                           std::string(100, 'x') + "\r\n");
    // The socket and the button's caption both show that the full read was not taken for the end
    // of the connection.
    EXPECT_EQ(fe.OpenSockets().size(), 1u);
    EXPECT_EQ(fe.Text(Control::ConnectButton), "Disconnect");
}

// The user locale's time format, with or without a colon in it.
struct ClockCase {
    const char* name;
    std::string time;
    // A second time in the same format, for the tick that must replace the first.
    std::string later;
};

void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.name; }

class StatusClockTest : public IncomingTest, public ::testing::WithParamInterface<ClockCase> {};

// At the second tick the bar holds the clock's own text. Taken for a new base, it would grow to
// "15.04.06  |  15.04.05  |  base"; in this format no colon gives it away. A text from elsewhere
// replaces the base if it has no colon, and is overwritten if it has one.
TEST_P(StatusClockTest, KeepsTheLastTextWithoutAColonButNeverItself) {
    const ClockCase& c = GetParam();
    fe.timeText = c.time;
    fe.RunFor(1000);
    EXPECT_EQ(Status(), c.time + "  |  base");
    fe.timeText = c.later;
    fe.RunFor(1000);
    EXPECT_EQ(Status(), c.later + "  |  base");
    fe.SetText(Control::StatusBar, "note: with a colon");
    fe.RunFor(1000);
    EXPECT_EQ(Status(), c.later + "  |  base");
    fe.SetText(Control::StatusBar, "AutoRecord is ON");
    fe.RunFor(1000);
    EXPECT_EQ(Status(), c.later + "  |  AutoRecord is ON");
}

TEST_P(StatusClockTest, WritesTheStatusTextOnlyWhenItChanges) {
    const ClockCase& c = GetParam();
    // Counts writes to the bar from both the clock and the test, so the test's own SetText calls
    // are part of the sums below.
    const auto writes = [&] { return fe.State(Control::StatusBar).textWrites; };
    fe.timeText = c.time;
    fe.RunFor(1000);
    ASSERT_EQ(Status(), c.time + "  |  base");
    const int shown = writes();
    fe.RunFor(1000);
    // The time stands still between the two ticks, so the second has nothing new to write.
    EXPECT_EQ(writes(), shown) << "the clock already shown is not written again";

    fe.timeText = c.later;
    fe.RunFor(1000);
    EXPECT_EQ(Status(), c.later + "  |  base");
    EXPECT_EQ(writes(), shown + 1) << "a new second is written once";

    fe.SetText(Control::StatusBar, "Sound is ON");
    fe.RunFor(1000);
    EXPECT_EQ(Status(), c.later + "  |  Sound is ON");
    // Three since the first count: the later time, the test's own text, and the clock with that
    // text as its base.
    EXPECT_EQ(writes(), shown + 3) << "the new base is written once after the other text";

    fe.SetText(Control::StatusBar, c.later + "  |  Sound is ON");
    fe.RunFor(1000);
    // The fourth write is the test's own; the tick finds the text it would have written and leaves
    // it.
    EXPECT_EQ(writes(), shown + 4) << "another's write of the very clock needs none";
}

// The second format has no colon, so the clock cannot rely on one to recognise its own text.
INSTANTIATE_TEST_SUITE_P(Formats, StatusClockTest,
                         ::testing::Values(ClockCase{"WithAColon", "3:04:05 PM", "3:04:06 PM"},
                                           ClockCase{"WithoutAColon", "15.04.05", "15.04.06"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The boxes that say where and as whom to connect are out of reach while the
// link is open, written once, not at every poll or tick of the clock.
TEST_F(IncomingTest, TheConnectionSettingsStayDisabledWhileTheLinkIsOpen) {
    const std::array kSettings{Control::UpgradeButton, Control::PortBox, Control::IdBox,
                               Control::IpBox, Control::FqdnBox};
    // Checks that the five are disabled and returns how often each has been set, so unchanged
    // counts also rule out a brief switch on and off again.
    const auto writes = [&] {
        std::vector<int> each;
        for (Control c : kSettings) {
            EXPECT_FALSE(fe.IsEnabled(c));
            each.push_back(fe.State(c).enableWrites);
        }
        return each;
    };
    const std::vector<int> settled = writes();
    Deliver("hello");
    // Long enough for several ticks of the clock, on top of the poll that brought the text in.
    fe.RunFor(3000);
    EXPECT_EQ(writes(), settled);
}

}  // namespace
}  // namespace quippet::testing
