#include "server/history.h"

#include "server/replies.h"
#include "server/wire.h"

namespace quippet::server {

namespace {

constexpr std::size_t kRoomForLines =
    kMaxTextBytes - kHistoryStart.size() - kLineEnd.size() - kHistoryEnd.size();

}  // namespace

void History::Add(std::string_view line) {
    std::string entry = std::string(line) + std::string(kLineEnd);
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
    text.reserve(kHistoryStart.size() + kLineEnd.size() + bytes_ + kHistoryEnd.size());
    text.append(kHistoryStart).append(kLineEnd);
    for (const auto& entry : lines_) {
        text += entry;
    }
    return text.append(kHistoryEnd);
}

}  // namespace quippet::server
