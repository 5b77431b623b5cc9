// A chat client for tests: a blocking loopback socket that sends each message
// with one send, as the real client does, and collects what arrives into one
// stream that tests wait on. Waits give up (with an exception) after a
// generous deadline, so that a missing text fails the test instead of
// hanging it.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quippet::server::testing {

struct ClientSetup {
    std::string localAddress = "127.0.0.1";  // any address of 127.0.0.0/8
    int receiveBufferBytes = 0;              // 0 keeps the system's size
};

class LoopbackClient {
public:
    explicit LoopbackClient(std::uint16_t port, const ClientSetup& setup = {});
    ~LoopbackClient();
    LoopbackClient(const LoopbackClient&) = delete;
    LoopbackClient& operator=(const LoopbackClient&) = delete;

    void Send(std::string_view bytes);

    // Reads until the stream, past what earlier waits took, holds `text`;
    // takes and returns the stream up to the end of it.
    std::string WaitFor(std::string_view text);
    // The same, without the line end the server puts between two texts of
    // one write when `text` was not the first.
    std::string WaitForText(std::string_view text);
    // Like WaitFor, but gives up after `patience` and then takes nothing.
    std::optional<std::string> WaitFor(std::string_view text, std::chrono::milliseconds patience);
    // Reads until the server closes; takes and returns the rest of the stream.
    std::string WaitForClose();
    // What has arrived and no wait has taken yet.
    const std::string& Pending() const { return pending_; }

    // One receive of at most `most` bytes without waiting, as the chat client
    // makes it at each poll: what it returns is one block to the client ("" when
    // nothing waits). Apart from Send, nothing else may be used on a client
    // that receives this way.
    std::string ReceiveBlock(std::size_t most);

    // Sends "<" + id + "> /LOGIN" and waits for the arrival announcement.
    std::string Login(std::string_view id);

    // Vanishes abruptly: the connection is reset, not closed.
    void Reset();
    // Vanishes without a word: the socket is gone from this side, and nothing
    // tells the server so (as when a laptop sleeps and forgets its
    // connections); the server hears of it only when it sends. False when the
    // system does not let this process do that (it takes CAP_NET_ADMIN).
    bool Vanish();

private:
    // Adds what arrives before the deadline to the stream; false when
    // nothing did.
    bool ReadSome(std::chrono::steady_clock::time_point deadline);

    int fd_ = -1;
    std::string pending_;
    bool closed_ = false;
};

}  // namespace quippet::server::testing
