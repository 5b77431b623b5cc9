// Away messages: one user's "BRB " goes through the server to everyone, lands in each
// client's away history and pops AwayWindow up where AwayListCheck is ticked.
#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <regex>
#include <string>

#include "chat/chat_client.h"
#include "chat/local_clock.h"
#include "driver/chat_server.h"
#include "driver/keyboard.h"
#include "driver/loopback.h"

namespace quippet::chat_test {
namespace {

bool IsReadOnly(const driver::Window& edit) {
    return (GetWindowLongPtrA(edit.Handle(), GWL_STYLE) & ES_READONLY) != 0;
}

TEST(AwayTest, ABrbFromOneClientReachesTheOthersAwayWindow) {
    driver::ChatServer server;
    ChatClient ann;
    ASSERT_TRUE(ann.MakeMultiInstance());
    ChatClient bob;
    ann[Control::AwayListCheck].Click();
    ASSERT_EQ(ann[Control::AwayListCheck].CheckState(), BST_CHECKED);
    ASSERT_TRUE(ann.Connect(server.Port(), "Ann")) << ann.ChatText();
    ASSERT_TRUE(ann.LogIn());
    ASSERT_TRUE(bob.Connect(server.Port(), "Bob")) << bob.ChatText();
    ASSERT_TRUE(bob.LogIn());
    // Cy, played by the test, sees the relayed line as the server sends it.
    auto cy = LogInAs(server.Port(), "Cy");
    ASSERT_TRUE(cy);
    for (const ChatClient* client : {&ann, &bob}) {
        ASSERT_TRUE(client->WaitForUsers({"Ann", "Bob", "Cy"}))
            << (*client)[Control::UsersPane].Text();
    }

    const driver::Window awayBox = bob[Control::AwayBox];
    bob[Control::AwayCycleButton].Click();
    EXPECT_EQ(awayBox.Text(), "Back");
    bob[Control::AwayCycleButton].Click();
    EXPECT_EQ(awayBox.Text(), "BRB ");
    EXPECT_TRUE(IsReadOnly(awayBox));

    ClockSpan sending;
    bob[Control::AwaySendButton].PostClick();
    // "[" + ID + "] " + the away line, which is the time, " <Bob> <<", the text, ">>".
    const std::regex relayed(R"(\[Bob\] ([^\r\n]+) <Bob> <<BRB >>$)");
    ASSERT_TRUE(cy->WaitForReceived([&](const std::string& received) {
        return std::regex_search(received, relayed);
    })) << cy->Received();
    sending.End();
    std::smatch match;
    const std::string received = cy->Received();
    ASSERT_TRUE(std::regex_search(received, match, relayed));
    EXPECT_TRUE(sending.HoldsTime(match[1].str()))
        << match[1] << " is not one of " << testing::PrintToString(sending.TimeTexts());
    const std::string entry = match[0].str() + "\r\n";

    const driver::Window annAway = ann[Control::AwayWindow];
    EXPECT_TRUE(driver::WaitUntil([&] { return annAway.Visible(); }));
    EXPECT_TRUE(ann.WaitForText(Control::AwayHistoryText, entry))
        << ann[Control::AwayHistoryText].Text();
    // The sender's own line comes back to him too, but his window stays hidden: his
    // AwayListCheck is not ticked.
    EXPECT_TRUE(bob.WaitForText(Control::AwayHistoryText, entry))
        << bob[Control::AwayHistoryText].Text();
    EXPECT_FALSE(bob[Control::AwayWindow].Visible());

    // "A/F" asks the server for its away list, which replaces the history: the entry
    // again, behind the list's header, which the client drops.
    ann[Control::AwayFlashButton].PostClick();
    EXPECT_TRUE(ann.WaitForText(Control::AwayHistoryText, match[0].str() + "\r\n\r\n"))
        << ann[Control::AwayHistoryText].Text();
    EXPECT_TRUE(annAway.Visible());
}

// The window of the control's thread that has the keyboard focus.
HWND FocusOf(const driver::Window& control) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(control.Handle(), nullptr), &info);
    return info.hwndFocus;
}

// An entry as clients send it, its time in the locale's format (colons and
// all), arrives while the user types: it stays in the status bar behind the
// clock, and AwayWindow shows without taking the keyboard.
TEST(AwayTest, TheAwayEntryStaysInTheStatusBarBehindTheClock) {
    driver::LoopbackListener listener;
    ChatClient ann;
    ann[Control::AwayListCheck].Click();
    ASSERT_TRUE(ann.Connect(listener.Port(), "Ann")) << ann.ChatText();
    auto peer = listener.Accept();
    ASSERT_TRUE(peer);
    ASSERT_TRUE(ann.LogIn());

    const driver::Window input = ann[Control::InputPane];
    ASSERT_TRUE(driver::FocusControl(input));
    const std::string block = "[Bob] 9:30:00 AM <Bob> <<BRB >> back soon";
    ClockSpan arrival;
    ASSERT_TRUE(peer->Send(block));
    EXPECT_TRUE(ann.WaitForText(Control::AwayHistoryText, block + "\r\n"))
        << ann[Control::AwayHistoryText].Text();
    EXPECT_TRUE(ann[Control::AwayWindow].Visible());
    EXPECT_EQ(GetForegroundWindow(), ann[Control::MainWindow].Handle());
    EXPECT_EQ(FocusOf(input), input.Handle()) << "the keyboard stays in InputPane";
    // From after the "]" to one character past the ">>".
    const std::string shown = "  |  9:30:00 AM <Bob> <<BRB >> ";
    ASSERT_TRUE(driver::WaitUntil([&] { return ann.Status().ends_with(shown); })) << ann.Status();
    const std::string status = ann.Status();
    arrival.End();
    const std::string clock = status.substr(0, status.size() - shown.size());
    EXPECT_TRUE(arrival.HoldsTime(clock))
        << clock << " is not one of " << testing::PrintToString(arrival.TimeTexts());
}

}  // namespace
}  // namespace quippet::chat_test
