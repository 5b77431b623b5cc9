/*
 * Builds a small 64-bit Windows program image in memory whose headers and resource tree lead to a
 * version resource. ProgramImage starts from a zero-filled buffer and writes its fields through
 * PutNumber, so a field it does not write reads as zero. A reader goes from the headers and
 * section table through the type, name and language directories to the data entry, and from there
 * to the version.
 */
#include "testing/upgrade/program_image.h"

namespace quippet::testing {

using namespace image_layout;

// Low byte first: 0x5A4D with size 2 stores 0x4D, then 0x5A. A write past the end grows the buffer
// with zeros. size may be at most 4, the width of value.
void PutNumber(std::string& bytes, std::size_t offset, std::uint32_t value, int size) {
    if (bytes.size() < offset + size) {
        bytes.resize(offset + size, '\0');
    }
    for (int i = 0; i < size; ++i) {
        bytes[offset + i] = static_cast<char>(value >> (8 * i) & 0xFF);
    }
}

std::string ProgramImage(const ProgramVersion& version, std::string_view tail) {
    std::string image(kResources + 0x200, '\0');
    const auto put = [&image](std::size_t offset, std::uint32_t value, int size) {
        PutNumber(image, offset, value, size);
    };
    put(0, 0x5A4D, 2);
    put(0x3C, kPeHeader, 4);
    put(kPeHeader, 0x00004550, 4);
    put(kPeHeader + 4 + 2, 2, 2);     // two sections
    put(kPeHeader + 4 + 16, 240, 2);  // the optional header's size
    put(kOptionalHeader, 0x20b, 2);
    put(kDirectoryCount, 16, 4);
    put(kResourceDirectoryEntry, kResourceAddress, 4);
    put(kResourceDirectoryEntry + 4, 0x200, 4);
    const auto section = [&](int i, std::uint32_t address, std::uint32_t size, std::uint32_t raw) {
        const std::size_t entry = kSectionTable + i * 40;
        put(entry + 8, size, 4);
        put(entry + 12, address, 4);
        put(entry + 16, size, 4);
        put(entry + 20, raw, 4);
    };
    section(0, 0x1000, 0x100, 0x300);
    section(1, kResourceAddress, 0x200, kResources);

    // The types: an icon (3) and the version (16), both by number.
    constexpr std::size_t kNameDirectory = kResources + 0x18;
    put(kTypeDirectory + 14, 2, 2);
    put(kTypeDirectory + 16, 3, 4);
    // The high bit marks an offset to a further directory, counted from the start of the
    // resources; without it the offset leads to a data entry.
    put(kTypeDirectory + 20, 0x80000000 | (kNameDirectory - kResources), 4);
    put(kTypeDirectory + 24, 16, 4);
    put(kTypeDirectory + 28, 0x80000000 | (kNameDirectory - kResources), 4);
    // The names: one, "1"; its languages: one, US English.
    put(kNameDirectory + 14, 1, 2);
    put(kNameDirectory + 16, 1, 4);
    put(kNameDirectory + 20, 0x80000000 | (kLanguageDirectory - kResources), 4);
    put(kLanguageDirectory + 14, 1, 2);
    put(kLanguageDirectory + 16, 0x409, 4);
    put(kLanguageDirectory + 20, kDataEntry - kResources, 4);
    constexpr std::uint32_t kInfoSize = 0x5C;
    // Unlike the directory offsets, this is an address in the loaded image, hence
    // kResourceAddress.
    put(kDataEntry, kResourceAddress + (kVersionInfo - kResources), 4);
    put(kDataEntry + 4, kInfoSize, 4);
    // VS_VERSIONINFO and its fixed part, on the 32-bit boundary after the key.
    put(kVersionInfo, kInfoSize, 2);
    put(kVersionInfo + 2, 52, 2);
    const std::u16string_view key = u"VS_VERSION_INFO";
    for (std::size_t i = 0; i < key.size(); ++i) {
        put(kVersionInfo + 6 + 2 * i, key[i], 2);
    }
    // Three 16-bit fields take 6 bytes, the key's 15 characters 30 and its terminator 2, which
    // makes 38; the next 32-bit boundary is 40. With the 52 bytes of the fixed part the whole is
    // 92, or 0x5C.
    const std::size_t fixed = kVersionInfo + 40;
    const auto& parts = version.parts;
    put(fixed, 0xFEEF04BD, 4);
    put(fixed + 4, 0x10000, 4);
    put(fixed + 8, std::uint32_t{parts[0]} << 16 | parts[1], 4);
    put(fixed + 12, std::uint32_t{parts[2]} << 16 | parts[3], 4);
    return image.append(tail);
}

}  // namespace quippet::testing
