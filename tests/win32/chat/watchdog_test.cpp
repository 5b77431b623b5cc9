// The logon watchdog, in real time: a connection that does not log in within 30
// seconds of "Connected!" is closed by the client, which tells the user why.
#include <gtest/gtest.h>

#include <chrono>

#include "chat/chat_client.h"
#include "driver/loopback.h"
#include "driver/message_box.h"

namespace quippet::chat_test {
namespace {

using namespace std::chrono_literals;

// Well beyond the watchdog's 30 seconds; a passing test waits only for the watchdog.
constexpr auto kWatchdogTimeout = 60s;

TEST(WatchdogTest, ClosesAConnectionThatDoesNotLogInAndSaysWhy) {
    driver::LoopbackListener listener;
    ChatClient ann;
    ASSERT_TRUE(ann.Connect(listener.Port(), "Ann")) << ann.ChatText();
    auto peer = listener.Accept();
    ASSERT_TRUE(peer);
    const std::size_t mark = ann.ChatMark();

    const driver::Window box = driver::WaitForMessageBox(ann.Id(), "quippet", kWatchdogTimeout);
    ASSERT_TRUE(box) << ann.ChatText();
    EXPECT_EQ(driver::MessageBoxText(box), "Auto Disconnected for\r\nfailure to LOGON");
    EXPECT_EQ(GetWindow(box.Handle(), GW_OWNER), ann.Main().Handle());
    EXPECT_EQ(ann.ChatText().substr(mark), "Disconnected from Server\r\n");
    EXPECT_TRUE(peer->WaitForClose());
    // Nothing at all went out on the connection.
    EXPECT_EQ(peer->Received(), "");
    EXPECT_EQ(ann[Control::ConnectButton].Text(), "1. Connect");
    EXPECT_FALSE(ann[Control::LoginButton].Enabled());
    for (const Control c : {Control::PortBox, Control::IdBox, Control::IpBox}) {
        EXPECT_TRUE(ann[c].Enabled()) << "control " << ControlId(c);
    }

    driver::AnswerMessageBox(box, IDOK);
    EXPECT_TRUE(driver::WaitUntil([&] { return !box; }));
    EXPECT_TRUE(ann[Control::ConnectButton].Enabled());
}

}  // namespace
}  // namespace quippet::chat_test
