// A user whose client reads the way the chat client does: one receive of at
// most one text's worth per poll, at a fixed poll interval, each receive one
// block. Tests look at the blocks to see what the user's panes would show.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/server/loopback_client.h"

namespace quippet::server::testing {

class PollingReader {
public:
    // Connects and logs in as `id`; polling starts at once.
    PollingReader(std::uint16_t port, std::string_view id, std::chrono::milliseconds poll,
                  const ClientSetup& setup = {});
    ~PollingReader();
    PollingReader(const PollingReader&) = delete;
    PollingReader& operator=(const PollingReader&) = delete;

    void Send(std::string_view bytes) { client_.Send(bytes); }

    // Waits until every one of `texts` is in the blocks received so far (each
    // within one block); returns all the blocks. Throws after a generous
    // deadline.
    std::vector<std::string> BlocksHolding(const std::vector<std::string>& texts);
    // The blocks received so far.
    std::vector<std::string> Blocks();

private:
    void Poll(std::stop_token stop);
    bool Holds(const std::vector<std::string>& texts) const;

    LoopbackClient client_;
    std::chrono::milliseconds poll_;
    std::mutex mutex_;
    std::condition_variable_any received_;
    std::vector<std::string> blocks_;
    std::jthread thread_;
};

}  // namespace quippet::server::testing
