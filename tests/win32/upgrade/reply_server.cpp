/*
 * Plays a scripted HTTP server on a thread of its own: it takes one connection at a time, records
 * what the client sent, then sends the reply's pieces at their times. The pieces are set before
 * the thread starts and only read after that, so just the request list takes the mutex. The
 * destructor sets the stop flag, which the loop sees after at most one 100 ms accept when idle,
 * and joins the thread.
 */
#include "upgrade/reply_server.h"

#include <chrono>

namespace quippet::upgrade_e2e {

using namespace std::chrono_literals;

ReplyServer::ReplyServer(std::optional<std::string> reply, std::uint16_t port)
    : listener_(port), closeAfter_(reply.has_value()) {
    if (reply) {
        pieces_.push_back({0ms, std::move(*reply)});
    }
    thread_ = std::thread([this] { Serve(); });
}

ReplyServer::ReplyServer(std::vector<ReplyPiece> pieces, bool closeAfter)
    : pieces_(std::move(pieces)), closeAfter_(closeAfter), thread_([this] { Serve(); }) {}

ReplyServer::~ReplyServer() {
    stopping_ = true;
    thread_.join();
}

std::vector<std::string> ReplyServer::Requests() const {
    const std::lock_guard lock(mutex_);
    return requests_;
}

void ReplyServer::Serve() {
    while (!stopping_) {
        auto connection = listener_.Accept(100ms);
        if (!connection) {
            continue;
        }
        connection->WaitForReceived(
            [](const std::string& r) { return r.find("\r\n\r\n") != std::string::npos; });
        {
            const std::lock_guard lock(mutex_);
            requests_.push_back(connection->Received());
        }
        const auto arrived = std::chrono::steady_clock::now();
        for (const ReplyPiece& piece : pieces_) {
            // Times count from the request's arrival, not from the piece before. Stopping cuts the
            // waits short.
            while (!stopping_ && std::chrono::steady_clock::now() < arrived + piece.at) {
                std::this_thread::sleep_for(10ms);
            }
            connection->Send(piece.bytes);
        }
        if (closeAfter_) {
            connection->Close();
        } else {
            // Moved out of the loop's local, so the connection outlives this pass.
            held_.push_back(std::move(*connection));
        }
    }
}

std::string HttpOk(const std::string& body) {
    return "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

}  // namespace quippet::upgrade_e2e
