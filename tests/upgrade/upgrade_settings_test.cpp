/*
 * Checks how the text of a settings file is read over a set of defaults. Each case goes through
 * ParseUpgradeSettings, which returns a variant: either complete settings or an error with a line
 * number and a reason. The good cases compare the resulting fields with the expected ones, so a
 * setting that the text leaves out must keep its default. The bad cases pin the exact wording of
 * the reason, so a change of message or limit in the parser has to be made here too.
 */
#include <gtest/gtest.h>

#include <variant>

#include "upgrade/upgrade_settings.h"

namespace quippet {
namespace {

// Two different pins of the required 64 hex digits, so a test can tell a pin read from the text
// from the default one.
const std::string kPinA(64, 'a');
const std::string kPinB(64, 'b');

// The values are given in member order: host, port, largest download in bytes, pins, longest
// download in seconds, idle seconds. They differ from the shipped settings, so the tests of the
// parser don't depend on what ships.
UpgradeSettings Defaults() { return {"quippet.example.net", 80, 1000, {kPinA}, 120, 45}; }

TEST(UpgradeSettingsTest, ShippedSettingsAreCompleteAndAskPort80) {
    const UpgradeSettings& shipped = BuiltInUpgradeSettings();
    EXPECT_FALSE(shipped.serverHost.empty());
    EXPECT_EQ(shipped.serverPort, 80);
    EXPECT_EQ(shipped.maxDownloadBytes, 64u * 1024 * 1024);
    // Time enough for the largest download at the receive phase's pace.
    EXPECT_EQ(shipped.maxDownloadSeconds, 300u);
    EXPECT_EQ(shipped.downloadIdleSeconds, 30u);
    // An assertion that stops the test, because the next line indexes the first pin.
    ASSERT_EQ(shipped.signerPins.size(), 1u);
    EXPECT_EQ(shipped.signerPins[0].size(), 64u);
}

// A settings text and the whole result expected from reading it over Defaults().
struct GoodCase {
    const char* name;
    std::string text;
    UpgradeSettings expected;
};

void PrintTo(const GoodCase& c, std::ostream* os) { *os << c.name; }

class UpgradeSettingsGoodTest : public ::testing::TestWithParam<GoodCase> {};

TEST_P(UpgradeSettingsGoodTest, ReadsOverDefaults) {
    const auto parsed = ParseUpgradeSettings(GetParam().text, Defaults());
    // The streamed reason is evaluated only when the assertion fails, so std::get does not throw
    // when the variant holds settings.
    ASSERT_TRUE(std::holds_alternative<UpgradeSettings>(parsed))
        << std::get<SettingsError>(parsed).reason;
    const auto& settings = std::get<UpgradeSettings>(parsed);
    const UpgradeSettings& expected = GetParam().expected;
    // Compared field by field, so that a failure names the setting that went wrong.
    EXPECT_EQ(settings.serverHost, expected.serverHost);
    EXPECT_EQ(settings.serverPort, expected.serverPort);
    EXPECT_EQ(settings.maxDownloadBytes, expected.maxDownloadBytes);
    EXPECT_EQ(settings.signerPins, expected.signerPins);
    EXPECT_EQ(settings.maxDownloadSeconds, expected.maxDownloadSeconds);
    EXPECT_EQ(settings.downloadIdleSeconds, expected.downloadIdleSeconds);
}

// Pins in the text replace the default list instead of adding to it: with kPinA as default, the
// lines kPinB and kPinA give exactly {kPinB, kPinA}, in the order of the text. The largest and
// shortest values sit right on the limits that the bad cases step over by one.
INSTANTIATE_TEST_SUITE_P(
    Texts, UpgradeSettingsGoodTest,
    ::testing::Values(GoodCase{"Empty", "", Defaults()},
                      GoodCase{"CommentsAndBlankLines",
                               "# a comment\r\n\r\n   \n# UpgradeServerPort = 1\n", Defaults()},
                      GoodCase{"EverySetting",
                               "UpgradeServerHost = 127.0.0.1\r\nUpgradeServerPort=8080\r\n"
                               "MaxDownloadBytes = 500\r\nMaxDownloadSeconds = 60\r\n"
                               "DownloadIdleSeconds = 5\r\nSignerPin = " +
                                   kPinB + "\r\n",
                               {"127.0.0.1", 8080, 500, {kPinB}, 60, 5}},
                      GoodCase{"PinsReplaceTheDefaultsTogether",
                               "SignerPin = " + kPinB + "\nSignerPin = " + kPinA + "\n",
                               {"quippet.example.net", 80, 1000, {kPinB, kPinA}, 120, 45}},
                      GoodCase{"PinAsOpensslPrintsIt",
                               "SignerPin = " +
                                   [] {
                                       // Builds 32 upper-case byte pairs with colons between them,
                                       // 64 digits and 31 colons, or 95 characters. The parser
                                       // must drop the colons and lower the case to arrive at
                                       // kPinB.
                                       std::string colons;
                                       for (int i = 0; i < 32; ++i) {
                                           colons += i == 0 ? "BB" : ":BB";
                                       }
                                       return colons;
                                   }(),
                               {"quippet.example.net", 80, 1000, {kPinB}, 120, 45}},
                      GoodCase{"SpacesAndTabsAroundValues",
                               "\tUpgradeServerHost\t=  maker.example  \n",
                               {"maker.example", 80, 1000, {kPinA}, 120, 45}},
                      GoodCase{"LargestValues",
                               "UpgradeServerPort = 65535\nMaxDownloadBytes = 2147483647\n"
                               "MaxDownloadSeconds = 86400\nDownloadIdleSeconds = 86400\n",
                               {"quippet.example.net", 65535, 2147483647, {kPinA}, 86400, 86400}},
                      GoodCase{"ShortestTimes",
                               "MaxDownloadSeconds = 10\nDownloadIdleSeconds = 1\n",
                               {"quippet.example.net", 80, 1000, {kPinA}, 10, 1}}),
    [](const auto& info) { return info.param.name; });

// A text with one fault, the number of the line it is on, counted from 1, and the exact reason.
struct BadCase {
    const char* name;
    std::string text;
    int line;
    std::string reason;
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

// Shared by the cases that break the same limit from either side; 86400 seconds are one day.
const std::string kTimeLimitFault =
    "MaxDownloadSeconds must be a number of seconds from 10 to 86400";
const std::string kIdleFault = "DownloadIdleSeconds must be a number of seconds from 1 to 86400";

class UpgradeSettingsBadTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(UpgradeSettingsBadTest, NamesTheLineAndTheFault) {
    const auto parsed = ParseUpgradeSettings(GetParam().text, Defaults());
    // Stops the test if the text was accepted, since std::get below would throw on a variant that
    // holds settings.
    ASSERT_TRUE(std::holds_alternative<SettingsError>(parsed));
    const auto& error = std::get<SettingsError>(parsed);
    EXPECT_EQ(error.line, GetParam().line);
    EXPECT_EQ(error.reason, GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, UpgradeSettingsBadTest,
    ::testing::Values(
        BadCase{"NoEquals", "# fine\r\nUpgradeServerHost 127.0.0.1\r\n", 2,
                "expected Name = value"},
        BadCase{"UnknownName", "UpgradeServerHost = a\nServerPort = 80\n", 2,
                "unknown setting ServerPort"},
        BadCase{"EmptyHost", "UpgradeServerHost =\n", 1, "UpgradeServerHost needs one host name"},
        BadCase{"TwoHosts", "UpgradeServerHost = a b\n", 1,
                "UpgradeServerHost needs one host name"},
        BadCase{"ControlCharacterInHost", "UpgradeServerHost = a\r\rb\n", 1,
                "UpgradeServerHost needs one host name"},
        BadCase{"NulInHost", std::string("UpgradeServerHost = evil\0good\n", 30), 1,
                "UpgradeServerHost needs one host name"},
        BadCase{"PortZero", "UpgradeServerPort = 0\n", 1,
                "UpgradeServerPort must be a port from 1 to 65535"},
        BadCase{"PortTooLarge", "UpgradeServerPort = 65536\n", 1,
                "UpgradeServerPort must be a port from 1 to 65535"},
        BadCase{"PortNotANumber", "UpgradeServerPort = 80x\n", 1,
                "UpgradeServerPort must be a port from 1 to 65535"},
        BadCase{"NegativePort", "UpgradeServerPort = -80\n", 1,
                "UpgradeServerPort must be a port from 1 to 65535"},
        BadCase{"CapZero", "MaxDownloadBytes = 0\n", 1,
                "MaxDownloadBytes must be a byte count from 1 to 2147483647"},
        BadCase{"CapTooLarge", "MaxDownloadBytes = 2147483648\n", 1,
                "MaxDownloadBytes must be a byte count from 1 to 2147483647"},
        BadCase{"PinTooShort", "SignerPin = " + std::string(63, 'a') + "\n", 1,
                "SignerPin must be a SHA-256 digest of 64 hex digits"},
        BadCase{"PinNotHex", "SignerPin = " + std::string(63, 'a') + "g\n", 1,
                "SignerPin must be a SHA-256 digest of 64 hex digits"},
        BadCase{"PinEmpty", "SignerPin =\n", 1,
                "SignerPin must be a SHA-256 digest of 64 hex digits"},
        BadCase{"TimeLimitShorterThanTheQuietSeconds", "MaxDownloadSeconds = 9\n", 1,
                kTimeLimitFault},
        BadCase{"TimeLimitZero", "MaxDownloadSeconds = 0\n", 1, kTimeLimitFault},
        BadCase{"TimeLimitOverADay", "MaxDownloadSeconds = 86401\n", 1, kTimeLimitFault},
        BadCase{"TimeLimitWithUnit", "MaxDownloadSeconds = 5m\n", 1, kTimeLimitFault},
        BadCase{"TimeLimitBeyond32Bits", "MaxDownloadSeconds = 4294967306\n", 1, kTimeLimitFault},
        BadCase{"IdleTimeZero", "DownloadIdleSeconds = 0\n", 1, kIdleFault},
        BadCase{"IdleTimeOverADay", "DownloadIdleSeconds = 86401\n", 1, kIdleFault},
        BadCase{"IdleTimeFractional", "DownloadIdleSeconds = 2.5\n", 1, kIdleFault}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace quippet
