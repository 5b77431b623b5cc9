// Reading UTF-8 strictly: overlong forms, surrogates and code points past
// U+10FFFF are not UTF-8.
#pragma once

#include <cstddef>
#include <string_view>

namespace quippet {

enum class Utf8Step {
    Character,  // a whole character
    Invalid,    // not the start of one
    Cut,        // the start of one that the text ends in
};

struct Utf8Read {
    Utf8Step step = Utf8Step::Invalid;
    std::size_t length = 1;  // the bytes it takes (of a cut one: those there)
    char32_t code = 0;       // of a whole character
};

// How the text reads from its first byte on; the text is not empty.
Utf8Read ReadUtf8(std::string_view text);

bool IsUtf8(std::string_view text);

// The bytes at the end of the text that start a character the text ends in
// before its last byte (a character cut between two receives); 0 when none.
std::size_t CutCharacterAtEnd(std::string_view text);

// The first `count` characters of a UTF-8 text (the whole text when shorter).
std::string_view FirstCharacters(std::string_view text, std::size_t count);

}  // namespace quippet
