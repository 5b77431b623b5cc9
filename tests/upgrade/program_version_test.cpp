// The version read from a program image's version resource: an image laid out
// as the linker does it, with every part a reader must find its way through,
// and each part broken in turn.
#include <gtest/gtest.h>

#include <functional>

#include "testing/upgrade/program_image.h"
#include "upgrade/program_version.h"

namespace quippet::testing {
namespace {

using namespace image_layout;

ProgramVersion Version(std::uint16_t major, std::uint16_t minor, std::uint16_t patch,
                       std::uint16_t build = 0) {
    return {{major, minor, patch, build}};
}

TEST(ProgramVersionTest, ReadsTheFileVersionOfTheResource) {
    const auto version = ProgramVersionOf(ProgramImage(Version(7, 2, 1), "build one"));
    ASSERT_TRUE(version);
    EXPECT_EQ(*version, Version(7, 2, 1));
    EXPECT_EQ(version->Text(), "7.2.1");
    EXPECT_EQ(ProgramVersionOf(ProgramImage(Version(65535, 0, 300, 5)))->Text(), "65535.0.300.5");
}

TEST(ProgramVersionTest, VersionsCompareByTheirPartsInOrder) {
    EXPECT_LT(Version(7, 2, 9), Version(7, 2, 10));
    EXPECT_LT(Version(7, 2, 10), Version(7, 3, 0));
    EXPECT_LT(Version(7, 9, 9), Version(8, 0, 0));
    EXPECT_LT(Version(7, 2, 1), Version(7, 2, 1, 1));
    EXPECT_EQ(Version(7, 2, 9), Version(7, 2, 9));
}

struct BrokenCase {
    const char* name;
    std::function<void(std::string&)> breakIt;
};

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class BrokenImageTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenImageTest, HasNoVersion) {
    std::string image = ProgramImage(Version(7, 2, 1));
    ASSERT_TRUE(ProgramVersionOf(image));
    GetParam().breakIt(image);
    EXPECT_EQ(ProgramVersionOf(image), std::nullopt);
}

void Put(std::string& image, std::size_t offset, std::uint32_t value, int size = 4) {
    PutNumber(image, offset, value, size);
}

INSTANTIATE_TEST_SUITE_P(
    ImageParts, BrokenImageTest,
    ::testing::Values(
        BrokenCase{"NotAnImage", [](std::string& i) { i = "MZ just text"; }},
        BrokenCase{"NoMz", [](std::string& i) { i[0] = 'Z'; }},
        BrokenCase{"PeHeaderPastTheEnd", [](std::string& i) { Put(i, 0x3C, 0xFFFFFFF0); }},
        BrokenCase{"NoPeSignature", [](std::string& i) { i[kPeHeader] = 'X'; }},
        BrokenCase{"UnknownOptionalHeader",
                   [](std::string& i) { Put(i, kOptionalHeader, 0x107, 2); }},
        BrokenCase{"TooFewDirectories", [](std::string& i) { Put(i, kDirectoryCount, 2); }},
        BrokenCase{"NoResourceDirectory",
                   [](std::string& i) { Put(i, kResourceDirectoryEntry, 0); }},
        BrokenCase{"ResourcesInNoSection",
                   [](std::string& i) { Put(i, kResourceDirectoryEntry, 0x9000); }},
        BrokenCase{"SectionPastTheEnd",
                   [](std::string& i) { Put(i, kSectionTable + 40 + 20, 0x7FFFFFF0); }},
        BrokenCase{"NoVersionType", [](std::string& i) { Put(i, kTypeDirectory + 24, 14); }},
        // Both types named: the number 16 of a named entry is no type.
        BrokenCase{"VersionTypeOnlyByName",
                   [](std::string& i) {
                       Put(i, kTypeDirectory + 12, 2, 2);
                       Put(i, kTypeDirectory + 14, 0, 2);
                   }},
        BrokenCase{"TypeLeadsToData",
                   [](std::string& i) { Put(i, kTypeDirectory + 28, kDataEntry - kResources); }},
        BrokenCase{"LanguageLeadsToADirectory",
                   [](std::string& i) {
                       Put(i, kLanguageDirectory + 20, 0x80000000 | (kDataEntry - kResources));
                   }},
        BrokenCase{"EntriesPastTheSection",
                   [](std::string& i) { Put(i, kLanguageDirectory + 14, 60, 2); }},
        BrokenCase{"DataLargerThanItsSection",
                   [](std::string& i) { Put(i, kDataEntry + 4, 0x1000); }},
        BrokenCase{"OtherKey", [](std::string& i) { i[kVersionInfo + 6] = 'W'; }},
        BrokenCase{"ValueTooShort", [](std::string& i) { Put(i, kVersionInfo + 2, 50, 2); }},
        BrokenCase{"NoFixedInfoSignature", [](std::string& i) { Put(i, kVersionInfo + 40, 0); }},
        BrokenCase{"CutInTheFixedInfo", [](std::string& i) { i.resize(kVersionInfo + 48); }},
        BrokenCase{"CutInTheSectionTable", [](std::string& i) { i.resize(kSectionTable + 50); }}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace quippet::testing
