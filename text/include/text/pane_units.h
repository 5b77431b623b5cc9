// Where the characters of a UTF-8 text stand once it is in a rich-edit pane,
// which counts UTF-16 code units (a character past U+FFFF takes two) and
// keeps a line break (CR LF, or a lone CR or LF) as one. The positions that
// cross between the core and the panes (coloured spans, link ranges, lengths
// and bounds) are in these units, and are converted here only.
#pragma once

#include <cstddef>
#include <string_view>

namespace quippet {

// The units the text takes in a pane.
std::size_t PaneLength(std::string_view text);

// The pane position of byte `at` of the text (a character's first byte, or
// the end).
long PaneOffset(std::string_view text, std::size_t at);

// The byte of the text at pane position `position`: the first byte of the
// character there, the size of the text at or past its end.
std::size_t TextOffset(std::string_view text, long position);

}  // namespace quippet
