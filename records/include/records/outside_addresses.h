// What the outside actions make of chat text before anything leaves the
// client: which clicked links may be opened, search and lookup addresses, and
// the users list's lines. Pure functions.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quippet {

// The address to open for a link clicked in a chat pane: http, https and
// mailto links as they are, "www." links as http. Nothing for any other
// scheme (file:, UNC paths, programs) and for text the shell could split:
// blanks, quotes or control characters.
std::optional<std::string> OpenableAddress(std::string_view link);

// Every byte outside the unreserved characters (letters, digits, "-._~")
// as %XX.
std::string PercentEncode(std::string_view text);

// The most bytes of selected text a search sends.
inline constexpr std::size_t kMaxSearchBytes = 512;

// base + "/#sclient=psy&q=" + the text's UTF-8, cut to kMaxSearchBytes (a
// character the cut falls in left out) and percent-encoded.
std::string SearchAddress(std::string_view base, std::string_view text);

// The characters [first, end) of a pane's text, the positions in the pane's
// own units (text/pane_units.h). Empty when the range lies outside the text.
std::string LinkText(std::string_view paneText, long first, long end);

// Four decimal numbers of 0 to 255 joined by dots, nothing else.
bool IsDottedIPv4(std::string_view text);

// A line of the users list, "<" ID ">" blank address blank "[" remark.
struct UsersLine {
    std::string id;
    std::string address;  // as written; not always a valid IPv4 address
};

// Nothing when the line does not have that form.
std::optional<UsersLine> ParseUsersLine(std::string_view line);

}  // namespace quippet
