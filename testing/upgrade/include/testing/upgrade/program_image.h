// Program images as the linker lays them out, for the upgrade utility's tests:
// a PE32+ image with a code section and a resource section whose tree holds an
// icon before the version resource, then a tail of the test's choice that
// tells one build from another.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "upgrade/program_version.h"

namespace quippet::testing {

std::string ProgramImage(const ProgramVersion& version, std::string_view tail = {});

// Where ProgramImage puts each part, for tests that break one.
namespace image_layout {
inline constexpr std::size_t kPeHeader = 0x80;
inline constexpr std::size_t kOptionalHeader = kPeHeader + 24;
inline constexpr std::size_t kDirectoryCount = kOptionalHeader + 108;
inline constexpr std::size_t kResourceDirectoryEntry = kOptionalHeader + 112 + 2 * 8;
inline constexpr std::size_t kSectionTable = kOptionalHeader + 240;
inline constexpr std::uint32_t kResourceAddress = 0x3000;
// In the file, the resources' start and, from there, their parts: the types,
// the languages of the version's one name, the data entry, VS_VERSIONINFO.
inline constexpr std::size_t kResources = 0x400;
inline constexpr std::size_t kTypeDirectory = kResources;
inline constexpr std::size_t kLanguageDirectory = kResources + 0x30;
inline constexpr std::size_t kDataEntry = kResources + 0x48;
inline constexpr std::size_t kVersionInfo = kResources + 0x58;
}  // namespace image_layout

// Writes `size` bytes of `value`, little-endian, at `offset`, growing `bytes`
// as needed.
void PutNumber(std::string& bytes, std::size_t offset, std::uint32_t value, int size);

}  // namespace quippet::testing
