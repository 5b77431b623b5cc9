// The conversation pane under long use, with a real rich-edit control: it keeps its
// newest whole lines within the bound set in quippet.cfg, whether the text comes from
// a large chat log or from the connection.
#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>

#include "chat/chat_client.h"
#include "driver/loopback.h"
#include "driver/wait.h"

namespace quippet::chat_test {
namespace {

constexpr std::size_t kBound = 20000;

// The pane counts a line break as one character; its window text as CR LF.
std::size_t PaneCharacters(const std::string& text) {
    std::size_t breaks = 0;
    for (std::size_t at = text.find("\r\n"); at != text.npos; at = text.find("\r\n", at + 2)) {
        ++breaks;
    }
    return text.size() - breaks;
}

// Line `number` of a text: every line has the same length, so a cut one shows.
std::string NumberedLine(const std::string& what, int number) {
    std::string line = what + " " + std::to_string(100000 + number) + " ";
    return line + std::string(60 - line.size(), 'x');
}

bool IsWholeLine(const std::string& line, const std::string& what) {
    return line.empty() || (line.starts_with(what + " ") && line.size() == 60);
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find("\r\n")); }

TEST(PaneBoundTest, ChatPaneKeepsItsNewestWholeLinesWithinTheBound) {
    ChatClient ann;
    ann.Folder().WriteFile("quippet.cfg", "ChatPaneLimit = " + std::to_string(kBound) + "\r\n");
    std::string log;
    for (int i = 1; i <= 2000; ++i) {
        log += NumberedLine("logged", i) + "\r\n";
    }
    ann.Folder().WriteFile(kChatLogFile, log);
    ASSERT_TRUE(ann.PressHotKey('K'));
    ASSERT_EQ(ann.Process().WaitForExit(), DWORD{0});
    ann.Restart();

    // A log five times the bound: a notice, then its newest lines, after the
    // conversation (the greeting), which loses no line for it.
    const std::string greeting = ann.ChatText();
    ASSERT_TRUE(ann.PressHotKey('J'));
    ASSERT_TRUE(ann.WaitForChat(NumberedLine("logged", 2000))) << ann.ChatText().size();
    std::string shown = ann.ChatText();
    const std::size_t notice = shown.find("[QUIPPETLOG.TXT holds ");
    ASSERT_EQ(notice, greeting.size()) << FirstLine(shown);
    EXPECT_EQ(shown.substr(0, notice), greeting);
    EXPECT_LE(PaneCharacters(shown.substr(notice)), kBound);
    const std::size_t logShown = shown.find("\r\n", notice) + 2;
    EXPECT_EQ(log.substr(log.size() - (shown.size() - logShown)), shown.substr(logShown));

    // Blocks from the connection push the oldest lines out.
    // (Positions in the pane move as it drops lines, so no wait here starts at a mark.)
    driver::LoopbackListener listener;
    ann[Control::IpBox].SetText("127.0.0.1");
    ann[Control::PortBox].SetText(std::to_string(listener.Port()));
    ann[Control::ConnectButton].PostClick();
    std::optional<driver::LoopbackConnection> peer = listener.Accept();
    ASSERT_TRUE(peer);
    ASSERT_TRUE(driver::WaitUntil([&] { return ann.ChatText().ends_with("Connected!\r\n"); }));
    int sent = 0;
    for (int block = 0; block < 8; ++block) {
        std::string text;
        for (int i = 0; i < 100; ++i) {
            text += NumberedLine("received", ++sent) + "\r\n";
        }
        ASSERT_TRUE(peer->Send(text));
        ASSERT_TRUE(ann.WaitForChat(NumberedLine("received", sent))) << "block " << block;
    }
    shown = ann.ChatText();
    EXPECT_LE(PaneCharacters(shown), kBound);
    EXPECT_GT(PaneCharacters(shown), kBound - 200) << "as much as fits is kept";
    EXPECT_TRUE(IsWholeLine(FirstLine(shown), "received")) << FirstLine(shown);
    EXPECT_TRUE(shown.ends_with(NumberedLine("received", sent) + "\r\n\r\n"));
}

// Another server may send NUL bytes: a drop that cuts into lines holding them drops
// whole lines only, and the newest lines stay. (Another process reads the pane's text
// only up to its first NUL, so this test watches the pane's length.)
TEST(PaneBoundTest, ADropIntoLinesHoldingNulBytesKeepsTheNewestLines) {
    constexpr std::size_t kSmallBound = 10000;
    ChatClient ann;
    ann.Folder().WriteFile("quippet.cfg",
                           "ChatPaneLimit = " + std::to_string(kSmallBound) + "\r\n");
    ann.Restart();
    driver::LoopbackListener listener;
    ASSERT_TRUE(ann.Connect(listener.Port(), "Ann"));
    std::optional<driver::LoopbackConnection> peer = listener.Accept();
    ASSERT_TRUE(peer);
    const driver::Window pane = ann[Control::ChatPane];
    const auto length = [&] { return static_cast<std::size_t>(pane.Send(WM_GETTEXTLENGTH)); };
    // Each block is shown, and dropped from, in one go: a new length is the block's.
    const auto show = [&](const std::string& block) {
        const std::size_t before = length();
        return peer->Send(block) && driver::WaitUntil([&] { return length() != before; });
    };

    // The NUL just before each line end: wherever a drop cuts into these lines, a NUL
    // comes before the next line end.
    std::string nuls;
    for (int i = 0; i < 200; ++i) {
        nuls +=
            "line " + std::to_string(100 + i) + " ending in a NUL" + std::string(1, '\0') + "\r\n";
    }
    ASSERT_TRUE(show(nuls));
    int sent = 0;
    for (int block = 0; block < 2; ++block) {
        std::string text;
        for (int i = 0; i < 50; ++i) {
            text += NumberedLine("received", ++sent) + "\r\n";
        }
        ASSERT_TRUE(show(text)) << "block " << block;
    }
    EXPECT_GT(length(), kSmallBound - 500) << "the drop cut into the NUL lines, and only there";
}

}  // namespace
}  // namespace quippet::chat_test
