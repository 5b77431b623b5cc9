/*
 * Keeps the lines given to Add, oldest first, with a cursor that Step moves through them; at_
 * equal to lines_.size() means the unsent draft, which Step saves on leaving and hands back on
 * return.
 */
#include "window/input_history.h"

namespace quippet {

void InputHistory::Add(const std::string& line) {
    if (lines_.empty() || lines_.back() != line) {
        lines_.push_back(line);
        if (lines_.size() > kHistoryLines) {
            lines_.pop_front();
        }
    }
    Restart();
}

void InputHistory::Restart() {
    at_ = lines_.size();
    draft_.clear();
}

std::optional<std::string> InputHistory::Step(int step, std::string_view shown) {
    if ((step < 0 && at_ == 0) || (step > 0 && at_ >= lines_.size())) {
        return std::nullopt;
    }
    if (at_ == lines_.size()) {
        draft_ = shown;
    }
    at_ = step < 0 ? at_ - 1 : at_ + 1;
    return at_ == lines_.size() ? draft_ : lines_[at_];
}

}  // namespace quippet
