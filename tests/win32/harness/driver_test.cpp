// The driver against a program of known behaviour: each action the driver performs must
// reach the fixture the way a user's action would, and each reading must match what
// the fixture shows.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <filesystem>
#include <string>

#include "driver/chat_server.h"
#include "driver/hints.h"
#include "driver/keyboard.h"
#include "driver/loopback.h"
#include "driver/message_box.h"
#include "driver/program.h"
#include "driver/test_folder.h"
#include "driver/wait.h"
#include "driver/window.h"
#include "fixture_ids.h"

namespace quippet::driver {
namespace {

using namespace std::chrono_literals;
namespace fixture = quippet::fixture;

// Keeps the test's folder and the window of the fixture started last. StartFixture sets window,
// and Control and WaitForStatus look inside it, so they are of use only after a start. A second
// start overwrites window, and a test that needs both must keep a copy.
class DriverTest : public testing::Test {
protected:
    // Starts the fixture, copied once into the test's folder, and waits for its window.
    Program StartFixture(std::string_view arguments = {}) {
        // A later start in the same test reuses the file, since a running executable cannot be
        // overwritten.
        if (!folder.Exists(fixture::kProgram)) {
            folder.CopyProgram(fixture::kProgram);
        }
        Program program = Program::Start(folder / fixture::kProgram, arguments);
        window = WaitForWindow(program.Id(), fixture::kTitle);
        // An ASSERT cannot be used in a function that returns a value, so a missing window is
        // recorded and the program is still returned. Tests that cannot go on without the window
        // assert it again.
        EXPECT_TRUE(window) << "no fixture window";
        return program;
    }

    Window Control(int id) const { return window.Child(id); }

    // Waits until the status bar shows `text`; returns what it shows.
    std::string WaitForStatus(const std::string& text) const {
        const Window status = Control(fixture::kStatusBar);
        // The result is dropped on purpose: after a timeout the caller compares the returned text,
        // and the failure then shows what the status bar really held.
        WaitUntil([&] { return status.Text() == text; });
        return status.Text();
    }

    TestFolder folder;  // outlives the programs started in it
    Window window;
};

TEST_F(DriverTest, FindsTheWindowByExactTitleAndProcess) {
    Program program = StartFixture();
    ASSERT_TRUE(window);
    EXPECT_EQ(window.ProcessId(), program.Id());
    EXPECT_EQ(window.ClassName(), "DriverFixture");
    EXPECT_EQ(window.Text(), fixture::kTitle);
    EXPECT_EQ(window.Place(), (Rect{50, 50, 420, 320}));

    // Each lookup has one thing wrong: the title, then the process, then the title again through
    // the waiting call. That last one runs its full timeout, hence 200 ms in place of the default.
    EXPECT_FALSE(FindWindowOf(program.Id(), "Driver"));
    EXPECT_FALSE(FindWindowOf(GetCurrentProcessId(), fixture::kTitle));
    EXPECT_FALSE(WaitForWindow(program.Id(), "Driver Fixture 2", 200ms));
}

TEST_F(DriverTest, TellsTwoCopiesWithTheSameTitleApart) {
    Program first = StartFixture("first");
    // The next start overwrites window, so the first one is saved here.
    const Window firstWindow = window;
    Program second = StartFixture("second");
    ASSERT_TRUE(firstWindow);
    ASSERT_TRUE(window);
    EXPECT_NE(firstWindow, window);
    // Control would look in the second window only, so both status bars are reached through Child.
    EXPECT_EQ(firstWindow.Child(fixture::kStatusBar).Text(), "args: first");
    EXPECT_EQ(window.Child(fixture::kStatusBar).Text(), "args: second");
}

TEST_F(DriverTest, ReadsEachControlsKindTextPlaceAndState) {
    struct Case {
        int id;
        std::string className;
        std::string text;
        Rect place;
        bool enabled;
        bool visible;
    };
    // Places are relative to the fixture's client area, because Place maps a child into its
    // parent. The disabled button is visible and the hidden one enabled, so neither state can be
    // mistaken for the other.
    const Case cases[] = {
        {fixture::kTextBox, "Edit", "start text", {10, 10, 150, 20}, true, true},
        {fixture::kAskButton, "Button", "Ask", {170, 10, 60, 20}, true, true},
        {fixture::kOptionCheck, "Button", "", {100, 40, 15, 15}, true, true},
        {fixture::kDisabledButton, "Button", "Off", {130, 40, 50, 20}, false, true},
        {fixture::kHiddenButton, "Button", "Unseen", {190, 40, 50, 20}, true, false},
        {fixture::kRichPane, "RichEdit20A", "", {10, 70, 390, 150}, true, true},
    };
    Program program = StartFixture();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const Window control = Control(c.id);
        ASSERT_TRUE(control);
        EXPECT_EQ(control.ClassName(), c.className);
        EXPECT_EQ(control.Text(), c.text);
        EXPECT_EQ(control.Place(), c.place);
        EXPECT_EQ(control.Enabled(), c.enabled);
        EXPECT_EQ(control.Visible(), c.visible);
    }
    // GetDlgItem finds no control with this id and returns null, which makes a Window that tests
    // false.
    EXPECT_FALSE(Control(999));
    EXPECT_EQ(Control(fixture::kStatusBar).ClassName(), "msctls_statusbar32");
}

TEST_F(DriverTest, PassesTheCommandLine) {
    const std::string cases[] = {"", "one", "two words", "\"quoted arg\" x"};
    for (const std::string& arguments : cases) {
        SCOPED_TRACE(arguments);
        // The program lives for one pass of the loop, and each start points window at the new
        // process, so a status text left by the previous pass cannot be read.
        Program program = StartFixture(arguments);
        EXPECT_EQ(Control(fixture::kStatusBar).Text(), "args: " + arguments);
    }
}

TEST_F(DriverTest, RunsTheProgramByBareNameInItsFolder) {
    // This test starts the program without StartFixture and so has to copy the file and wait for
    // the window itself.
    folder.CopyProgram(fixture::kProgram);
    // The command line gives no folder for the program; only workingFolder says where the copy
    // lies.
    Program program = Program::StartCommandLine(std::string(fixture::kProgram) + " bare",
                                                {.workingFolder = folder.Path()});
    window = WaitForWindow(program.Id(), fixture::kTitle);
    ASSERT_TRUE(window);
    EXPECT_EQ(Control(fixture::kStatusBar).Text(), "args: bare");
}

TEST_F(DriverTest, SetsAndReadsTextInEditsAndRichPanes) {
    Program program = StartFixture();
    const Window edit = Control(fixture::kTextBox);
    edit.SetText("changed");
    EXPECT_EQ(edit.Text(), "changed");

    const Window pane = Control(fixture::kRichPane);
    pane.SetText("first line\r\nsecond line");
    EXPECT_EQ(pane.Text(), "first line\r\nsecond line");
    pane.Select(0, 5);
    EXPECT_EQ(pane.Selection(), std::make_pair(0, 5));
    // Positions 0 to 5 cover "first". Its three-character replacement leaves an empty selection
    // behind the new text, at 3.
    pane.ReplaceSelection("1st");
    EXPECT_EQ(pane.Text(), "1st line\r\nsecond line");
    EXPECT_EQ(pane.Selection(), std::make_pair(3, 3));

    // A reported length of 20000 gives Text a buffer of 20002, and 20000 copied characters plus
    // one stay below that, so a single read is enough.
    const std::string longText(20000, 'x');
    pane.SetText(longText);
    EXPECT_EQ(pane.Text(), longText);
}

TEST_F(DriverTest, AnswersAMessageBoxOpenedByAPostedClick) {
    // The report ends in the number of the pressed button: IDYES is 6 and IDNO is 7.
    const struct {
        int button;
        std::string report;
    } cases[] = {{IDYES, "answer 6"}, {IDNO, "answer 7"}};
    Program program = StartFixture();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        // A sent click would wait for an answer that this same thread gives only further down,
        // until Send timed out and threw.
        Control(fixture::kAskButton).PostClick();
        const Window box = WaitForMessageBox(program.Id(), fixture::kQuestionCaption);
        ASSERT_TRUE(box);
        EXPECT_EQ(MessageBoxText(box), fixture::kQuestionText);
        AnswerMessageBox(box, c.button);
        EXPECT_EQ(WaitForStatus(c.report), c.report);
        // Both passes use the same caption, so the old box must be gone before the next search or
        // it could be found again.
        EXPECT_TRUE(WaitUntil([&] { return !box; }));
    }
    EXPECT_FALSE(WaitForMessageBox(program.Id(), fixture::kQuestionCaption, 200ms));
}

TEST_F(DriverTest, ClicksACheckBox) {
    Program program = StartFixture();
    const Window check = Control(fixture::kOptionCheck);
    EXPECT_EQ(check.CheckState(), BST_UNCHECKED);
    // Click returns after the button has handled the message, so the state can be read without
    // waiting.
    check.Click();
    EXPECT_EQ(check.CheckState(), BST_CHECKED);
    check.Click();
    EXPECT_EQ(check.CheckState(), BST_UNCHECKED);
}

TEST_F(DriverTest, PostedKeysReachTheControlWithoutKeyboardState) {
    Program program = StartFixture();
    const Window edit = Control(fixture::kTextBox);
    // A posted key is only queued, so the result has to be waited for. The status shows the key
    // code, 65 for A.
    edit.PostKey('A');
    EXPECT_EQ(WaitForStatus("key 65 ctrl 0"), "key 65 ctrl 0");
    // A posted Ctrl leaves GetKeyState(VK_CONTROL) up: this K is a plain K.
    edit.PostKeyDown(VK_CONTROL);
    edit.PostKey('K');
    edit.PostKeyUp(VK_CONTROL);
    EXPECT_EQ(WaitForStatus("key 75 ctrl 0"), "key 75 ctrl 0");
    // A real Ctrl+K ends the fixture, so a program still running confirms that no chord was seen.
    EXPECT_TRUE(program.Running());
}

TEST_F(DriverTest, SendsARealCtrlChord) {
    Program program = StartFixture();
    // Unlike posted keys, the chord counts as Ctrl held down. The fixture ends on it, so the exit
    // code is the evidence here and not the status bar.
    ASSERT_TRUE(SendChord(Control(fixture::kTextBox), {VK_CONTROL, 'K'}));
    EXPECT_EQ(program.WaitForExit(), static_cast<DWORD>(fixture::kCtrlKExitCode));
}

TEST_F(DriverTest, SendsAnAltChordThroughTheMenuKeys) {
    Program program = StartFixture();
    // VK_RETURN is 13, the number expected in the status text.
    ASSERT_TRUE(SendChord(Control(fixture::kTextBox), {VK_MENU, VK_RETURN}));
    EXPECT_EQ(WaitForStatus("menu char 13"), "menu char 13");
}

TEST_F(DriverTest, FocusesAControl) {
    Program program = StartFixture();
    const Window edit = Control(fixture::kTextBox);
    ASSERT_TRUE(FocusControl(edit));
    ASSERT_TRUE(SendChord(edit, {'B'}));
    EXPECT_EQ(WaitForStatus("key 66 ctrl 0"), "key 66 ctrl 0");
}

TEST_F(DriverTest, PostsTrayMouseMessages) {
    Program program = StartFixture();
    for (const UINT mouse : {WM_LBUTTONUP, WM_RBUTTONDOWN}) {
        // The mouse message travels in lParam, as in a tray icon's callback. The two values
        // differ, 514 and 516, so the first status text cannot satisfy the second wait.
        window.Post(fixture::kTrayMessage, 0, mouse);
        const std::string expected = "tray " + std::to_string(mouse);
        EXPECT_EQ(WaitForStatus(expected), expected);
    }
}

TEST_F(DriverTest, ReadsTheHintOfEachControl) {
    const struct {
        int id;
        std::string hint;
    } cases[] = {
        {fixture::kTextBox, "Type here, Ctrl+K ends the fixture"},
        {fixture::kAskButton, "Ask a Yes/No question"},
        {fixture::kSendButton, "Send the text to the port"},
        {fixture::kOptionCheck, "Tick for the option"},
    };
    Program program = StartFixture();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hint);
        EXPECT_EQ(HintOf(Control(c.id)), c.hint);
    }
    // A control without a hint yields no value, which is different from an empty hint.
    EXPECT_EQ(HintOf(Control(fixture::kRichPane)), std::nullopt);

    const auto hints = HintsOf(program.Id());
    // An equal count shows that no control outside the table has a hint.
    ASSERT_EQ(hints.size(), std::size(cases));
    for (const Hint& hint : hints) {
        EXPECT_EQ(hint.tooltip.ClassName(), "tooltips_class32");
        // The mask leaves other flags free. TTF_IDISHWND says that the tool is identified by its
        // window handle, TTF_SUBCLASS that the tooltip picks up the control's mouse messages by
        // itself.
        EXPECT_EQ(hint.flags & (TTF_IDISHWND | TTF_SUBCLASS), UINT{TTF_IDISHWND | TTF_SUBCLASS});
    }
}

TEST_F(DriverTest, ExchangesBytesWithTheProgramOverLoopback) {
    // The listener must exist before the click, since its port is what the fixture is told to
    // connect to.
    LoopbackListener listener;
    Program program = StartFixture();
    Control(fixture::kPortBox).SetText(std::to_string(listener.Port()));
    Control(fixture::kTextBox).SetText("<Visitor> hello");
    Control(fixture::kSendButton).Click();

    auto connection = listener.Accept();
    ASSERT_TRUE(connection);
    EXPECT_TRUE(connection->WaitForExactly("<Visitor> hello")) << connection->Received();
    EXPECT_EQ(WaitForStatus("sent"), "sent");

    ASSERT_TRUE(connection->Send("pong"));
    EXPECT_EQ(WaitForStatus("received pong"), "received pong");
    // The connection has to stay open after an ordinary reply; otherwise the close after "bye"
    // would prove nothing.
    EXPECT_FALSE(connection->WaitForClose(200ms));

    ASSERT_TRUE(connection->Send("bye"));
    EXPECT_TRUE(connection->WaitForClose());
    EXPECT_EQ(WaitForStatus("closed"), "closed");
}

TEST_F(DriverTest, RunsTheChatServerForTheProgramAndTheTest) {
    ChatServer server;
    ASSERT_NE(server.Port(), 0);
    auto other = ConnectLoopback(server.Port());
    ASSERT_TRUE(other);
    // The second client logs in first so that it is present when the fixture's login is passed on.
    ASSERT_TRUE(other->Send("<Tester> /LOGIN"));
    const auto contains = [](std::string_view part) {
        // The returned lambda keeps only a view, so the text behind part must outlive the wait, as
        // the literals used here do.
        return [part](const std::string& r) { return r.find(part) != std::string::npos; };
    };
    ASSERT_TRUE(other->WaitForReceived(contains("Tester"))) << server.Log();
    // Drops the text of the first login, so the next wait can be met only by what arrives later.
    other->ClearReceived();

    Program program = StartFixture();
    Control(fixture::kPortBox).SetText(std::to_string(server.Port()));
    Control(fixture::kTextBox).SetText("<Visitor> /LOGIN");
    Control(fixture::kSendButton).Click();
    EXPECT_TRUE(other->WaitForReceived(contains("Visitor"))) << server.Log();
    EXPECT_TRUE(server.WaitForLog("<Visitor>")) << server.Log();
}

TEST_F(DriverTest, ConnectsToNoPortThatIsClosed) {
    std::uint16_t closedPort = 0;
    {
        // The listener supplies a real port number, and the end of the block closes it again
        // before the connection is tried.
        LoopbackListener listener;
        closedPort = listener.Port();
    }
    EXPECT_FALSE(ConnectLoopback(closedPort));
}

TEST_F(DriverTest, WaitsForNoConnectionThatNeverComes) {
    LoopbackListener listener;
    EXPECT_FALSE(listener.Accept(100ms));
}

TEST_F(DriverTest, ReportsTheExitCodeOfAnEndedProgram) {
    Program closed = StartFixture();
    // No value means that the time ran out with the program still running, so it cannot be
    // confused with an exit code.
    EXPECT_EQ(closed.WaitForExit(100ms), std::nullopt);
    // A window closed this way lets the program end by itself with code 0, while the killed one
    // below reports 1.
    window.Post(WM_CLOSE);
    EXPECT_EQ(closed.WaitForExit(), DWORD{0});
    EXPECT_FALSE(closed.Running());

    Program killed = StartFixture();
    killed.Kill();
    EXPECT_EQ(killed.WaitForExit(), DWORD{1});
}

TEST_F(DriverTest, EndsProgramsStillRunningWhenATestEnds) {
    HANDLE process = nullptr;
    {
        Program program = StartFixture();
        // The duplicate stays usable after program is destroyed, whatever happens to its own
        // handle. SYNCHRONIZE is the only right that waiting needs.
        DuplicateHandle(GetCurrentProcess(), program.Handle(), GetCurrentProcess(), &process,
                        SYNCHRONIZE, FALSE, 0);
    }
    ASSERT_NE(process, nullptr);
    // With a timeout of 0 the process must have ended before the destructor returned, not some
    // time later.
    EXPECT_EQ(WaitForSingleObject(process, 0), WAIT_OBJECT_0);
    CloseHandle(process);
}

TEST(TestFolderTest, HoldsFilesAndIsRemovedAfterTheTest) {
    std::filesystem::path path;
    {
        TestFolder folder;
        path = folder.Path();
        EXPECT_TRUE(std::filesystem::is_directory(path));
        // The explicit length keeps all six characters; without it the string would stop at the
        // NUL after four. CR LF and NUL would show a text-mode or NUL-terminated transfer.
        folder.WriteFile("data.txt", std::string("a\r\nb\0c", 6));
        EXPECT_TRUE(folder.Exists("data.txt"));
        EXPECT_EQ(folder.ReadFile("data.txt"), std::string("a\r\nb\0c", 6));
        EXPECT_FALSE(folder.Exists("missing.txt"));
        EXPECT_THROW(folder.ReadFile("missing.txt"), std::runtime_error);

        const auto copy = folder.CopyProgram(fixture::kProgram);
        EXPECT_EQ(copy.parent_path(), path);
        EXPECT_EQ(std::filesystem::file_size(copy),
                  std::filesystem::file_size(BuildOutputFolder() / fixture::kProgram));
    }
    // The folder object went out of scope with the block, so its destructor has already removed
    // the files written above.
    EXPECT_FALSE(std::filesystem::exists(path));

    // Both exist at once in one process, so only the counter at the end of the name separates
    // them.
    TestFolder first;
    TestFolder second;
    EXPECT_NE(first.Path(), second.Path());
}

TEST(ProgramTest, RefusesAMissingProgram) {
    TestFolder folder;
    EXPECT_THROW(Program::Start(folder / "absent.exe"), std::runtime_error);
}

}  // namespace
}  // namespace quippet::driver
