// The path to the resource: the image's headers name the resource directory's
// address, the section table places that address in the file, and the
// directory's tree (type RT_VERSION, then its first name and its first
// language) leads to VS_VERSIONINFO, whose value is VS_FIXEDFILEINFO.
#include "upgrade/program_version.h"

namespace quippet {

namespace {

constexpr std::uint32_t kPeSignature = 0x00004550;  // "PE\0\0"
constexpr std::uint16_t kPe32Magic = 0x10b;
constexpr std::uint16_t kPe32PlusMagic = 0x20b;
constexpr std::size_t kResourceDirectory = 2;
constexpr std::uint32_t kVersionResourceType = 16;  // RT_VERSION
constexpr std::uint32_t kSubdirectoryBit = 0x80000000;
constexpr std::uint32_t kFixedInfoSignature = 0xFEEF04BD;
constexpr std::u16string_view kVersionInfoKey = u"VS_VERSION_INFO";

// Little-endian numbers at offsets of a byte range, each read only when it
// lies whole inside it.
class Bytes {
public:
    explicit Bytes(std::string_view bytes) : bytes_(bytes) {}

    std::optional<std::uint32_t> Number(std::uint64_t offset, int size) const {
        if (offset > bytes_.size() || bytes_.size() - offset < static_cast<std::uint64_t>(size)) {
            return std::nullopt;
        }
        std::uint32_t value = 0;
        for (int i = size - 1; i >= 0; --i) {
            value = value << 8 | static_cast<unsigned char>(bytes_[offset + i]);
        }
        return value;
    }
    std::optional<std::uint32_t> U16(std::uint64_t offset) const { return Number(offset, 2); }
    std::optional<std::uint32_t> U32(std::uint64_t offset) const { return Number(offset, 4); }

    std::optional<Bytes> Part(std::uint64_t offset, std::uint64_t size) const {
        if (offset > bytes_.size() || bytes_.size() - offset < size) {
            return std::nullopt;
        }
        return Bytes(bytes_.substr(offset, size));
    }

private:
    std::string_view bytes_;
};

struct Section {
    std::uint32_t address = 0;
    std::uint32_t rawSize = 0;
    std::uint32_t rawOffset = 0;
};

// The image's resource directory and the sections that hold its data.
struct Image {
    Bytes file;
    std::uint32_t resourceAddress = 0;
    std::uint64_t sectionTable = 0;
    std::uint32_t sectionCount = 0;

    // The file's bytes at a relative virtual address, `size` of them.
    std::optional<Bytes> At(std::uint32_t address, std::uint64_t size) const {
        for (std::uint32_t i = 0; i < sectionCount; ++i) {
            const std::uint64_t entry = sectionTable + std::uint64_t{i} * 40;
            const auto start = file.U32(entry + 12);
            const auto rawSize = file.U32(entry + 16);
            const auto rawOffset = file.U32(entry + 20);
            if (!start || !rawSize || !rawOffset) {
                return std::nullopt;
            }
            if (address >= *start && address - *start < *rawSize) {
                const std::uint32_t into = address - *start;
                if (size > *rawSize - into) {
                    return std::nullopt;
                }
                return file.Part(std::uint64_t{*rawOffset} + into, size);
            }
        }
        return std::nullopt;
    }
};

std::optional<Image> ReadHeaders(std::string_view bytes) {
    const Bytes file(bytes);
    if (file.U16(0) != 0x5A4D) {  // "MZ"
        return std::nullopt;
    }
    const auto pe = file.U32(0x3C);
    if (!pe || file.U32(*pe) != kPeSignature) {
        return std::nullopt;
    }
    const std::uint64_t coff = std::uint64_t{*pe} + 4;
    const auto sectionCount = file.U16(coff + 2);
    const auto optionalSize = file.U16(coff + 16);
    const std::uint64_t optional = coff + 20;
    const auto magic = file.U16(optional);
    if (!sectionCount || !optionalSize || !magic) {
        return std::nullopt;
    }
    std::uint64_t directories = 0;
    if (*magic == kPe32Magic) {
        directories = 96;
    } else if (*magic == kPe32PlusMagic) {
        directories = 112;
    } else {
        return std::nullopt;
    }
    const auto directoryCount = file.U32(optional + directories - 4);
    if (!directoryCount || *directoryCount <= kResourceDirectory ||
        directories + (kResourceDirectory + 1) * 8 > *optionalSize) {
        return std::nullopt;
    }
    const auto resources = file.U32(optional + directories + kResourceDirectory * 8);
    if (!resources || *resources == 0) {
        return std::nullopt;
    }
    return Image{file, *resources, optional + *optionalSize, *sectionCount};
}

// The offset, from the resource directory's start, that an entry of the
// directory at `directory` leads to: the entry for `id`, or the first one.
std::optional<std::uint32_t> EntryTarget(const Image& image, std::uint32_t directory,
                                         std::optional<std::uint32_t> id) {
    const auto header = image.At(image.resourceAddress + directory, 16);
    if (!header) {
        return std::nullopt;
    }
    const auto named = header->U16(12);
    const auto numbered = header->U16(14);
    const std::uint32_t count = *named + *numbered;
    const auto entries = image.At(image.resourceAddress + directory + 16, std::uint64_t{count} * 8);
    if (!entries || count == 0) {
        return std::nullopt;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto name = entries->U32(std::uint64_t{i} * 8);
        const auto target = entries->U32(std::uint64_t{i} * 8 + 4);
        if (!id || (i >= *named && *name == *id)) {
            return target;
        }
    }
    return std::nullopt;
}

std::optional<std::uint32_t> Subdirectory(const Image& image, std::uint32_t directory,
                                          std::optional<std::uint32_t> id) {
    const auto target = EntryTarget(image, directory, id);
    if (!target || (*target & kSubdirectoryBit) == 0) {
        return std::nullopt;
    }
    return *target & ~kSubdirectoryBit;
}

std::optional<ProgramVersion> FixedVersion(const Bytes& info) {
    // VS_VERSIONINFO: its length, its value's length, its type, its key with
    // the closing zero, then the value on a 32-bit boundary.
    const std::uint64_t keyEnd = 6 + (kVersionInfoKey.size() + 1) * 2;
    const std::uint64_t value = (keyEnd + 3) / 4 * 4;
    const auto valueLength = info.U16(2);
    if (!valueLength || *valueLength < 52) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i <= kVersionInfoKey.size(); ++i) {
        const char16_t expected = i < kVersionInfoKey.size() ? kVersionInfoKey[i] : u'\0';
        if (info.U16(6 + i * 2) != expected) {
            return std::nullopt;
        }
    }
    const auto signature = info.U32(value);
    const auto high = info.U32(value + 8);
    const auto low = info.U32(value + 12);
    if (signature != kFixedInfoSignature || !high || !low) {
        return std::nullopt;
    }
    return ProgramVersion{
        {static_cast<std::uint16_t>(*high >> 16), static_cast<std::uint16_t>(*high & 0xFFFF),
         static_cast<std::uint16_t>(*low >> 16), static_cast<std::uint16_t>(*low & 0xFFFF)}};
}

}  // namespace

std::string ProgramVersion::Text() const {
    std::string text =
        std::to_string(parts[0]) + "." + std::to_string(parts[1]) + "." + std::to_string(parts[2]);
    if (parts[3] != 0) {
        text += "." + std::to_string(parts[3]);
    }
    return text;
}

std::optional<ProgramVersion> ProgramVersionOf(std::string_view bytes) {
    const auto image = ReadHeaders(bytes);
    if (!image) {
        return std::nullopt;
    }
    const auto names = Subdirectory(*image, 0, kVersionResourceType);
    const auto languages = names ? Subdirectory(*image, *names, std::nullopt) : std::nullopt;
    const auto entry = languages ? EntryTarget(*image, *languages, std::nullopt) : std::nullopt;
    if (!entry || (*entry & kSubdirectoryBit) != 0) {
        return std::nullopt;
    }
    // The data entry: the data's own relative virtual address and its size.
    const auto dataEntry = image->At(image->resourceAddress + *entry, 8);
    if (!dataEntry) {
        return std::nullopt;
    }
    const auto data = image->At(*dataEntry->U32(0), *dataEntry->U32(4));
    return data ? FixedVersion(*data) : std::nullopt;
}

}  // namespace quippet
