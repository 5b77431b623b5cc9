#include "server/user_id_fold.h"

#include <array>
#include <cstddef>
#include <utility>

namespace quippet::server {

namespace {

// What a byte reads as, for the bytes that read as something else; every
// other byte reads as itself. A table, a few entries a line:
// clang-format off
constexpr std::pair<unsigned char, std::string_view> kLooks[] = {
    // Letters that pass for others, and the digits that pass for letters.
    {'i', "l"}, {'1', "l"}, {'|', "l"}, {0xa6, "l"}, {0xa1, "l"},
    {0xb9, "l"}, {'0', "o"}, {0xb2, "2"}, {0xb3, "3"},
    // Dashes.
    {0x96, "-"}, {0x97, "-"},
    // Quotes, single and double, straight and curved, and the accents alone.
    {'"', "'"}, {'`', "'"}, {0xb4, "'"}, {0x91, "'"}, {0x92, "'"}, {0x82, "'"}, {0x93, "'"},
    {0x94, "'"}, {0x84, "'"}, {0x8b, "'"}, {0x9b, "'"}, {0xab, "'"}, {0xbb, "'"},
    // Dots: the middle dot, the bullet and the ellipsis.
    {0xb7, "."}, {0x95, "."}, {0x85, "..."},
    // Letters of Windows-1252 beyond ASCII, without their accents.
    {0x83, "f"}, {0x8a, "s"}, {0x9a, "s"}, {0x8c, "oe"}, {0x9c, "oe"}, {0x8e, "z"}, {0x9e, "z"},
    {0x9f, "y"}, {0xaa, "a"}, {0xba, "o"}, {0xb5, "u"}, {0xc0, "a"}, {0xc1, "a"}, {0xc2, "a"},
    {0xc3, "a"}, {0xc4, "a"}, {0xc5, "a"}, {0xc6, "ae"}, {0xc7, "c"}, {0xc8, "e"}, {0xc9, "e"},
    {0xca, "e"}, {0xcb, "e"}, {0xcc, "l"}, {0xcd, "l"}, {0xce, "l"}, {0xcf, "l"}, {0xd0, "d"},
    {0xd1, "n"}, {0xd2, "o"}, {0xd3, "o"}, {0xd4, "o"}, {0xd5, "o"}, {0xd6, "o"}, {0xd7, "x"},
    {0xd8, "o"}, {0xd9, "u"}, {0xda, "u"}, {0xdb, "u"}, {0xdc, "u"}, {0xdd, "y"}, {0xde, "\xfe"},
    {0xdf, "ss"}, {0xe0, "a"}, {0xe1, "a"}, {0xe2, "a"}, {0xe3, "a"}, {0xe4, "a"}, {0xe5, "a"},
    {0xe6, "ae"}, {0xe7, "c"}, {0xe8, "e"}, {0xe9, "e"}, {0xea, "e"}, {0xeb, "e"}, {0xec, "l"},
    {0xed, "l"}, {0xee, "l"}, {0xef, "l"}, {0xf0, "d"}, {0xf1, "n"}, {0xf2, "o"}, {0xf3, "o"},
    {0xf4, "o"}, {0xf5, "o"}, {0xf6, "o"}, {0xf8, "o"}, {0xf9, "u"}, {0xfa, "u"}, {0xfb, "u"},
    {0xfc, "u"}, {0xfd, "y"}, {0xff, "y"},
};
// clang-format on

// The capital letters of Windows-1252 beyond ASCII and their small letters.
constexpr std::pair<unsigned char, unsigned char> kCapitals[] = {
    {0x8a, 0x9a}, {0x8c, 0x9c}, {0x8e, 0x9e}, {0x9f, 0xff}};

using Table = std::array<std::string_view, 256>;

// Every byte, for the looks that are the byte itself.
constexpr std::array<char, 256> kBytes = [] {
    std::array<char, 256> bytes{};
    for (std::size_t byte = 0; byte < bytes.size(); ++byte) {
        bytes[byte] = static_cast<char>(byte);
    }
    return bytes;
}();

constexpr std::string_view Itself(unsigned byte) { return {&kBytes[byte], 1}; }

constexpr unsigned char SmallLetter(unsigned char byte) {
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 0xc0 && byte <= 0xde && byte != 0xd7)) {
        return static_cast<unsigned char>(byte + 0x20);
    }
    for (const auto& [capital, small] : kCapitals) {
        if (byte == capital) {
            return small;
        }
    }
    return byte;
}

constexpr Table LookTable() {
    Table table{};
    for (unsigned byte = 0; byte < table.size(); ++byte) {
        table[byte] = Itself(SmallLetter(static_cast<unsigned char>(byte)));
    }
    for (const auto& [byte, look] : kLooks) {
        table[byte] = look;
    }
    // A capital reads as its small letter does.
    for (unsigned byte = 0; byte < table.size(); ++byte) {
        const unsigned char small = SmallLetter(static_cast<unsigned char>(byte));
        if (small != byte) {
            table[byte] = table[small];
        }
    }
    return table;
}

constexpr Table kLookTable = LookTable();

}  // namespace

std::string CaseFoldedUserId(std::string_view id) {
    std::string folded(id);
    for (char& c : folded) {
        c = static_cast<char>(SmallLetter(static_cast<unsigned char>(c)));
    }
    return folded;
}

std::string LookOfUserId(std::string_view id) {
    std::string look;
    look.reserve(id.size());
    for (const char c : id) {
        look += kLookTable[static_cast<unsigned char>(c)];
    }
    return look;
}

}  // namespace quippet::server
