// A part of a text by the bytes it takes, and one drawn in a colour of its
// own.
#pragma once

#include <cstddef>

#include "platform/colour.h"

namespace quippet {

// Characters `first` to before `end` of a text.
struct TextSpan {
    std::size_t first;
    std::size_t end;
    friend bool operator==(const TextSpan&, const TextSpan&) = default;
};

struct ColouredTextSpan {
    TextSpan span;
    Colour colour;
};

}  // namespace quippet
