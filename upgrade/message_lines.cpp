/*
 * Splits a long message greedily: each line takes the longest head that fits and ends at a break
 * point, and the rest is treated the same way.
 */
#include "upgrade/message_lines.h"

namespace quippet {

namespace {

struct Break {
    std::size_t lineEnd = 0;
    std::size_t nextLine = 0;
};

// The longest head of `text` that fits and ends where the text may break.
Break BreakToFit(std::string_view text, const std::function<bool(std::string_view)>& fits) {
    Break found;
    for (std::size_t end = 1; end < text.size() && fits(text.substr(0, end)); ++end) {
        if (text[end] == ' ') {
            // With room for four characters, "ab cd" gives {2, 3}: the line is "ab" and the blank
            // is skipped.
            found = {end, end + 1};
        } else if (text[end - 1] == '\\') {
            found = {end, end};
        }
    }
    // No break point fitted. The cut starts at 1, so the caller's loop moves on even if a single
    // character does not fit.
    if (found.lineEnd == 0) {
        std::size_t end = 1;
        while (end < text.size() && fits(text.substr(0, end + 1))) {
            ++end;
        }
        found = {end, end};
    }
    return found;
}

}  // namespace

std::string BreakIntoLines(std::string_view text,
                           const std::function<bool(std::string_view line)>& fits) {
    std::string lines;
    while (!text.empty() && !fits(text)) {
        const Break at = BreakToFit(text, fits);
        lines.append(text.substr(0, at.lineEnd)).append("\r\n");
        text.remove_prefix(at.nextLine);
    }
    return lines.append(text);
}

}  // namespace quippet
