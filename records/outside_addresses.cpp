/*
 * Turns text from the chat panes into what the outside actions need: an address to open, a search
 * address, the text of a link, or the fields of a users line. The functions share no state, and
 * those that judge their input answer with an empty result or false when its form is wrong. Links
 * are admitted by a short list of prefixes, so whatever is not listed is refused.
 */
#include "records/outside_addresses.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "text/pane_units.h"
#include "text/utf8.h"

namespace quippet {

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

bool ShellCouldSplit(std::string_view text) {
    return std::ranges::any_of(text, [](char c) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative without the cast and be
        // refused as blanks.
        const auto byte = static_cast<unsigned char>(c);
        return byte <= ' ' || byte == 0x7f || c == '"';
    });
}

}  // namespace

std::optional<std::string> OpenableAddress(std::string_view link) {
    if (ShellCouldSplit(link)) {
        return std::nullopt;
    }
    for (const std::string_view scheme : {"http://", "https://", "mailto:"}) {
        // A scheme with nothing after it is no address; the prefix matches in any case, but the
        // link is returned as written.
        if (StartsWithNoCase(link, scheme) && link.size() > scheme.size()) {
            return std::string(link);
        }
    }
    if (StartsWithNoCase(link, "www.") && link.size() > 4) {
        return "http://" + std::string(link);
    }
    return std::nullopt;
}

std::string PercentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    // Three characters for each byte is the worst case: "é" (C3 A9) becomes "%C3%A9".
    encoded.reserve(text.size() * 3);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 || c == '-' || c == '.' || c == '_' || c == '~') {
            encoded += c;
        } else {
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0xF];
        }
    }
    return encoded;
}

std::string SearchAddress(std::string_view base, std::string_view text) {
    // A character the cut falls in is left out whole.
    std::string_view sent = text.substr(0, kMaxSearchBytes);
    if (sent.size() < text.size()) {
        // Only a real cut can split a character. The limit counts bytes before encoding, so the
        // encoded text can reach 3 x 512 = 1536 characters.
        sent.remove_suffix(CutCharacterAtEnd(sent));
    }
    return std::string(base) + "/#sclient=psy&q=" + PercentEncode(sent);
}

std::string LinkText(std::string_view paneText, long first, long end) {
    if (first < 0 || end <= first || first >= static_cast<long>(PaneLength(paneText))) {
        return {};
    }
    // Pane units are not bytes, so both ends are converted before the UTF-8 text is sliced.
    const std::size_t from = TextOffset(paneText, first);
    return std::string(paneText.substr(from, TextOffset(paneText, end) - from));
}

bool IsDottedIPv4(std::string_view text) {
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (text.empty() || text.front() != '.') {
                return false;
            }
            text.remove_prefix(1);
        }
        const auto digits = std::min(text.find_first_not_of("0123456789"), text.size());
        unsigned value = 0;
        if (digits == 0 || digits > 3 ||
            std::from_chars(text.data(), text.data() + digits, value).ec != std::errc() ||
            value > 255) {
            return false;
        }
        text.remove_prefix(digits);
    }
    // A rest after the fourth number, such as ".5" in "1.2.3.4.5", fails the check.
    return text.empty();
}

std::optional<UsersLine> ParseUsersLine(std::string_view line) {
    const auto close = line.find('>');
    if (!line.starts_with('<') || close == std::string_view::npos || close == 1) {
        return std::nullopt;
    }
    std::string_view rest = line.substr(close + 1);
    const auto bracket = rest.find('[');
    if (!rest.starts_with(' ') || bracket == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view address = rest.substr(1, bracket - 1);
    if (!address.ends_with(' ')) {
        return std::nullopt;
    }
    address.remove_suffix(1);
    if (address.empty() || address.find(' ') != std::string_view::npos) {
        return std::nullopt;
    }
    return UsersLine{std::string(line.substr(1, close - 1)), std::string(address)};
}

}  // namespace quippet
