/*
 * One background thread accepts a client, opens the matching server connection and shuttles bytes
 * until an end closes, so connections are served one after another. What passed is appended to two
 * strings that are not cleared between connections; the mutex lets the test's thread copy them
 * meanwhile.
 */
#include "relay.h"

#include <chrono>

namespace quippet::chat_test {

namespace {

// How long each end is listened to before the other's turn.
constexpr std::chrono::milliseconds kTurn{20};

}  // namespace

// The thread starts last because thread_ is the last member declared: Run uses the listener, flag,
// mutex and strings at once.
Relay::Relay(std::uint16_t serverPort) : serverPort_(serverPort), thread_([this] { Run(); }) {}

Relay::~Relay() {
    // The flag must be set before the join, since Run returns only once it sees it.
    stopping_ = true;
    thread_.join();
}

std::string Relay::ToServer() const {
    std::lock_guard lock(mutex_);
    return toServer_;
}

std::string Relay::ToClient() const {
    std::lock_guard lock(mutex_);
    return toClient_;
}

void Relay::Run() {
    while (!stopping_) {
        // The timeout bounds how long a stop goes unnoticed while no client comes.
        auto client = listener_.Accept(std::chrono::milliseconds(100));
        if (!client) {
            continue;
        }
        if (auto server = driver::ConnectLoopback(serverPort_)) {
            Pass(*client, *server);
        }
    }
}

void Relay::Pass(driver::LoopbackConnection& client, driver::LoopbackConnection& server) {
    struct Way {
        driver::LoopbackConnection& from;
        driver::LoopbackConnection& to;
        std::string& kept;
        std::size_t passed = 0;
    };
    Way ways[] = {{client, server, toServer_}, {server, client, toClient_}};
    while (!stopping_) {
        for (Way& way : ways) {
            way.from.WaitForReceived(
                [&](const std::string& received) { return received.size() > way.passed; }, kTurn);
            // Received() holds the connection's whole input, so passed is the offset of the unsent
            // part: with "abcde" received and 3 passed, "de" goes on.
            const std::string fresh = way.from.Received().substr(way.passed);
            if (fresh.empty()) {
                continue;
            }
            way.passed += fresh.size();
            way.to.Send(fresh);
            std::lock_guard lock(mutex_);
            way.kept += fresh;
        }
        if (client.WaitForClose(std::chrono::milliseconds(0)) ||
            server.WaitForClose(std::chrono::milliseconds(0))) {
            return;
        }
    }
}

}  // namespace quippet::chat_test
