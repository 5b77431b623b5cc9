#include "upgrade/message_lines.h"

namespace quippet {

namespace {

struct Break {
    std::size_t lineEnd = 0;
    std::size_t nextLine = 0;
};

// Where the UTF-8 character after the one at `at` starts: a line never ends
// inside a character.
std::size_t NextCharacter(std::string_view text, std::size_t at) {
    do {
        ++at;
    } while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80);
    return at;
}

// The longest head of `text` that fits and ends where the text may break.
Break BreakToFit(std::string_view text, const std::function<bool(std::string_view)>& fits) {
    Break found;
    for (std::size_t end = NextCharacter(text, 0); end < text.size() && fits(text.substr(0, end));
         end = NextCharacter(text, end)) {
        if (text[end] == ' ') {
            found = {end, end + 1};
        } else if (text[end - 1] == '\\') {
            found = {end, end};
        }
    }
    if (found.lineEnd == 0) {
        std::size_t end = NextCharacter(text, 0);
        while (end < text.size() && fits(text.substr(0, NextCharacter(text, end)))) {
            end = NextCharacter(text, end);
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
        lines.append(text.substr(0, at.lineEnd));
        text.remove_prefix(at.nextLine);
        // A last character wider than a line, or a last blank, ends no line.
        if (!text.empty()) {
            lines.append("\r\n");
        }
    }
    return lines.append(text);
}

}  // namespace quippet
