// Reading while the chat goes on, in the real client with real keys: a line that
// arrives leaves the user's selection, view and focus where they were, and keys typed
// into another program stay there; Ctrl+J costs the conversation no line; a resize keeps
// the newest line in view.
#include <gtest/gtest.h>

#include <windows.h>

#include <richedit.h>

#include <optional>
#include <string>

#include "chat/chat_client.h"
#include "driver/chat_server.h"
#include "driver/keyboard.h"
#include "driver/program.h"
#include "driver/remote_memory.h"
#include "driver/wait.h"
#include "user_input.h"

namespace quippet::chat_test {
namespace {

using driver::WaitUntil;

// The window of the control's thread that has the keyboard focus.
HWND FocusOf(const Window& control) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(control.Handle(), nullptr), &info);
    return info.hwndFocus;
}

LRESULT FirstVisibleLine(const Window& pane) { return pane.Send(EM_GETFIRSTVISIBLELINE); }

// Ann logged in, and Bob, a user the test plays, whose lines reach her.
class ReadingTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ann.Connect(server.Port(), "Ann")) << ann.ChatText();
        ASSERT_TRUE(ann.LogIn());
        bob = LogInAs(server.Port(), "Bob");
        ASSERT_TRUE(bob) << server.Log();
        ASSERT_TRUE(ann.WaitForUsers({"Ann", "Bob"}));
    }

    // Bob says `text`, and Ann's pane shows it.
    void BobSays(const std::string& text) {
        const std::size_t mark = ann.ChatMark();
        ASSERT_TRUE(bob->Send("<Bob> " + text));
        ASSERT_TRUE(ann.WaitForChat("<Bob> " + text + "\r\n", mark)) << ann.ChatText();
    }
    // More lines than the pane shows.
    void FillThePane() {
        std::string lines = "line 1";
        for (int i = 2; i <= 80; ++i) {
            lines += "\r\nline " + std::to_string(i);
        }
        BobSays(lines);
    }
    // The first line the pane shows when scrolled to its end; leaves it there.
    LRESULT FirstLineAtTheEnd() const {
        Pane().Send(WM_VSCROLL, SB_BOTTOM);
        return FirstVisibleLine(Pane());
    }
    Window Pane() const { return ann[Control::ChatPane]; }

    driver::ChatServer server;
    ChatClient ann;
    std::optional<driver::LoopbackConnection> bob;
};

TEST_F(ReadingTest, ALineArrivingLeavesTheSelectionAndTheFocusInChatPane) {
    ASSERT_TRUE(driver::FocusControl(Pane()));
    Pane().Select(2, 12);
    BobSays("while you select");
    EXPECT_EQ(Pane().Selection(), (std::pair<int, int>{2, 12}));
    EXPECT_EQ(FocusOf(Pane()), Pane().Handle());
}

TEST_F(ReadingTest, ALineArrivingLeavesAViewScrolledBackWhereItIs) {
    FillThePane();
    Pane().Send(WM_VSCROLL, SB_TOP);
    ASSERT_EQ(FirstVisibleLine(Pane()), 0);
    BobSays("while you read back");
    EXPECT_EQ(FirstVisibleLine(Pane()), 0) << "not thrown to the bottom";

    // A view at the end follows what arrives.
    const LRESULT atTheEnd = FirstLineAtTheEnd();
    BobSays("one\r\ntwo\r\nthree");
    EXPECT_EQ(FirstVisibleLine(Pane()), FirstLineAtTheEnd());
    EXPECT_GT(FirstVisibleLine(Pane()), atTheEnd);
}

// Read back from the middle of the conversation, with the wheel or the scroll bar,
// which move no caret: the caret is still at the end, or where the user put it.
TEST_F(ReadingTest, ALineArrivingLeavesAViewScrolledToTheMiddleOnItsLines) {
    FillThePane();
    for (const bool caretAtEnd : {true, false}) {
        SCOPED_TRACE(caretAtEnd ? "caret at the end" : "caret in the third line");
        if (!caretAtEnd) {
            Pane().Select(20, 20);
        }
        Pane().Send(WM_VSCROLL, SB_TOP);
        for (int i = 0; i < 28; ++i) {
            Pane().Send(WM_VSCROLL, SB_LINEDOWN);
        }
        const LRESULT reading = FirstVisibleLine(Pane());
        ASSERT_GT(reading, 20);
        const std::pair<int, int> selection = Pane().Selection();
        BobSays("while you read the middle");
        EXPECT_EQ(FirstVisibleLine(Pane()), reading) << "neither thrown to the top nor the end";
        if (!caretAtEnd) {
            EXPECT_EQ(Pane().Selection(), selection);
        }
    }
}

TEST_F(ReadingTest, ALineArrivingLeavesTheFocusInAwayBox) {
    const Window away = ann[Control::AwayBox];
    ASSERT_TRUE(driver::FocusControl(away));
    BobSays("while you type an away text");
    EXPECT_EQ(FocusOf(away), away.Handle());
}

TEST_F(ReadingTest, KeysTypedInAnotherProgramStayThereWhenALineArrives) {
    driver::Program notepad = driver::Program::StartCommandLine("notepad.exe", {});
    std::optional<Window> edit;
    ASSERT_TRUE(WaitUntil([&] {
        for (const Window& top : driver::TopLevelWindows(notepad.Id())) {
            if (const HWND child = FindWindowExA(top.Handle(), nullptr, "Edit", nullptr)) {
                edit = Window(child);
            }
        }
        return edit.has_value();
    }));
    ASSERT_TRUE(driver::TypeKeys(*edit, {'A'}));
    ASSERT_TRUE(WaitUntil([&] { return edit->Text() == "a"; }));
    BobSays("while you work elsewhere");
    // Typed where the keyboard is now, without giving anyone the focus.
    ASSERT_TRUE(keys_test::TypeKey('B'));
    EXPECT_TRUE(WaitUntil([&] { return edit->Text() == "ab"; })) << edit->Text();
    EXPECT_EQ(ann[Control::InputPane].Text(), "");
}

TEST_F(ReadingTest, AResizeKeepsTheNewestLineInView) {
    FillThePane();
    ASSERT_EQ(FirstVisibleLine(Pane()), FirstLineAtTheEnd());
    for (const int height : {700, 600}) {
        const LRESULT before = FirstVisibleLine(Pane());
        const Rect place = ann.Main().Place();
        SetWindowPos(ann.Main().Handle(), nullptr, 0, 0, place.width, height,
                     SWP_NOMOVE | SWP_NOZORDER);
        ASSERT_TRUE(WaitUntil([&] { return ann.Main().Place().height == height; }));
        // The pane goes to its end once the move's own messages are handled: at
        // another height that is another first line.
        EXPECT_TRUE(WaitUntil([&] { return FirstVisibleLine(Pane()) != before; }))
            << "height " << height;
        const LRESULT shown = FirstVisibleLine(Pane());
        EXPECT_EQ(shown, FirstLineAtTheEnd()) << "height " << height;
    }
}

// The colour of the character at pane position `at` (a line break counts one),
// read through memory in the client.
COLORREF ColourAt(const Window& pane, int at) {
    pane.Select(at, at + 1);
    const driver::RemoteMemory memory(pane.ProcessId(), sizeof(CHARFORMATA));
    CHARFORMATA format{};
    format.cbSize = sizeof format;
    format.dwMask = CFM_COLOR;
    memory.Write(0, &format, sizeof format);
    pane.Send(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(memory.Address()));
    memory.Read(0, &format, sizeof format);
    return format.crTextColor;
}

// Where `text` starts in the pane: its window text shows a line break as CR LF.
int PanePosition(const std::string& chat, std::string_view text) {
    const std::size_t at = chat.rfind(text);
    int breaks = 0;
    for (std::size_t crlf = chat.find("\r\n"); crlf < at; crlf = chat.find("\r\n", crlf + 2)) {
        ++breaks;
    }
    return static_cast<int>(at) - breaks;
}

TEST_F(ReadingTest, ALineThatNamesTheUserStandsOutInItsColour) {
    BobSays("hello all");
    BobSays("Ann, are you there?");
    const std::string chat = ann.ChatText();
    const COLORREF ordinary = ColourAt(Pane(), PanePosition(chat, "<Bob> hello all") + 8);
    const COLORREF mention = ColourAt(Pane(), PanePosition(chat, "<Bob> Ann, are") + 8);
    EXPECT_EQ(mention, RGB(0, 0, 160));
    EXPECT_NE(ordinary, mention);
    EXPECT_EQ(ordinary, RGB(128, 0, 0)) << "the conversation's colour";
}

// A conversation in a pane bound to 10 000 characters, and a log three times as large.
class ChatLogBesideTheChatTest : public ReadingTest {
protected:
    void SetUp() override {
        ann.Folder().WriteFile("quippet.cfg", "ChatPaneLimit = 10000\r\n");
        std::string log;
        while (log.size() < 30000) {
            log += "12/25/2026 10:00:00 <Old> a line of an older chat\r\n\r\n";
        }
        ann.Folder().WriteFile(kChatLogFile, log);
        ASSERT_TRUE(ann.PressHotKey('K'));
        ASSERT_EQ(ann.Process().WaitForExit(), DWORD{0});
        ann.Restart();
        ReadingTest::SetUp();
        for (int i = 0; i < 20; ++i) {
            BobSays("conversation line " + std::to_string(i) + " " + std::string(200, 'c'));
        }
    }
};

TEST_F(ChatLogBesideTheChatTest, CtrlJKeepsEveryConversationLineAndUndoTakesTheLogBack) {
    const std::string conversation = ann.ChatText();
    ASSERT_TRUE(ann.PressHotKey('J'));
    ASSERT_TRUE(ann.WaitForChat("[QUIPPETLOG.TXT holds "));
    EXPECT_TRUE(ann.ChatText().starts_with(conversation)) << "no conversation line dropped";
    ASSERT_TRUE(driver::SendChord(Pane(), {VK_CONTROL, 'Z'}));
    EXPECT_TRUE(WaitUntil([&] { return ann.ChatText() == conversation; }))
        << ann.ChatText().substr(0, 200);
}

}  // namespace
}  // namespace quippet::chat_test
