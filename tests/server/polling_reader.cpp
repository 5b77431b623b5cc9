/*
 * A background thread receives once per interval and appends what it got to a list, while tests
 * read that list under the same mutex. Each arrival wakes a waiting test, which searches the whole
 * list again, so the texts may come in any order. The login is sent before the thread starts, and
 * the destructor joins the thread before the members it uses go away.
 */
#include "tests/server/polling_reader.h"

#include <algorithm>
#include <stdexcept>

#include "protocol/wire.h"

namespace quippet::server::testing {

PollingReader::PollingReader(std::uint16_t port, std::string_view id,
                             std::chrono::milliseconds poll, const ClientSetup& setup)
    : client_(port, setup), poll_(poll) {
    client_.Send("<" + std::string(id) + "> /LOGIN");
    thread_ = std::jthread([this](std::stop_token stop) { Poll(std::move(stop)); });
}

PollingReader::~PollingReader() {
    thread_.request_stop();
    thread_.join();
}

void PollingReader::Poll(std::stop_token stop) {
    std::mutex sleeping;
    std::condition_variable_any wake;
    while (!stop.stop_requested()) {
        std::string block = client_.ReceiveBlock(protocol::kMaxTextBytes);
        if (!block.empty()) {
            const std::lock_guard lock(mutex_);
            blocks_.push_back(std::move(block));
            received_.notify_all();
        }
        std::unique_lock lock(sleeping);
        // The predicate is always false, so this ends only when the interval has passed or a stop
        // is requested; destruction need not sit out a long interval.
        wake.wait_for(lock, stop, poll_, [] { return false; });
    }
}

// Reads blocks_ without locking, so the caller must hold mutex_. A text split over two blocks does
// not count: "ab" and "cd" do not hold "bc".
bool PollingReader::Holds(const std::vector<std::string>& texts) const {
    return std::ranges::all_of(texts, [this](const std::string& text) {
        return std::ranges::any_of(blocks_, [&text](const std::string& block) {
            return block.find(text) != std::string::npos;
        });
    });
}

std::vector<std::string> PollingReader::Blocks() {
    const std::lock_guard lock(mutex_);
    return blocks_;
}

std::vector<std::string> PollingReader::BlocksHolding(const std::vector<std::string>& texts) {
    std::unique_lock lock(mutex_);
    if (!received_.wait_for(lock, std::chrono::seconds(30), [&] { return Holds(texts); })) {
        std::string seen;
        for (const auto& block : blocks_) {
            seen += "[" + block + "]\n";
        }
        throw std::runtime_error("not every text arrived; the blocks:\n" + seen);
    }
    return blocks_;
}

}  // namespace quippet::server::testing
