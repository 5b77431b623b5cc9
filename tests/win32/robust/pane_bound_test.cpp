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

    // A log five times the bound: a notice, then its newest lines.
    ASSERT_TRUE(ann.PressHotKey('J'));
    ASSERT_TRUE(ann.WaitForChat(NumberedLine("logged", 2000))) << ann.ChatText().size();
    std::string shown = ann.ChatText();
    EXPECT_LE(PaneCharacters(shown), kBound);
    const std::size_t notice = shown.find("[QUIPPETLOG.TXT holds ");
    ASSERT_NE(notice, shown.npos) << FirstLine(shown);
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

}  // namespace
}  // namespace quippet::chat_test
