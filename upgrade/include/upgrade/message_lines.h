// Breaks the utility's own longer messages into lines that MessagePane shows
// whole, without scrolling sideways.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace quippet {

// `text` (UTF-8) as lines joined by CR LF, each one that `fits`: broken at a
// blank, which the break drops, or after a backslash, so that a path breaks
// between its folders; a part with neither that does not fit is cut between
// two characters where it stops fitting (one character a line at the least).
std::string BreakIntoLines(std::string_view text,
                           const std::function<bool(std::string_view line)>& fits);

}  // namespace quippet
