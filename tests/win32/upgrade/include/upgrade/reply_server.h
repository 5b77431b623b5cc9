// The maker's web server as the upgrade tests play it: listens on 127.0.0.1,
// records each request, and answers every connection with one chosen reply, at
// once or in pieces over time as a slow link delivers it.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "driver/loopback.h"

namespace quippet::upgrade_e2e {

// Bytes of a reply and when they go out, counted from the request's arrival.
struct ReplyPiece {
    std::chrono::milliseconds at;
    std::string bytes;
};

class ReplyServer {
public:
    // `reply` is sent whole once the request has arrived, then the connection
    // is closed; with no reply the connection is held open, unanswered.
    explicit ReplyServer(std::optional<std::string> reply, std::uint16_t port = 0);
    // Each piece at its time, then the connection closed, or held open.
    ReplyServer(std::vector<ReplyPiece> pieces, bool closeAfter);
    ~ReplyServer();
    ReplyServer(const ReplyServer&) = delete;
    ReplyServer& operator=(const ReplyServer&) = delete;

    std::uint16_t Port() const { return listener_.Port(); }
    std::vector<std::string> Requests() const;

private:
    void Serve();

    driver::LoopbackListener listener_;
    std::vector<ReplyPiece> pieces_;
    bool closeAfter_ = true;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::vector<driver::LoopbackConnection> held_;
    std::thread thread_;
};

// "HTTP/1.0 200 OK" with a Content-Length, then `body`.
std::string HttpOk(const std::string& body);

}  // namespace quippet::upgrade_e2e
