/*
 * Converts between UTF-8 and single-byte text, once for plain ASCII and once for a numbered code
 * page known to iconv. The numbered kind asks iconv about all 256 bytes while it is built and
 * keeps the answers in two tables, byte to character and character to byte; later conversions read
 * only those. Turning bytes into text gives a result for whatever byte comes, while turning text
 * into bytes gives nothing as soon as one character has no byte.
 */
#include "testing/test_code_pages.h"

#include <iconv.h>

#include <algorithm>
#include <stdexcept>

#include "text/utf8.h"

namespace quippet::testing {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool IsAscii(std::string_view text) {
    return std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The character of that number, U+0080 to U+00FF, in UTF-8.
std::string Latin1(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return {static_cast<char>(0xC0 | (byte >> 6)), static_cast<char>(0x80 | (byte & 0x3F))};
}

// The byte's character in the converter's code page, in UTF-8; nothing when
// the code page leaves it undefined.
std::optional<std::string> CharacterOf(iconv_t converter, char byte) {
    char in = byte;
    char* inAt = &in;
    std::size_t inLeft = 1;
    std::string out(8, '\0');
    char* outAt = out.data();
    std::size_t outLeft = out.size();
    if (iconv(converter, &inAt, &inLeft, &outAt, &outLeft) == static_cast<std::size_t>(-1)) {
        return std::nullopt;
    }
    // iconv leaves in outLeft the room it did not use: a character of three bytes leaves 5 of 8,
    // so the string is cut to 3.
    out.resize(out.size() - outLeft);
    return out;
}

}  // namespace

std::string AsciiCodePage::ToUtf8(std::string_view bytes) const {
    std::string text;
    for (const char c : bytes) {
        text +=
            static_cast<unsigned char>(c) < 0x80 ? std::string(1, c) : std::string(kReplacement);
    }
    return text;
}

std::optional<std::string> AsciiCodePage::FromUtf8(std::string_view utf8) const {
    return IsAscii(utf8) ? std::optional<std::string>(utf8) : std::nullopt;
}

WindowsCodePage::WindowsCodePage(int number) : number_(number) {
    const std::string name = "CP" + std::to_string(number);
    const iconv_t converter = iconv_open("UTF-8", name.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        throw std::runtime_error("iconv has no " + name);
    }
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        // An undefined byte still gets a character, the one of its own number: 0x81 becomes C2 81.
        // So no entry stays empty.
        characters_[byte] =
            CharacterOf(converter, c).value_or(byte < 0x80 ? std::string(1, c) : Latin1(c));
        bytes_.emplace(characters_[byte], c);
    }
    iconv_close(converter);
}

std::string WindowsCodePage::ToUtf8(std::string_view bytes) const {
    std::string text;
    for (const char c : bytes) {
        text += characters_[static_cast<unsigned char>(c)];
    }
    return text;
}

std::optional<std::string> WindowsCodePage::FromUtf8(std::string_view utf8) const {
    std::string bytes;
    while (!utf8.empty()) {
        const Utf8Read read = ReadUtf8(utf8);
        const auto found = bytes_.find(utf8.substr(0, read.length));
        // A failed read ends the conversion whatever the look-up found, so no partial result gets
        // out.
        if (read.step != Utf8Step::Character || found == bytes_.end()) {
            return std::nullopt;
        }
        bytes += found->second;
        utf8.remove_prefix(read.length);
    }
    return bytes;
}

}  // namespace quippet::testing
