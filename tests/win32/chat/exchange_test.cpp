// The chat itself: two real clients talking through the reference chat server, and one
// client against a loopback peer that shows the exact bytes it puts on the wire.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "chat/chat_client.h"
#include "driver/chat_server.h"
#include "driver/client.h"
#include "driver/loopback.h"

namespace quippet::chat_test {
namespace {

// Ann and Bob logged in to one server; Ann went multi-instance so that Bob could start.
class TwoClientsTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ann.MakeMultiInstance());
        bob.emplace();
        ASSERT_TRUE(ann.Connect(server.Port(), "Ann")) << ann.ChatText();
        ASSERT_TRUE(ann.LogIn());
        // The list Ann asks for on her own arrival; she says nothing before it came,
        // so that no line of hers travels together with that request.
        ASSERT_TRUE(ann.WaitForUsers({"Ann"})) << ann[Control::UsersPane].Text();
        ASSERT_TRUE(bob->Connect(server.Port(), "Bob")) << bob->ChatText();
        ASSERT_TRUE(bob->LogIn());
    }

    driver::ChatServer server;
    ChatClient ann;
    std::optional<ChatClient> bob;
};

TEST_F(TwoClientsTest, EveryArrivalAndDepartureRefillsEveryonesUsersList) {
    EXPECT_TRUE(bob->WaitForUsers({"Ann", "Bob"})) << (*bob)[Control::UsersPane].Text();
    EXPECT_TRUE(ann.WaitForUsers({"Ann", "Bob"})) << ann[Control::UsersPane].Text();
    EXPECT_TRUE(ann.WaitForChat("<Bob> just Logged In!"));

    auto cy = LogInAs(server.Port(), "Cy");
    ASSERT_TRUE(cy) << server.Log();
    for (const ChatClient* client : {&ann, &*bob}) {
        EXPECT_TRUE(client->WaitForUsers({"Ann", "Bob", "Cy"}))
            << (*client)[Control::UsersPane].Text();
    }

    cy->Close();
    for (const ChatClient* client : {&ann, &*bob}) {
        EXPECT_TRUE(client->WaitForChat("[Cy] Left the Server!")) << client->ChatText();
        EXPECT_TRUE(client->WaitForUsers({"Ann", "Bob"})) << (*client)[Control::UsersPane].Text();
    }
}

TEST_F(TwoClientsTest, LinesGoBothWaysAndComeBackToTheirSender) {
    ASSERT_TRUE(ann.WaitForUsers({"Ann", "Bob"}));
    ASSERT_TRUE(bob->WaitForUsers({"Ann", "Bob"}));
    const std::size_t annMark = ann.ChatMark();
    const std::size_t bobMark = bob->ChatMark();

    ASSERT_TRUE(ann.Say("hello Bob"));
    for (const ChatClient* client : {&ann, &*bob}) {
        EXPECT_TRUE(client->WaitForChat("<Ann> hello Bob\r\n", client == &ann ? annMark : bobMark))
            << client->ChatText();
    }
    ASSERT_TRUE(bob->Say("hi Ann"));
    for (const ChatClient* client : {&ann, &*bob}) {
        EXPECT_TRUE(client->WaitForChat("<Ann> hello Bob\r\n<Bob> hi Ann\r\n",
                                        client == &ann ? annMark : bobMark))
            << client->ChatText();
    }
}

// One client against a stand-in server that records every byte.
class WireTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ann.Connect(listener.Port(), "Ann")) << ann.ChatText();
        peer = listener.Accept();
        ASSERT_TRUE(peer);
    }

    driver::LoopbackListener listener;
    ChatClient ann;
    std::optional<driver::LoopbackConnection> peer;
};

TEST_F(WireTest, SendsTheLoginAndEachLineAsOneUnframedText) {
    // The first bytes of the connection: nothing went out before the login.
    ASSERT_TRUE(ann.LogIn());
    EXPECT_TRUE(peer->WaitForExactly("<Ann> /LOGIN")) << peer->Received();

    struct Line {
        std::string what;
        std::function<bool()> send;
        std::string wire;
    };
    const Line lines[] = {
        {"a line sent with Enter", [&] { return ann.Say("hello"); }, "<Ann> hello"},
        // Enter leaves no line break in the pane for the next line.
        {"a line typed after Enter",
         [&] {
             ann.Type("world");
             return ann.PressEnter();
         },
         "<Ann> world"},
        {"a line sent with the button",
         [&] {
             ann[Control::InputPane].SetText("by button");
             return ann.ClickSend();
         },
         "<Ann> by button"},
        {"two empty lines become one line break",
         [&] {
             ann[Control::InputPane].SetText("one\r\n\r\n\r\ntwo\r\n\r\nthree");
             return ann.ClickSend();
         },
         "<Ann> one\r\ntwo\r\n\r\nthree"},
    };
    for (const Line& line : lines) {
        SCOPED_TRACE(line.what);
        peer->ClearReceived();
        ASSERT_TRUE(line.send());
        EXPECT_TRUE(peer->WaitForExactly(line.wire)) << peer->Received();
    }

    // Another user's arrival makes the client ask for the user list by itself.
    peer->ClearReceived();
    const std::size_t mark = ann.ChatMark();
    ASSERT_TRUE(peer->Send("<Bob> just Logged In!"));
    EXPECT_TRUE(peer->WaitForExactly("<Ann> /users")) << peer->Received();
    EXPECT_TRUE(ann.WaitForChat("<Bob> just Logged In!\r\n", mark));
    // The client shows a line of its own only when the server sends it back.
    EXPECT_EQ(ann.ChatText().find("<Ann>"), std::string::npos) << ann.ChatText();
}

TEST_F(WireTest, ASuspendedDisplayHoldsTheBlocksButStillReactsToThem) {
    ASSERT_TRUE(ann.LogIn());
    ASSERT_TRUE(peer->WaitForExactly("<Ann> /LOGIN")) << peer->Received();
    const driver::Window polling = ann[Control::PollingButton];
    polling.Click();
    EXPECT_EQ(polling.Text(), "Polling Suspended");
    EXPECT_TRUE(ann.WaitForStatus("Incoming Chat are Suspended")) << ann.Status();

    peer->ClearReceived();
    const std::size_t mark = ann.ChatMark();
    ASSERT_TRUE(peer->Send("<Bob> just Logged In!"));
    // The block was taken in: the client answered it.
    EXPECT_TRUE(peer->WaitForExactly("<Ann> /users")) << peer->Received();
    EXPECT_EQ(ann.ChatText().substr(mark), "");

    polling.Click();
    EXPECT_EQ(polling.Text(), "Polling Active");
    EXPECT_EQ(ann.ChatText().substr(mark), "<Bob> just Logged In!\r\n\r\n");
    EXPECT_TRUE(ann.WaitForStatus("Incoming Chat are Resumed")) << ann.Status();
}

// Logged in and idle, the client waits for the socket's notices: its only timers are the
// status clock's once a second and the five-minute keep-alive.
TEST_F(WireTest, LoggedInAndIdleTheClientArmsOnlyTheClockAndTheKeepAlive) {
    ASSERT_TRUE(ann.LogIn());
    ASSERT_TRUE(peer->WaitForExactly("<Ann> /LOGIN")) << peer->Received();
    const std::vector<unsigned> idle{1000, 300000};
    const auto armed = [&] {
        std::vector<unsigned> intervals = driver::ArmedTimers(ann.Id());
        std::sort(intervals.begin(), intervals.end());
        return intervals;
    };
    // SendButton's half second after the login is over first.
    EXPECT_TRUE(driver::WaitUntil([&] { return armed() == idle; }))
        << testing::PrintToString(armed());
    ASSERT_TRUE(peer->Send("<Bob> hello"));
    ASSERT_TRUE(ann.WaitForChat("<Bob> hello\r\n"));
    EXPECT_TRUE(driver::WaitUntil([&] { return armed() == idle; }))
        << "nothing ticks on after a line: " << testing::PrintToString(armed());
}

// A text the server wrote at once but the network split still comes as one block, and so
// as one line.
TEST_F(WireTest, ATextSplitIntoTwoWritesArrivesAsOneBlock) {
    ASSERT_TRUE(ann.LogIn());
    ASSERT_TRUE(peer->WaitForExactly("<Ann> /LOGIN")) << peer->Received();
    const std::size_t mark = ann.ChatMark();
    ASSERT_TRUE(peer->Send("<Bob> the first half"));
    Sleep(2);
    ASSERT_TRUE(peer->Send(" and the second half"));
    EXPECT_TRUE(ann.WaitForChat("<Bob> the first half and the second half\r\n", mark))
        << ann.ChatText().substr(mark);
}

}  // namespace
}  // namespace quippet::chat_test
