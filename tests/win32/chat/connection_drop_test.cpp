// The server ending the connection: the client notices it on its next poll, says so in
// ChatPane and goes back to "1. Connect", ready to connect again (here with
// AutoReconnect = 0 for a link the server had logged in: reconnect_test.cpp has the
// reconnect).
#include <gtest/gtest.h>

#include <optional>

#include "chat/chat_client.h"
#include "driver/chat_server.h"
#include "driver/loopback.h"
#include "driver/wait.h"

namespace quippet::chat_test {
namespace {

// What a client that was connected (and logged in, when `loggedIn`) shows once the far
// end has closed: the empty block of the closed connection, then the notice.
void ExpectDropped(const ChatClient& client, std::size_t mark, bool loggedIn) {
    ASSERT_TRUE(client.WaitForChat("Server Disconnected!", mark)) << client.ChatText();
    // The notice is written while the drop is handled: the controls follow right after,
    // one by one, so wait for the last of them before reading any.
    driver::WaitUntil([&] {
        return !client[Control::InputPane].Enabled() && client[Control::UsersPane].Text().empty() &&
               client[Control::ConnectButton].Text() == "1. Connect" &&
               client[Control::UpgradeButton].Enabled() && client[Control::FqdnBox].Enabled() &&
               client[Control::LoginButton].Enabled() == !loggedIn &&
               client[Control::AwaySendButton].Enabled() == loggedIn;
    });
    EXPECT_EQ(client.ChatText().substr(mark), "\r\nServer Disconnected!\r\n");
    EXPECT_EQ(client[Control::ConnectButton].Text(), "1. Connect");
    EXPECT_TRUE(client[Control::ConnectButton].Enabled());
    for (const Control c : {Control::InputPane, Control::PollingButton, Control::SendButton,
                            Control::AwayFlashButton}) {
        EXPECT_FALSE(client[c].Enabled()) << "control " << ControlId(c);
    }
    // As after the user's own disconnect, the connection settings are offered again.
    for (const Control c : {Control::UpgradeButton, Control::PortBox, Control::IdBox,
                            Control::IpBox, Control::FqdnBox}) {
        EXPECT_TRUE(client[c].Enabled()) << "control " << ControlId(c);
    }
    EXPECT_EQ(client[Control::UsersPane].Text(), "");
    EXPECT_EQ(client[Control::LoginButton].Enabled(), !loggedIn);
    EXPECT_EQ(client[Control::AwaySendButton].Enabled(), loggedIn);
}

TEST(ConnectionDropTest, TheServerEndingIsShownAsServerDisconnected) {
    driver::ChatServer server;
    ChatClient ann(std::nullopt, "AutoReconnect = 0\r\n");
    ASSERT_TRUE(ann.Connect(server.Port(), "Ann")) << ann.ChatText();
    ASSERT_TRUE(ann.LogIn());
    ASSERT_TRUE(ann.WaitForUsers({"Ann"})) << ann[Control::UsersPane].Text();

    const std::size_t mark = ann.ChatMark();
    server.Process().Kill();
    ExpectDropped(ann, mark, true);
}

class PeerClosesTest : public testing::TestWithParam<bool> {};

TEST_P(PeerClosesTest, TheDropIsShownAndTheClientConnectsAgain) {
    const bool loggedIn = GetParam();
    driver::LoopbackListener listener;
    ChatClient ann;
    ASSERT_TRUE(ann.Connect(listener.Port(), "Ann")) << ann.ChatText();
    auto peer = listener.Accept();
    ASSERT_TRUE(peer);
    if (loggedIn) {
        ASSERT_TRUE(ann.LogIn());
        ASSERT_TRUE(peer->WaitForExactly("<Ann> /LOGIN")) << peer->Received();
    }

    std::size_t mark = ann.ChatMark();
    peer->Close();
    ExpectDropped(ann, mark, loggedIn);
    if (!loggedIn) {
        // LOGIN is still there to click; its line finds no connection, and it
        // opens nothing a user could type into before the next login.
        mark = ann.ChatMark();
        ann[Control::LoginButton].PostClick();
        EXPECT_TRUE(ann.WaitForChat("Server not Connected\r\n", mark)) << ann.ChatText();
        for (const Control c : {Control::InputPane, Control::PollingButton, Control::SendButton,
                                Control::AwayFlashButton, Control::AwaySendButton}) {
            EXPECT_FALSE(ann[c].Enabled()) << "control " << ControlId(c);
        }
    }

    ASSERT_TRUE(ann.ClickConnect()) << ann.ChatText();
    auto again = listener.Accept();
    ASSERT_TRUE(again);
    ASSERT_TRUE(ann.LogIn());
    EXPECT_TRUE(again->WaitForExactly("<Ann> /LOGIN")) << again->Received();
}

INSTANTIATE_TEST_SUITE_P(ConnectionDrop, PeerClosesTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "AfterTheLogin" : "BeforeTheLogin";
                         });

}  // namespace
}  // namespace quippet::chat_test
