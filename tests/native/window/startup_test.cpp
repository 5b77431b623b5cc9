// Start-up, the greeting, the instance rule, the tray and the way out.
#include "client_fixture.h"

namespace quippet::testing {
namespace {

// Drives a real Client through fe, a front end that stands in for the desktop, and checks what the
// client leaves in its windows, files and message boxes. StartUpTest finds the client already
// started. Tests that must plant a file or another window first, or look between start-up and the
// message loop, build their own TestFrontEnd and Client and call StartUp themselves. Work the
// client queues is done only when RunFor lets the loop run, so some checks come after RunFor(0).
// The end of the program arrives as a ProcessExit exception, after which fe can still be
// inspected.
const std::string kGreeting =
    "Quippet Loaded on 12/21/2011 at 3:04:05 PM\r\n"
    "Move your mouse over the Buttons etc for immediate operating hints!\r\n"
    "Press Ctrl+H to see hotkey functions not covered by the Rt_Click Popup menu.\r\n\r\n"
    "Please change the ID above (i.e. Visitor) to your ID or Nic BEFORE PROCEEDING!\r\n\r\n"
    "Click the Connect button to contact the Host Server at (127.0.0.1)\r\n"
    "Then click the LOGIN button within 30 seconds -after- Connecting\r\n"
    "[Enter] OR [Ctrl+S] can be used as alternatives to the Send button.\r\n";

using StartUpTest = ClientTest;

TEST_F(StartUpTest, CreatesEveryWindowInOrderAndShowsTheMainWindow) {
    // The expected order is the order of the Control enum, 0 up to kControlCount - 1, so a new
    // control must stand in the enum at the place where it is created.
    std::vector<Control> expected;
    for (int c = 0; c < kControlCount; ++c) {
        expected.push_back(static_cast<Control>(c));
    }
    // The list includes the windows built by later tasks, so the message loop must already have
    // run before this test begins.
    EXPECT_EQ(fe.creationOrder, expected);
    EXPECT_TRUE(fe.popupMenuCreated);
    EXPECT_TRUE(fe.IsVisible(Control::MainWindow));
    EXPECT_FALSE(fe.IsVisible(Control::AwayWindow));
    EXPECT_FALSE(fe.IsVisible(Control::HotKeysWindow));
    EXPECT_EQ(fe.Text(Control::MainWindow), "Quippet V7.2 - Private Chat");
}

// The window shows, and answers, before the two windows that show only when asked for
// are built: each is built as a task of its own once the message loop runs.
TEST(StartUpOrderTest, TheHiddenWindowsAreBuiltOnceTheMessageLoopRuns) {
    TestFrontEnd fe;
    Client client(fe);
    client.StartUp();
    EXPECT_TRUE(fe.IsVisible(Control::MainWindow));
    // StatusBar is the last control built inside StartUp itself. A hidden window built too early
    // would be at the back of the list instead.
    EXPECT_EQ(fe.creationOrder.back(), Control::StatusBar) << "nothing after the main window";
    // No time passes, but the tasks already queued run, and these build the two windows.
    fe.RunFor(0);
    EXPECT_TRUE(fe.State(Control::AwayWindow).created);
    EXPECT_TRUE(fe.State(Control::HotKeysText).created);
    EXPECT_FALSE(fe.IsVisible(Control::AwayWindow));
    EXPECT_FALSE(fe.IsVisible(Control::HotKeysWindow));
}

TEST_F(StartUpTest, WritesTheGreetingAndTheStatusText) {
    // The whole text is compared, date and time included, so it holds only while the clock reads
    // 12/21/2011 3:04:05 PM at start-up.
    EXPECT_EQ(Pane(Control::ChatPane), kGreeting);
    EXPECT_EQ(Status(),
              "Grab and drag sides with mouse to expand or reposition GUI, use mouseover hints for "
              "help");
    EXPECT_TRUE(fe.State(Control::ChatPane).linkDetection);
}

TEST_F(StartUpTest, ControlsStartInTheirStates) {
    for (Control c : {Control::InputPane, Control::SendButton, Control::LoginButton,
                      Control::PollingButton, Control::AwaySendButton, Control::AwayFlashButton}) {
        EXPECT_FALSE(fe.IsEnabled(c)) << ControlId(c);
    }
    for (Control c : {Control::ConnectButton, Control::IpBox, Control::PortBox, Control::IdBox,
                      Control::FqdnBox, Control::UpgradeButton, Control::ChatPane}) {
        EXPECT_TRUE(fe.IsEnabled(c)) << ControlId(c);
    }
    EXPECT_EQ(fe.Text(Control::ConnectButton), "1. CONNECT");
    EXPECT_EQ(fe.Text(Control::PortBox), "54537");
    EXPECT_EQ(fe.Text(Control::IdBox), "Visitor");
    EXPECT_EQ(fe.Text(Control::AwayBox), "Away");
    EXPECT_FALSE(fe.TimerPending()) << "nothing polls before a connection";
}

TEST_F(StartUpTest, PanesTakeLongConversations) {
    for (Control pane :
         {Control::ChatPane, Control::InputPane, Control::UsersPane, Control::AwayHistoryText}) {
        // 1 << 30 is 1,073,741,824, still within a 32-bit int, and the limit must be above it, not
        // equal to it.
        EXPECT_GT(fe.State(pane).maxTextLength, 1 << 30) << ControlId(pane);
    }
}

TEST(StartUpIdTest, VisitorWithBlanksStillAsksForAnId) {
    // The blanks cover both ends and a tab. Each id gets a fresh front end, so the greeting of the
    // first round cannot satisfy the second. The id is the second line of the settings file,
    // between address and port.
    for (const char* id : {"  Visitor ", "\tVisitor"}) {
        TestFrontEnd fe;
        Client client(fe);
        // The settings file restores IdBox before the greeting.
        fe.files[TestFrontEnd::Key("C:\\Program Files\\quippet\\QuippetC1.cfg")] =
            std::string("127.0.0.1\r\n") + id + "\r\n54537\r\n";
        client.StartUp();
        EXPECT_NE(fe.Text(Control::ChatPane).find("Please change the ID above"), std::string::npos)
            << id;
    }
}

TEST(InstanceRuleTest, SecondCopyRefusesToStartWhileAnotherRunsInNormalMode) {
    TestFrontEnd fe;
    Client client(fe);
    // The title has to be there before StartUp, because the refusal comes before the first window
    // is created.
    fe.otherWindowTitles.insert("Quippet V7.2 - Private Chat");
    try {
        client.StartUp();
        // FAIL also returns from the test, so the checks below run only after the exit was caught.
        FAIL() << "the second copy went on";
    } catch (const ProcessExit& exit) {
        EXPECT_EQ(exit.code, 0);
    }
    // ASSERT rather than EXPECT, because the lines below index the first message box.
    ASSERT_EQ(fe.messageBoxes.size(), 1u);
    EXPECT_EQ(fe.messageBoxes[0].text, "Quippet is already running!");
    EXPECT_EQ(fe.messageBoxes[0].caption, "quippet");
    // The box has no owner since no window of this copy exists yet.
    EXPECT_FALSE(fe.messageBoxes[0].owner.has_value());
    EXPECT_TRUE(fe.creationOrder.empty()) << "nothing is created";
}

TEST(InstanceRuleTest, CopyInMultiInstanceModeDoesNotStopAnother) {
    TestFrontEnd fe;
    Client client(fe);
    // The (MI) in the title is what sets this window apart from the one in the test above. The new
    // copy still starts in normal mode, with the normal title.
    fe.otherWindowTitles.insert("Quippet V7.2 (MI) - Private Chat");
    client.StartUp();
    EXPECT_TRUE(fe.messageBoxes.empty());
    EXPECT_EQ(fe.Text(Control::MainWindow), "Quippet V7.2 - Private Chat");
}

TEST_F(StartUpTest, ToggleMultiInstanceSwitchesTitleAndStatus) {
    fe.PressCtrlKey(Control::ChatPane, Key::W);
    EXPECT_EQ(fe.Text(Control::MainWindow), "Quippet V7.2 (MI) - Private Chat");
    EXPECT_EQ(Status(), "Quippet now in Multi Instance Mode");
    // With the normal title gone, this copy no longer counts as the running one that makes another
    // refuse to start.
    EXPECT_FALSE(fe.FindTopLevelWindow(kNormalTitle));
    fe.PressCtrlKey(Control::ChatPane, Key::W);
    EXPECT_EQ(fe.Text(Control::MainWindow), "Quippet V7.2 - Private Chat");
    EXPECT_EQ(Status(), "Quippet now in Normal Mode");
}

TEST_F(StartUpTest, CloseBoxHidesIntoTheTrayAndLeftClickBringsItBack) {
    fe.CloseBox(Control::MainWindow);
    // The close box's effect is checked after the queued tasks have run, while the MinimiseBox
    // calls below are checked at once.
    fe.RunFor(0);
    EXPECT_FALSE(fe.IsVisible(Control::MainWindow));
    EXPECT_EQ(fe.trayIconsShown, 1);
    fe.MinimiseBox();
    // The counter tells how many icons are showing now, not how many were ever added: it goes 1,
    // 1, 0, 1 through this test.
    EXPECT_EQ(fe.trayIconsShown, 1) << "already in the tray";

    // The window comes back on the release of the left button, and the icon goes with it.
    fe.TrayMouse({MouseButton::Left, Press::Up});
    EXPECT_TRUE(fe.IsVisible(Control::MainWindow));
    EXPECT_EQ(fe.trayIconsShown, 0);
    fe.MinimiseBox();
    EXPECT_EQ(fe.trayIconsShown, 1) << "out of the tray: a minimise hides the window again";
    EXPECT_FALSE(fe.IsVisible(Control::MainWindow));
}

TEST_F(StartUpTest, MinimiseAfterAPopUpFromTheTrayShowsExactlyOneIcon) {
    fe.PressCtrlKey(Control::ChatPane, Key::M);
    fe.RunFor(0);
    // A pop-up makes the window visible while the icon stays, so visibility alone does not tell
    // whether an icon is out. The next minimise must hide the window without adding a second icon.
    client.PopUpMainWindow();
    EXPECT_TRUE(fe.IsVisible(Control::MainWindow));
    EXPECT_EQ(fe.trayIconsShown, 1) << "a pop-up leaves the icon";
    fe.PressCtrlKey(Control::ChatPane, Key::M);
    fe.RunFor(0);
    EXPECT_EQ(fe.trayIconsShown, 1);
    EXPECT_FALSE(fe.IsVisible(Control::MainWindow));
}

TEST_F(StartUpTest, ExitAsksFirstAndNoKeepsTheProgramRunning) {
    fe.messageBoxAnswers = {MessageBoxAnswer::No};
    // With No, Click simply returns. A ProcessExit here would escape the test body and fail it.
    fe.Click(Control::ExitButton);
    ASSERT_EQ(fe.messageBoxes.size(), 1u);
    EXPECT_EQ(fe.messageBoxes[0].text, "Are you sure?");
    EXPECT_EQ(fe.messageBoxes[0].caption, "Request to Close Quippet");
    EXPECT_EQ(fe.messageBoxes[0].kind, MessageBoxKind::YesNo);
    EXPECT_EQ(fe.messageBoxes[0].owner, Control::MainWindow);
}

TEST_F(StartUpTest, TrayRightClickAnsweredYesSavesAndEnds) {
    fe.PressCtrlKey(Control::ChatPane, Key::M);
    fe.RunFor(0);
    fe.messageBoxAnswers = {MessageBoxAnswer::Yes};
    try {
        // The right button acts on the press, unlike the left one, and the exit is thrown from
        // inside this call.
        fe.TrayMouse({MouseButton::Right, Press::Down});
        FAIL() << "the program went on";
    } catch (const ProcessExit& exit) {
        EXPECT_EQ(exit.code, 0);
    }
    // Both the icon's removal and the saving must happen before the exit is thrown, as nothing of
    // the client runs afterwards.
    EXPECT_EQ(fe.trayIconsShown, 0);
    EXPECT_TRUE(fe.FileExists("C:\\Program Files\\quippet\\QuippetC1.cfg"));
}

TEST_F(StartUpTest, SessionEndSavesTheSettingsAsTheExitDoes) {
    // Going to the tray first gives the session end an icon to remove.
    client.MinimiseToTray();
    fe.RunFor(0);
    fe.SetText(Control::IdBox, "Ann");
    EXPECT_THROW(fe.EndSession(), ProcessExit);
    const std::optional<std::string> saved = fe.File("C:\\Program Files\\quippet\\QuippetC1.cfg");
    ASSERT_TRUE(saved) << "the settings are saved";
    EXPECT_EQ(saved->substr(0, saved->find("\r\n", saved->find("\r\n") + 2)), "127.0.0.1\r\nAnn");
    EXPECT_EQ(fe.trayIconsShown, 0);
    EXPECT_TRUE(fe.messageBoxes.empty()) << "nothing is asked";
}

TEST(StartUpSettingsTest, AWindowNeverResizedComesBackWhereItWas) {
    const std::string settings = "C:\\Program Files\\quippet\\QuippetC1.cfg";
    TestFrontEnd fe;
    Client client(fe);
    client.StartUp();
    const Rect before = fe.WindowRect(Control::MainWindow);
    fe.messageBoxAnswers = {MessageBoxAnswer::Yes};
    EXPECT_THROW(fe.Click(Control::ExitButton), ProcessExit);
    const std::string saved = *fe.File(settings);
    const Rect chat = fe.WindowRect(Control::ChatPane);
    const Rect input = fe.WindowRect(Control::InputPane);
    // Compares the eleven lines before the first pair of zero lines. The sizes of the panes are
    // read from fe, so a change of layout needs no change here.
    EXPECT_EQ(saved.substr(0, saved.find("\r\n0\r\n0\r\n")),
              "127.0.0.1\r\nVisitor\r\n54537\r\n80\r\n80\r\n420\r\n420\r\n" +
                  std::to_string(chat.height) + "\r\n" + std::to_string(chat.width) + "\r\n" +
                  std::to_string(input.top) + "\r\n" + std::to_string(input.width));
    // Rules out a collapsed layout, which could be saved and restored consistently and still be
    // wrong.
    EXPECT_GT(chat.height, 0);
    // A second front end and client play the next run. The saved text is the one thing handed
    // over, and it must be in place before StartUp reads it.
    TestFrontEnd next;
    Client again(next);
    next.files[TestFrontEnd::Key(settings)] = saved;
    again.StartUp();
    EXPECT_EQ(next.WindowRect(Control::MainWindow), before);
}

TEST_F(StartUpTest, MainWindowFocusGoesOnToTheInputPane) {
    // The input pane starts disabled, so it is enabled first. The focus is then put on another
    // pane, so that the pass depends on FocusMainWindow.
    fe.Enable(Control::InputPane, true);
    fe.Focus(Control::ChatPane);
    fe.FocusMainWindow();
    EXPECT_TRUE(fe.HasFocus(Control::InputPane));
}

TEST_F(StartUpTest, AppendChatLineWritesAtTheEndWhereverTheCaretIs) {
    // Text written at the caret would replace characters 3 to 10 of the greeting, which the exact
    // comparison below would show.
    fe.SetSelection(Control::ChatPane, 3, 10);
    client.AppendChatLine("last");
    EXPECT_EQ(Pane(Control::ChatPane), kGreeting + "last\r\n");
    // Rich edit controls can read text that begins with {\rtf as formatting, so this line checks
    // that it comes out letter for letter.
    client.AppendChatLine("{\\rtf1 not rich}");
    EXPECT_EQ(Pane(Control::ChatPane), kGreeting + "last\r\n{\\rtf1 not rich}\r\n");
}

}  // namespace
}  // namespace quippet::testing
