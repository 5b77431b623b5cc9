// The system's ANSI code page (Windows-1252 on a Western system, 1251 on a
// Russian one, 1253 on a Greek one): what single-byte peers send and older
// files hold. One role of the front end; testing/ has one that knows only
// ASCII and one with three real code pages.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quippet {

class CodePage {
public:
    virtual ~CodePage() = default;
    // The bytes read in the code page, as UTF-8: every byte gives a character.
    virtual std::string ToUtf8(std::string_view bytes) const = 0;
    // The UTF-8 text in the code page; nothing when a character of it is not
    // there (none is replaced by a look-alike) or the text is not UTF-8.
    virtual std::optional<std::string> FromUtf8(std::string_view utf8) const = 0;
};

}  // namespace quippet
