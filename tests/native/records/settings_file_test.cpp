// The 25-line text of "QuippetC1.cfg": reading numbers, splitting lines and
// writing the file.
#include <gtest/gtest.h>

#include <limits>
#include <string_view>

#include "records/settings_file.h"

namespace quippet {
namespace {

using namespace std::string_view_literals;

struct NumberCase {
    std::string_view line;
    std::int32_t value;
};

class SettingsNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(SettingsNumberTest, ReadsAsDecimalRoundedHalfToEven) {
    EXPECT_EQ(ReadSettingsNumber(GetParam().line), GetParam().value)
        << '"' << GetParam().line << '"';
}

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

INSTANTIATE_TEST_SUITE_P(
    Lines, SettingsNumberTest,
    ::testing::Values(
        // Plain integers, as the client writes them.
        NumberCase{"0", 0}, NumberCase{"400", 400}, NumberCase{"-16", -16},
        NumberCase{"11860990", 11860990}, NumberCase{"2147483647", kMax},
        NumberCase{"-2147483648", kMin},
        // Hand-edited forms that still read as numbers.
        NumberCase{" 7", 7}, NumberCase{"   -7", -7}, NumberCase{"+3", 3}, NumberCase{"007", 7},
        NumberCase{"12.5", 12}, NumberCase{"13.5", 14}, NumberCase{"-2.5", -2},
        NumberCase{"-3.5", -4}, NumberCase{"0.5", 0}, NumberCase{"1.5", 2}, NumberCase{"2.4999", 2},
        NumberCase{"2.5001", 3}, NumberCase{"5.", 5}, NumberCase{".5", 0}, NumberCase{".51", 1},
        NumberCase{"1e2", 100}, NumberCase{"1E2", 100}, NumberCase{"2.5e1", 25},
        NumberCase{"1e+2", 100}, NumberCase{"125e-1", 12}, NumberCase{"-1e-400", 0},
        // Beyond 32 bits: held at the limits.
        NumberCase{"99999999999", kMax}, NumberCase{"-99999999999", kMin},
        NumberCase{"1e400", kMax}, NumberCase{"-1e400", kMin},
        // Anything else reads 0.
        NumberCase{"", 0}, NumberCase{"7 ", 0}, NumberCase{"400 ", 0}, NumberCase{"abc", 0},
        NumberCase{"12abc", 0}, NumberCase{"\t7", 0}, NumberCase{"- 7", 0}, NumberCase{"+-7", 0},
        NumberCase{"--7", 0}, NumberCase{".", 0}, NumberCase{"e2", 0}, NumberCase{"1e", 0},
        NumberCase{"1e+", 0}, NumberCase{"1.2.3", 0}, NumberCase{"0x10", 0}, NumberCase{"1,5", 0},
        NumberCase{"7\n", 0}, NumberCase{"7\r", 0}, NumberCase{"7\0"sv, 0}));

SettingsRecord Sample() {
    SettingsRecord r;
    r.serverAddress = "10.0.0.5";
    r.userId = "Ann";
    r.port = "54537";
    r.mainTop = 80;
    r.mainLeft = -4;
    r.mainHeight = 500;
    r.mainWidth = 640;
    r.chatPaneHeight = 197;
    r.chatPaneWidth = 604;
    r.inputPaneTop = 302;
    r.inputPaneWidth = 604;
    r.awayListCheck = 1;
    r.fqdn = "chat.example";
    r.timeStamps = 1;
    r.usersAltFont = 0;
    r.chatFace = "Courier New";
    r.chatHeight = -16;
    r.chatWeight = 700;
    r.background = 11860990;
    r.textColour = 128;
    r.autoRecord = 1;
    r.sound = 0;
    r.popUp = 2;
    return r;
}

constexpr std::string_view kSampleFile =
    "10.0.0.5\r\nAnn\r\n54537\r\n80\r\n-4\r\n500\r\n640\r\n197\r\n604\r\n302\r\n604\r\n0\r\n0\r\n"
    "1\r\nchat.example\r\n1\r\n0\r\nCourier "
    "New\r\n-16\r\n700\r\n11860990\r\n128\r\n1\r\n0\r\n2\r\n";

TEST(SettingsFileTest, FormatWritesTwentyFiveLinesEachEndedByCrLf) {
    EXPECT_EQ(FormatSettings(Sample()), kSampleFile);
    EXPECT_EQ(
        FormatSettings(SettingsRecord{}),
        "\r\n\r\n\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n\r\n0\r\n0\r\n\r\n0\r\n"
        "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n");
}

TEST(SettingsFileTest, ParseReadsWhatFormatWrote) {
    EXPECT_EQ(ParseSettings(kSampleFile), Sample());
    EXPECT_EQ(ParseSettings(FormatSettings(SettingsRecord{})), SettingsRecord{});
}

TEST(SettingsFileTest, LastLineMayLackItsLineEndAndTextAfterLine25IsIgnored) {
    std::string file(kSampleFile);
    file.resize(file.size() - 2);  // line 25 without CR LF
    EXPECT_EQ(ParseSettings(file), Sample());
    EXPECT_EQ(ParseSettings(std::string(kSampleFile) + "9\r\nextra\r\n"), Sample());
}

TEST(SettingsFileTest, ReservedLinesAreIgnoredWhateverTheyHold) {
    std::string file(kSampleFile);
    const std::string reserved = "604\r\n0\r\n0\r\n1\r\n";
    file.replace(file.find(reserved), reserved.size(), "604\r\nanything at all\r\n-99\r\n1\r\n");
    EXPECT_EQ(ParseSettings(file), Sample());
}

TEST(SettingsFileTest, FileCutShortLeavesTextsEmptyAndNumbersZero) {
    SettingsRecord expected;
    expected.serverAddress = "10.0.0.5";
    expected.userId = "Ann";
    EXPECT_EQ(ParseSettings("10.0.0.5\r\nAnn\r\n"), expected);
    EXPECT_EQ(ParseSettings(""), SettingsRecord{});
}

TEST(SettingsFileTest, OnlyCrLfEndsALine) {
    // A lone LF or CR stays inside its line: the text keeps it, a number
    // holding it reads 0.
    const SettingsRecord r = ParseSettings("a\nb\r\nc\rd\r\n54537\r\n80\n\r\n");
    EXPECT_EQ(r.serverAddress, "a\nb");
    EXPECT_EQ(r.userId, "c\rd");
    EXPECT_EQ(r.port, "54537");
    EXPECT_EQ(r.mainTop, 0);
}

TEST(SettingsFileTest, TextLinesAreKeptUnchanged) {
    const SettingsRecord r = ParseSettings("  10.0.0.5 \r\n Ann\t\r\n");
    EXPECT_EQ(r.serverAddress, "  10.0.0.5 ");
    EXPECT_EQ(r.userId, " Ann\t");
}

}  // namespace
}  // namespace quippet
