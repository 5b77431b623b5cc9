// A font description: what the font dialog chooses, the settings file keeps
// (face, height and weight) and a front end makes its font objects from.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quippet {

struct FontSpec {
    std::int32_t height = 0;
    std::int32_t width = 0;
    std::int32_t escapement = 0;
    std::int32_t orientation = 0;
    std::int32_t weight = 400;
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t strikeOut = 0;
    std::uint8_t charSet = 1;  // DEFAULT_CHARSET
    std::uint8_t outPrecision = 0;
    std::uint8_t clipPrecision = 0;
    std::uint8_t quality = 0;
    std::uint8_t pitchAndFamily = 0;
    std::array<char, 32> faceName{};  // at most 31 characters and a zero

    std::string Face() const { return std::string(faceName.data()); }
    // Keeps at most 31 characters.
    void SetFace(std::string_view face) {
        faceName.fill('\0');
        face = face.substr(0, faceName.size() - 1);
        face.copy(faceName.data(), face.size());
    }

    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

}  // namespace quippet
