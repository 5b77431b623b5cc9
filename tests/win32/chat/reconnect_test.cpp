// The reconnect after a drop, as the user sees it with a stand-in server that
// announces the login: the client connects again by itself and logs in on the new
// connection, ready to send what was typed before the drop; after the user's own
// Disconnect nothing comes back.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "chat/chat_client.h"
#include "driver/loopback.h"
#include "driver/wait.h"

namespace quippet::chat_test {
namespace {

using namespace std::chrono_literals;

// Ann logged in to a stand-in that announced her login as the server does.
class ReconnectTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ann.Connect(listener.Port(), "Ann")) << ann.ChatText();
        peer = listener.Accept();
        ASSERT_TRUE(peer);
        ASSERT_TRUE(ann.LogIn());
        ASSERT_TRUE(peer->WaitForExactly("<Ann> /LOGIN")) << peer->Received();
        ASSERT_TRUE(peer->Send("<Ann> just Logged In!"));
        // The client answers its own announcement with the users list request.
        ASSERT_TRUE(peer->WaitForExactly("<Ann> /LOGIN<Ann> /users")) << peer->Received();
    }

    driver::LoopbackListener listener;
    ChatClient ann;
    std::optional<driver::LoopbackConnection> peer;
};

// One story, so that the client starts and logs in once: the drop, the reconnect,
// the line typed before the drop sent on the new connection, then the user's
// Disconnect, after which no connection comes back.
TEST_F(ReconnectTest, ADropIsReconnectedAndTheUsersDisconnectIsNot) {
    ann.Type("half a line");
    std::size_t mark = ann.ChatMark();
    peer->Close();

    auto again = listener.Accept();
    ASSERT_TRUE(again) << ann.ChatText();
    EXPECT_TRUE(again->WaitForExactly("<Ann> /LOGIN")) << again->Received();
    ASSERT_TRUE(driver::WaitUntil([&] {
        return ann[Control::InputPane].Enabled() && ann[Control::SendButton].Enabled() &&
               ann[Control::AwayFlashButton].Enabled() && !ann[Control::LoginButton].Enabled();
    }));
    EXPECT_EQ(ann[Control::InputPane].Text(), "half a line");
    EXPECT_EQ(ann[Control::ConnectButton].Text(), "Disconnect");
    const std::string port = std::to_string(listener.Port());
    EXPECT_TRUE(
        ann.WaitForChat("Server Disconnected!\r\nAttempting to connect to 127.0.0.1\r\n"
                        "on Port " +
                            port + "\r\nConnect try # 1\r\nConnected!\r\n",
                        mark))
        << ann.ChatText().substr(mark);
    ASSERT_TRUE(again->Send("<Ann> just Logged In!"));
    ASSERT_TRUE(again->WaitForExactly("<Ann> /LOGIN<Ann> /users")) << again->Received();
    ASSERT_TRUE(ann.PressEnter());
    EXPECT_TRUE(again->WaitForExactly("<Ann> /LOGIN<Ann> /users<Ann> half a line"))
        << again->Received();

    mark = ann.ChatMark();
    ann[Control::ConnectButton].PostClick();
    ASSERT_TRUE(ann.WaitForChat("Disconnected from Server", mark));
    EXPECT_TRUE(again->WaitForClose());
    // Longer than the first wait of a reconnect, 2 s and a fifth more at most.
    EXPECT_FALSE(listener.Accept(3s)) << ann.ChatText().substr(mark);
}

}  // namespace
}  // namespace quippet::chat_test
