// A started client on the test front end.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "loopback_peer.h"
#include "testing/test_front_end.h"
#include "window/client.h"

namespace quippet::testing {

class ClientTest : public ::testing::Test {
protected:
    void SetUp() override { client.StartUp(); }

    // Clicks ConnectButton and runs the clock (and a little real time, for
    // loopback) until the attempt has ended either way.
    void ClickConnect() {
        fe.Click(Control::ConnectButton);
        ASSERT_TRUE(fe.RunUntil([&] { return fe.IsEnabled(Control::ConnectButton); }, 10000, 50))
            << "the attempt never ended";
    }

    std::string Pane(Control c) { return fe.Text(c); }
    std::string Status() { return fe.Text(Control::StatusBar); }

    TestFrontEnd fe;
    Client client{fe};
};

// A started client connected to a loopback peer, with ChatPane emptied.
class ConnectedTest : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        fe.SetText(Control::PortBox, std::to_string(peer.Port()));
        ClickConnect();
        ASSERT_TRUE(peer.Accept());
        fe.SetText(Control::ChatPane, "");
    }

    // The bytes the peer received since the last call.
    std::string Sent() {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const std::string& all = peer.Received();
        std::string fresh = all.substr(seen_);
        seen_ = all.size();
        return fresh;
    }

    void Type(const std::string& text) { fe.SetText(Control::InputPane, text); }
    // SendButton stays disabled this long after a send.
    void WaitOutTheSend() { fe.RunFor(500); }

    LoopbackPeer peer;

private:
    std::size_t seen_ = 0;
};

}  // namespace quippet::testing
