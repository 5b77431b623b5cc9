// The client's date and time texts (the user locale's default short date and time
// formats, user overrides ignored) for the seconds of a span of the local clock, so a
// test can tell whether a stamp the client wrote was taken during that span.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quippet::chat_test {

class ClockSpan {
public:
    // The span starts now and runs until End().
    ClockSpan();
    void End();

    // The time text of each second of the span.
    std::vector<std::string> TimeTexts() const;
    // Date text + one space + time text, for each second of the span.
    std::vector<std::string> DateAndTimeTexts() const;

    bool HoldsTime(std::string_view text) const;
    bool HoldsDateAndTime(std::string_view text) const;

private:
    // Local time in 100 ns units, cut to whole seconds.
    std::uint64_t from_ = 0;
    std::uint64_t to_ = 0;
};

}  // namespace quippet::chat_test
