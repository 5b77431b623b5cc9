// The version a Windows program carries in its version resource, read from
// the program's bytes, so that an upgrade never installs an older build.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quippet {

// The file version of the resource's fixed part: major, minor, patch, build.
struct ProgramVersion {
    std::array<std::uint16_t, 4> parts{};

    auto operator<=>(const ProgramVersion&) const = default;
    // "7.2.1", or "7.2.1.5" when the build part is not 0.
    std::string Text() const;
};

// The version of a program image (PE32 or PE32+), or nothing when it has no
// version resource or is not a program image that holds one whole. Any bytes
// may come: nothing is read outside `image`.
std::optional<ProgramVersion> ProgramVersionOf(std::string_view image);

}  // namespace quippet
