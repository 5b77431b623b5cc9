#include "text/utf8.h"

#include <algorithm>

namespace quippet {

namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

struct LeadByte {
    std::size_t length;   // of the whole character
    unsigned secondLow;   // the range of the second byte, which
    unsigned secondHigh;  // excludes overlong forms and surrogates
    char32_t bits;        // what the lead byte gives the code point
};

// Nothing (length 0) for a byte that starts no character.
LeadByte LeadOf(unsigned char byte) {
    if (byte < 0x80) {
        return {1, 0, 0, byte};
    }
    if (byte >= 0xC2 && byte <= 0xDF) {
        return {2, 0x80, 0xBF, byte & 0x1Fu};
    }
    if (byte >= 0xE0 && byte <= 0xEF) {
        return {3, byte == 0xE0 ? 0xA0u : 0x80u, byte == 0xED ? 0x9Fu : 0xBFu, byte & 0x0Fu};
    }
    if (byte >= 0xF0 && byte <= 0xF4) {
        return {4, byte == 0xF0 ? 0x90u : 0x80u, byte == 0xF4 ? 0x8Fu : 0xBFu, byte & 0x07u};
    }
    return {0, 0, 0, 0};
}

}  // namespace

Utf8Read ReadUtf8(std::string_view text) {
    const LeadByte lead = LeadOf(static_cast<unsigned char>(text.front()));
    if (lead.length == 0) {
        return {};
    }
    char32_t code = lead.bits;
    for (std::size_t at = 1; at < lead.length; ++at) {
        if (at == text.size()) {
            return {Utf8Step::Cut, at, 0};
        }
        const auto byte = static_cast<unsigned char>(text[at]);
        const bool inRange =
            at == 1 ? byte >= lead.secondLow && byte <= lead.secondHigh : IsContinuation(byte);
        if (!inRange) {
            return {};
        }
        code = (code << 6) | (byte & 0x3Fu);
    }
    return {Utf8Step::Character, lead.length, code};
}

bool IsUtf8(std::string_view text) {
    while (!text.empty()) {
        const Utf8Read read = ReadUtf8(text);
        if (read.step != Utf8Step::Character) {
            return false;
        }
        text.remove_prefix(read.length);
    }
    return true;
}

std::size_t CutCharacterAtEnd(std::string_view text) {
    // A character takes at most four bytes: its start is among the last three.
    for (std::size_t back = 1; back <= std::min<std::size_t>(3, text.size()); ++back) {
        const std::size_t at = text.size() - back;
        if (!IsContinuation(static_cast<unsigned char>(text[at]))) {
            return ReadUtf8(text.substr(at)).step == Utf8Step::Cut ? back : 0;
        }
    }
    return 0;
}

std::string_view FirstCharacters(std::string_view text, std::size_t count) {
    std::size_t end = 0;
    for (; count > 0 && end < text.size(); --count) {
        end += ReadUtf8(text.substr(end)).length;
    }
    return text.substr(0, std::min(end, text.size()));
}

}  // namespace quippet
