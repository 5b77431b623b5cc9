// Code pages for tests: one that knows only ASCII, to start a test double from,
// and real Windows code pages (1252 Western, 1251 Cyrillic, 1253 Greek) through
// the C library's iconv.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/code_page.h"

namespace quippet::testing {

// ASCII alone: other bytes read as U+FFFD, and only ASCII texts fit.
class AsciiCodePage : public CodePage {
public:
    std::string ToUtf8(std::string_view bytes) const override;
    std::optional<std::string> FromUtf8(std::string_view utf8) const override;
};

// Windows code page 1252, 1251 or 1253. A byte the code page leaves undefined
// reads, as on Windows, as the character of the same number (U+0081 for 0x81).
class WindowsCodePage : public CodePage {
public:
    explicit WindowsCodePage(int number);
    int Number() const { return number_; }
    std::string ToUtf8(std::string_view bytes) const override;
    std::optional<std::string> FromUtf8(std::string_view utf8) const override;

private:
    int number_;
    std::array<std::string, 256> characters_;         // each byte's, in UTF-8
    std::map<std::string, char, std::less<>> bytes_;  // each character's byte
};

}  // namespace quippet::testing
