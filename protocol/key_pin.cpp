#include "protocol/key_pin.h"

#include <algorithm>

namespace quippet::protocol {

namespace {

constexpr std::string_view kBase64 =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// 32 bytes: ten groups of three and two bytes more, which leave one "=".
constexpr std::size_t kBase64Length = 44;

}  // namespace

std::string KeyPin(const KeyDigest& digest) {
    std::string pin(kKeyPinPrefix);
    for (std::size_t at = 0; at < digest.size(); at += 3) {
        const std::size_t left = digest.size() - at;
        const unsigned group = (unsigned{digest[at]} << 16) |
                               (left > 1 ? unsigned{digest[at + 1]} << 8 : 0) |
                               (left > 2 ? unsigned{digest[at + 2]} : 0);
        for (std::size_t i = 0; i < 4; ++i) {
            pin += i <= left ? kBase64[(group >> (18 - 6 * i)) & 63] : '=';
        }
    }
    return pin;
}

bool IsKeyPin(std::string_view text) {
    if (!text.starts_with(kKeyPinPrefix) || text.size() != kKeyPinPrefix.size() + kBase64Length) {
        return false;
    }
    const std::string_view digits = text.substr(kKeyPinPrefix.size(), kBase64Length - 1);
    // The last digit carries two bits of the last byte and four zero bits.
    constexpr std::string_view kLastDigits = "AEIMQUYcgkosw048";
    return text.back() == '=' &&
           std::ranges::all_of(digits,
                               [](char c) { return kBase64.find(c) != std::string_view::npos; }) &&
           kLastDigits.find(digits.back()) != std::string_view::npos;
}

}  // namespace quippet::protocol
