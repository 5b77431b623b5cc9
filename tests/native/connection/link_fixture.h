// The chat link under test on the virtual clock, over real loopback sockets:
// the events it reported, in order and timed, and the peer it talks to.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "connection/chat_link.h"
#include "connection/socket_network.h"
#include "loopback_peer.h"
#include "testing/loopback_notice_sockets.h"
#include "testing/virtual_scheduler.h"

namespace quippet::testing {

inline constexpr unsigned kPoll = 100;
inline constexpr unsigned kLogon = 30000;
inline constexpr unsigned kKeepAlive = 300000;

// Each event as "<virtual ms> <what>".
// The settings it gives the link are the test's to change; a resolved address
// goes into them, as the window shows it in IpBox.
class RecordingEvents : public LinkEvents {
public:
    explicit RecordingEvents(const VirtualScheduler& clock) : clock_(clock) {}

    std::vector<std::string> events;
    ConnectionSettings settings;
    std::optional<ReconnectWait> lastWait;

    void OnAddressResolved(const std::string& address) override {
        settings.server.address = address;
        Record("resolved " + address);
    }
    void OnAttempting(const std::string& address, const std::string& port) override {
        Record("attempting " + address + " " + port);
    }
    void OnConnectTry(int tryNumber) override { Record("try " + std::to_string(tryNumber)); }
    void OnConnected() override { Record("connected"); }
    void OnBlockReceived(const std::string& block, const BlockMeaning& meaning) override {
        Record("block [" + block + "] asks for " + std::to_string(meaning.userListRequests) +
               " lists");
    }
    void OnClosed(LinkEnd end) override {
        static constexpr const char* kEnds[] = {"by the user", "as failed", "as dropped"};
        Record(std::string("closed ") + kEnds[static_cast<int>(end)]);
    }
    void OnKeepAliveSent(bool sent) override {
        Record(sent ? "keep-alive" : "keep-alive not sent");
    }
    void OnLogonTimedOut() override { Record("logon timed out"); }
    void OnReconnectWaiting(const ReconnectWait& wait) override {
        lastWait = wait;
        Record("waiting " + std::to_string(wait.delayMs) + " for try " +
               std::to_string(wait.tryNumber));
    }
    void OnLoggedInAgain() override { Record("logged in again"); }
    void OnReconnectStopped(ReconnectStop why) override {
        static constexpr const char* kWhys[] = {"by the user", "as the settings changed",
                                                "after refusals", "after short links"};
        Record(std::string("reconnect stopped ") + kWhys[static_cast<int>(why)]);
    }
    ConnectionSettings SettingsNow() override { return settings; }

private:
    void Record(const std::string& what) {
        events.push_back(std::to_string(clock_.Now()) + " " + what);
    }
    const VirtualScheduler& clock_;
};

// Loopback sockets that can be told what the next look-ups answer, and that
// count their shutdowns.
class Sockets : public LoopbackNoticeSockets {
public:
    using LoopbackNoticeSockets::LoopbackNoticeSockets;

    int shutdowns = 0;
    std::deque<std::string> lookUpAnswers;  // none left: the system's answer

    std::string ResolveIPv4(const std::string& name) override {
        if (lookUpAnswers.empty()) {
            return LoopbackNoticeSockets::ResolveIPv4(name);
        }
        std::string answer = lookUpAnswers.front();
        lookUpAnswers.pop_front();
        return answer;
    }
    void Shutdown(SocketHandle s) override {
        ++shutdowns;
        LoopbackNoticeSockets::Shutdown(s);
    }
};

// The link under test, its clock, sockets and events, and the peer it talks to;
// public, so that a table of cases can drive them. The reconnect's jitter is
// `jitter`'s, in [0, 1): none at 0.5.
class ChatLinkTest : public ::testing::Test {
public:
    ChatLinkTest() { events.settings = {{"", "127.0.0.1", std::to_string(peer.Port())}, "Ann"}; }

    // Starts an attempt on the peer and runs it to its end.
    void ConnectToPeer() {
        link.Connect(events.settings.server);
        RunUntilAttemptEnds();
        ASSERT_TRUE(peer.Accept());
    }
    void RunUntilAttemptEnds() {
        ASSERT_TRUE(
            clock.RunUntil([&] { return link.State() != LinkState::Connecting; }, 10000, 50));
    }
    bool RunUntilEvent(const std::string& what, unsigned stepMs = 10) {
        return clock.RunUntil(
            [&] { return !events.events.empty() && events.events.back().ends_with(what); }, 5000,
            stepMs);
    }
    std::vector<std::string> TakeEvents() { return std::exchange(events.events, {}); }
    std::string Received() {
        const std::string& all = peer.Received();
        std::string fresh = all.substr(seen_);
        seen_ = all.size();
        return fresh;
    }

    VirtualScheduler clock;
    Sockets sockets{clock};
    SocketNetwork network{clock, sockets};
    RecordingEvents events{clock};
    LoopbackPeer peer;
    double jitter = 0.5;
    ChatLink link{clock, network, events, [this] { return jitter; }};

private:
    std::size_t seen_ = 0;
};

}  // namespace quippet::testing
