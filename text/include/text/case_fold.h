// Characters compared with case ignored: the capitals of Latin, Greek and
// Cyrillic (the scripts of the single-byte code pages) folded to their small
// letters, as the mentions of an ID and a search of the conversation compare
// them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quippet {

char32_t FoldedCase(char32_t c);

// The characters of a UTF-8 text, case folded, each with the byte it starts
// at (and the text's size after the last); a byte that starts no character
// stands for itself.
struct FoldedText {
    std::u32string characters;
    std::vector<std::size_t> starts;
};

FoldedText FoldCase(std::string_view text);

}  // namespace quippet
