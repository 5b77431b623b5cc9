// The client's on/off switches, kept as the 32-bit numbers the settings file
// holds. A file may hold any number, so the two ways of reading a switch differ
// for values other than 0 and 1: which one a handler uses is part of its
// behaviour.
#pragma once

#include <cstdint>

namespace quippet {

class Flag {
public:
    constexpr Flag(std::int32_t value = 0) : value_(value) {}   // NOLINT: a number as read
    constexpr operator std::int32_t() const { return value_; }  // NOLINT: a number to write

    // Set only when the number is exactly 1.
    constexpr bool IsSet() const { return value_ == 1; }
    // On for any number but 0.
    constexpr bool IsOn() const { return value_ != 0; }

private:
    std::int32_t value_;
};

}  // namespace quippet
