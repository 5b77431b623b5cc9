// How the client's texts go out and into its files: a text whose characters
// all fit the code page in it, so that every single-byte peer and older reader
// shows it as it always did, any other text as UTF-8; `SendUtf8 = 1` in
// quippet.cfg sends every text as UTF-8. The ID stays in the code page: the
// server checks each line's "<" + ID + "> " against the login byte for byte.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/code_page.h"

namespace quippet {

struct SendRule {
    const CodePage& codePage;
    bool allUtf8 = false;  // SendUtf8 = 1

    // The text's bytes by the rule.
    std::string Bytes(std::string_view text) const;
    // A chat line: "<" + the ID's bytes as the login sent them + "> " + the
    // text by the rule.
    std::string ChatLine(std::string_view idBytes, std::string_view text) const;
    // An away line: time + " <" + ID + "> <<" + away + ">>", the time and the
    // away text together by the rule, so that the line is in one encoding
    // beside its ID.
    std::string AwayLine(std::string_view time, std::string_view idBytes,
                         std::string_view away) const;
};

// The ID's bytes for the login; nothing when a character of it is not in the
// code page (the client then refuses the login with kIdOutsideCodePage).
std::optional<std::string> IdBytes(const CodePage& codePage, std::string_view id);

inline constexpr std::string_view kIdOutsideCodePage =
    "Error! The ID holds a character that this system's code page lacks, and an ID "
    "goes to the server in the code page - choose an ID without it to log in";

}  // namespace quippet
