#include "server/history.h"

#include "protocol/phrases.h"
#include "protocol/wire.h"

namespace quippet::server {

namespace {

constexpr std::size_t kRoomForLines = protocol::kMaxTextBytes - protocol::kHistoryStart.size() -
                                      protocol::kLineEnd.size() - protocol::kHistoryEnd.size();

}  // namespace

void History::Add(std::string_view line) {
    std::string entry = std::string(line) + std::string(protocol::kLineEnd);
    if (capacity_ == 0 || entry.size() > kRoomForLines) {
        return;  // it could never be shown
    }
    bytes_ += entry.size();
    lines_.push_back(std::move(entry));
    while (lines_.size() > capacity_ || bytes_ > kRoomForLines) {
        bytes_ -= lines_.front().size();
        lines_.pop_front();
    }
}

std::string History::Text() const {
    std::string text;
    text.reserve(protocol::kHistoryStart.size() + protocol::kLineEnd.size() + bytes_ +
                 protocol::kHistoryEnd.size());
    text.append(protocol::kHistoryStart).append(protocol::kLineEnd);
    for (const auto& entry : lines_) {
        text += entry;
    }
    return text.append(protocol::kHistoryEnd);
}

}  // namespace quippet::server
