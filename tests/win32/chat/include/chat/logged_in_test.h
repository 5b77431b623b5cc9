// The fixture of the tests that type into InputPane: a client logged in to a chat
// server of its own, so that the pane is enabled.
#pragma once

#include <gtest/gtest.h>

#include "chat/chat_client.h"
#include "driver/chat_server.h"

namespace quippet::chat_test {

class LoggedInTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ann.Connect(server.Port(), "Ann")) << ann.ChatText();
        ASSERT_TRUE(ann.LogIn());
        ASSERT_TRUE(ann.WaitForUsers({"Ann"})) << ann[Control::UsersPane].Text();
    }

    Window Input() const { return ann[Control::InputPane]; }

    driver::ChatServer server;
    ChatClient ann;
};

}  // namespace quippet::chat_test
