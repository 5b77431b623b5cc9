// Lines that reach a client faster than it polls: each still shows on a line of its own.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "chat/chat_client.h"
#include "driver/chat_server.h"

namespace quippet::chat_test {
namespace {

using namespace std::chrono_literals;

TEST(Burst, ThreeLinesSentQuicklyShowAsThreeLines) {
    // Paced well above the client's 100 ms poll, so that a loaded machine's slower
    // polls still find each write in a receive of its own.
    driver::ChatServer server("--pacing 0.5");
    ChatClient ann;
    ASSERT_TRUE(ann.Connect(server.Port(), "Ann")) << ann.ChatText();
    ASSERT_TRUE(ann.LogIn());
    ASSERT_TRUE(ann.WaitForUsers({"Ann"})) << ann[Control::UsersPane].Text();

    auto bob = LogInAs(server.Port(), "Bob");
    ASSERT_TRUE(bob) << server.Log();
    ASSERT_TRUE(ann.WaitForUsers({"Ann", "Bob"})) << ann[Control::UsersPane].Text();
    const std::size_t mark = ann.ChatMark();
    // Far quicker than the client's poll; slow enough for the server to read each
    // line on its own.
    for (const char* line : {"<Bob> one", "<Bob> two", "<Bob> three"}) {
        ASSERT_TRUE(bob->Send(line));
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(ann.WaitForChat("<Bob> one\r\n<Bob> two\r\n<Bob> three\r\n", mark))
        << ann.ChatText();
}

}  // namespace
}  // namespace quippet::chat_test
