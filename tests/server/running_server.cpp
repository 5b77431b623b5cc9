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
    options.listenPort = 0;
    server_ = std::make_unique<ChatServer>(io_, options, [this](std::string_view line) {
        const std::lock_guard lock(mutex_);
        log_.emplace_back(line);
        logged_.notify_all();
    });
    port_ = server_->LocalEndpoint().port();
    thread_ = std::thread([this] { io_.run(); });
}

RunningServer::~RunningServer() {
    asio::post(io_, [this] { server_->Stop(); });
    thread_.join();
    if (::testing::Test::HasFailure() || std::uncaught_exceptions() > 0) {
        std::string log;
        for (const auto& line : log_) {
            log += line + "\n";
        }
        ADD_FAILURE() << "the server's log:\n" << log;
    }
}

std::string RunningServer::WaitForLog(std::string_view text) {
    std::unique_lock lock(mutex_);
    std::string found;
    const auto holds = [&] {
        for (const auto& line : log_) {
            if (line.find(text) != std::string::npos) {
                found = line;
                return true;
            }
        }
        return false;
    };
    if (!logged_.wait_for(lock, std::chrono::seconds(30), holds)) {
        throw std::runtime_error("the log never said \"" + std::string(text) + "\"");
    }
    return found;
}

}  // namespace quippet::server::testing
