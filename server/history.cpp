/*
 * Keeps recent chat lines within the budget of one text and joins them into the welcome. Add trims
 * the store by count and by bytes, so the lines fit as long as there is no message of the day.
 * WelcomeText skips further old lines when a message needs their room, but only in its output: the
 * store stays as it is.
 */
#include "server/history.h"

#include "protocol/phrases.h"
#include "protocol/wire.h"

namespace quippet::server {

namespace {

constexpr std::size_t kLongestAnnouncement =
    1 + protocol::kMaxIdLength + protocol::kJoinedPhrase.size();

// What is left for the history lines and the message of the day together, each counted with its
// line end. A new part of the welcome's frame must be subtracted here too.
constexpr std::size_t kRoomForLines = protocol::kMaxTextBytes - protocol::kHistoryStart.size() -
                                      protocol::kLineEnd.size() - protocol::kHistoryEnd.size() -
                                      protocol::kLineEnd.size() - kLongestAnnouncement;

}  // namespace

std::size_t MostMotdBytes() { return kRoomForLines - protocol::kLineEnd.size(); }

void History::Add(std::string_view line) {
    std::string entry = std::string(line) + std::string(protocol::kLineEnd);
    if (capacity_ == 0 || entry.size() > kRoomForLines) {
        return;  // it could never be shown
    }
    ++added_;
    bytes_ += entry.size();
    lines_.push_back(std::move(entry));
    // The new entry itself survives, since it fits alone and the capacity is at least 1. With a
    // capacity of 2, a third line drops the first.
    while (lines_.size() > capacity_ || bytes_ > kRoomForLines) {
        bytes_ -= lines_.front().size();
        lines_.pop_front();
    }
}

std::string History::WelcomeText(std::string_view motd, std::string_view announcement) const {
    const std::size_t motdBytes = motd.empty() ? 0 : motd.size() + protocol::kLineEnd.size();
    auto first = lines_.begin();
    std::size_t bytes = bytes_;
    // Ends at the latest with all lines skipped and bytes at 0, which relies on the message being
    // within MostMotdBytes().
    for (; bytes + motdBytes > kRoomForLines; ++first) {
        bytes -= first->size();
    }
    std::string text;
    text.reserve(protocol::kHistoryStart.size() + protocol::kLineEnd.size() + bytes +
                 protocol::kHistoryEnd.size() + protocol::kLineEnd.size() + motdBytes +
                 announcement.size());
    text.append(protocol::kHistoryStart).append(protocol::kLineEnd);
    for (auto line = first; line != lines_.end(); ++line) {
        text += *line;
    }
    text.append(protocol::kHistoryEnd).append(protocol::kLineEnd);
    if (!motd.empty()) {
        text.append(motd).append(protocol::kLineEnd);
    }
    return text.append(announcement);
}

std::deque<std::string> History::Lines() const {
    std::deque<std::string> lines;
    for (const auto& entry : lines_) {
        lines.push_back(entry.substr(0, entry.size() - protocol::kLineEnd.size()));
    }
    return lines;
}

}  // namespace quippet::server
