/*
 * Runs a real ChatServer on a thread of its own, so that a test can drive it over loopback
 * sockets. The constructor builds the server and reads its ports before the thread starts; after
 * that, stopping and reloading are posted to io_ and so run on that thread. Log lines are gathered
 * under mutex_, and a new one wakes a test waiting in WaitForLog.
 */
#include "tests/server/running_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <stdexcept>

namespace quippet::server::testing {

ServerOptions QuickOptions() {
    ServerOptions options;
    options.pacing = std::chrono::milliseconds(5);
    options.room.flood.linesPerSecond = 0;
    return options;
}

RunningServer::RunningServer(ServerOptions options) {
    options.listenAddress = "127.0.0.1";
    // Port 0 lets the system pick a free port; port_ takes the number it chose.
    options.listenPort = 0;
    if (options.Tls()) {
        options.tlsListen = ListenAt{"127.0.0.1", 0};
    }
    server_ = std::make_unique<ChatServer>(io_, options, [this](std::string_view line) {
        const std::lock_guard lock(mutex_);
        log_.emplace_back(line);
        logged_.notify_all();
    });
    port_ = server_->LocalEndpoint().port();
    if (const auto tls = server_->TlsEndpoint()) {
        tlsPort_ = tls->port();
    }
    thread_ = std::thread([this] { io_.run(); });
}

RunningServer::~RunningServer() {
    asio::post(io_, [this] { server_->Stop(); });
    thread_.join();
    if (::testing::Test::HasFailure() || std::uncaught_exceptions() > 0) {
        std::string log;
        // No lock is needed: the thread that ran the server has been joined.
        for (const auto& line : log_) {
            log += line + "\n";
        }
        ADD_FAILURE() << "the server's log:\n" << log;
    }
}

void RunningServer::Reload() {
    asio::post(io_, [this] { server_->Reload(); });
}

// Takes no lock itself: the caller must hold mutex_.
std::vector<std::string> RunningServer::LinesHolding(std::string_view text) const {
    std::vector<std::string> lines;
    for (const auto& line : log_) {
        if (line.find(text) != std::string::npos) {
            lines.push_back(line);
        }
    }
    return lines;
}

std::vector<std::string> RunningServer::LogLinesHolding(std::string_view text) {
    const std::lock_guard lock(mutex_);
    return LinesHolding(text);
}

std::string RunningServer::WaitForLog(std::string_view text) {
    std::unique_lock lock(mutex_);
    // The whole log is searched, so a line logged before the call counts too.
    if (!logged_.wait_for(lock, std::chrono::seconds(30),
                          [&] { return !LinesHolding(text).empty(); })) {
        throw std::runtime_error("the log never said \"" + std::string(text) + "\"");
    }
    return LinesHolding(text).front();
}

}  // namespace quippet::server::testing
