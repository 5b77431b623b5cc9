// The relayed chat lines a newcomer is shown.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace quippet::server {

// Keeps the last `capacity` lines, as many of them as fit in one welcome text
// with the longest announcement of a login: older lines that could no longer
// be shown are dropped as new ones come, so the history never holds more than
// one text's worth.
class History {
public:
    explicit History(std::size_t capacity) : capacity_(capacity) {}

    void Add(std::string_view line);

    // What a newcomer receives in one text: "Start of History Buffer", the
    // lines oldest first, "End of History Buffer" and the announcement, each
    // on a line of its own. The announcement is at most that of a login under
    // the longest ID.
    std::string WelcomeText(std::string_view announcement) const;

private:
    std::size_t capacity_;
    std::deque<std::string> lines_;  // each with its line end
    std::size_t bytes_ = 0;
};

}  // namespace quippet::server
