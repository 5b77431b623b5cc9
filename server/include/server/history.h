// The relayed chat lines a newcomer is shown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace quippet::server {

// The most bytes a message of the day may have: it fits in the welcome with
// the longest announcement of a login and no history line.
std::size_t MostMotdBytes();

// Keeps the last `capacity` lines, as many of them as fit in one welcome text
// with the longest announcement of a login: older lines that could no longer
// be shown are dropped as new ones come, so the history never holds more than
// one text's worth.
class History {
public:
    explicit History(std::size_t capacity) : capacity_(capacity) {}

    void Add(std::string_view line);

    // What a newcomer receives in one text: "Start of History Buffer", the
    // lines oldest first, "End of History Buffer", the message of the day
    // unless it is empty, and the announcement, each on a line of its own.
    // The announcement is at most that of a login under the longest ID, and
    // the message at most MostMotdBytes(); the oldest lines give way to it.
    std::string WelcomeText(std::string_view motd, std::string_view announcement) const;

    // The lines oldest first, each as relayed.
    std::deque<std::string> Lines() const;
    // How many lines were ever added: it changes with every added line.
    std::uint64_t Added() const { return added_; }

private:
    std::size_t capacity_;
    std::deque<std::string> lines_;  // each with its line end
    std::size_t bytes_ = 0;
    std::uint64_t added_ = 0;
};

}  // namespace quippet::server
