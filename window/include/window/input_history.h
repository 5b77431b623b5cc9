// The lines the user typed and sent since the client started, newest last,
// and the walk through them that Up and Down make in InputPane, back to the
// draft the user was typing.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace quippet {

inline constexpr std::size_t kHistoryLines = 100;

class InputHistory {
public:
    // A line the user sent becomes the newest (once, when it repeats the
    // newest); the oldest goes past kHistoryLines. The walk starts again.
    void Add(const std::string& line);
    // The walk starts again from the draft, which is forgotten.
    void Restart();
    // The line one step older (-1) or newer (+1) than the one InputPane shows,
    // the draft after the newest; nothing past either end. Leaving the draft
    // keeps what InputPane shows as the draft.
    std::optional<std::string> Step(int step, std::string_view shown);

private:
    std::deque<std::string> lines_;
    std::size_t at_ = 0;  // lines_.size(): the draft
    std::string draft_;
};

}  // namespace quippet
