/*
 * Makes a line fit for display in quotes, with backslashes and control bytes escaped and long
 * input cut, and strips a leading UTF-8 byte order mark from a text.
 */
#include "server/shown_line.h"

namespace quippet::server {

std::string ShownLine(std::string_view line) {
    constexpr std::string_view kHex = "0123456789abcdef";
    std::string shown = "\"";
    for (const char c : line.substr(0, kShownCharacters)) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            shown += "\\\\";
        } else if (byte < 0x20 || byte == 0x7f) {
            // The two hex digits come from the byte's halves, so a line feed, 0x0a, shows as \x0a.
            shown.append("\\x").append(1, kHex[byte >> 4]).append(1, kHex[byte & 0xf]);
        } else {
            shown += c;
        }
    }
    shown += '"';
    if (line.size() > kShownCharacters) {
        shown += "...";
    }
    return shown;
}

std::string_view WithoutByteOrderMark(std::string_view text) {
    constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";
    if (text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
    }
    return text;
}

}  // namespace quippet::server
