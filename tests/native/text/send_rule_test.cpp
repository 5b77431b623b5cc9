// The send rule and the ID check under Windows-1252, 1251 and 1253: a text that fits
// the code page goes out in it byte for byte as ever, any other as UTF-8, every one
// as UTF-8 with SendUtf8; the ID always in the code page.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "testing/test_code_pages.h"
#include "text/receive_rule.h"
#include "text/send_rule.h"

namespace quippet {
namespace {

using testing::WindowsCodePage;

const std::string kPrivet = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";  // Привет
const std::string kCafe = "caf\xC3\xA9";                                         // café
const std::string kGreek = "\xCE\x93\xCE\xB5\xCE\xB9\xCE\xAC";                   // Γειά
const std::string kEmoji = "\xF0\x9F\x98\x80";

struct SendCase {
    const char* name;
    int codePage;
    bool sendUtf8;
    std::string id;  // as IdBox holds it
    std::string text;
    std::string wire;  // the chat line's bytes
};

void PrintTo(const SendCase& c, std::ostream* os) { *os << c.name; }

class SendRuleTest : public ::testing::TestWithParam<SendCase> {};

TEST_P(SendRuleTest, ChatLineGoesOutAsItsCaseSays) {
    const SendCase& c = GetParam();
    const WindowsCodePage codePage(c.codePage);
    const std::optional<std::string> id = IdBytes(codePage, c.id);
    ASSERT_TRUE(id);
    const SendRule rule{codePage, c.sendUtf8};
    const std::string wire = rule.ChatLine(*id, c.text);
    EXPECT_EQ(wire, c.wire);
    // Whatever went out, a client of the same code page shows what was typed.
    EXPECT_EQ(ShownLine(codePage, wire), "<" + c.id + "> " + c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SendRuleTest,
    ::testing::Values(
        SendCase{"AsciiByteForByteAsEver", 1252, false, "Visitor", "hello", "<Visitor> hello"},
        SendCase{"FitsWestern", 1252, false, "Ann", kCafe, "<Ann> caf\xE9"},
        SendCase{"FitsCyrillic", 1251, false, "Ann", kPrivet, "<Ann> \xCF\xF0\xE8\xE2\xE5\xF2"},
        SendCase{"FitsGreek", 1253, false, "Ann", kGreek, "<Ann> \xC3\xE5\xE9\xDC"},
        SendCase{"CyrillicDoesNotFitWestern", 1252, false, "Ann", kPrivet, "<Ann> " + kPrivet},
        SendCase{"AccentDoesNotFitCyrillic", 1251, false, "Ann", kCafe, "<Ann> " + kCafe},
        SendCase{"OneEmojiSendsTheWholeTextInUtf8", 1252, false, "Ann", kCafe + " " + kEmoji,
                 "<Ann> " + kCafe + " " + kEmoji},
        SendCase{"SendUtf8", 1252, true, "Ann", kCafe, "<Ann> " + kCafe},
        SendCase{"SendUtf8KeepsTheIdInTheCodePage", 1252, true, "Zo\xC3\xAB", kCafe,
                 "<Zo\xEB> " + kCafe},
        SendCase{"AccentedIdBeforeACyrillicText", 1252, false, "Zo\xC3\xAB", kPrivet,
                 "<Zo\xEB> " + kPrivet},
        SendCase{"GreekIdInGreek", 1253, false, kGreek, kCafe, "<\xC3\xE5\xE9\xDC> " + kCafe}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SendRuleTest, AwayLineIsInOneEncodingBesideItsId) {
    const WindowsCodePage western(1252);
    const SendRule rule{western, false};
    EXPECT_EQ(rule.AwayLine("3:04 PM", "Zo\xEB", "caf\xC3\xA9"), "3:04 PM <Zo\xEB> <<caf\xE9>>");
    EXPECT_EQ(rule.AwayLine("3:04 PM", "Ann", kPrivet.substr(0, 4)),
              "3:04 PM <Ann> <<" + kPrivet.substr(0, 4) + ">>");
    const SendRule allUtf8{western, true};
    EXPECT_EQ(allUtf8.AwayLine("3:04 PM", "Ann", kCafe), "3:04 PM <Ann> <<" + kCafe + ">>");
}

struct IdCase {
    std::string id;
    int codePage;
    std::optional<std::string> bytes;
};

TEST(IdCheckTest, AnIdWithACharacterOutsideTheCodePageIsRefused) {
    for (const IdCase& c : {
             IdCase{"Visitor", 1252, "Visitor"},
             IdCase{"Zo\xC3\xAB", 1252, "Zo\xEB"},
             IdCase{"Zo\xC3\xAB", 1251, std::nullopt},
             IdCase{kGreek, 1253, "\xC3\xE5\xE9\xDC"},
             IdCase{kGreek, 1252, std::nullopt},
             IdCase{kPrivet, 1251, "\xCF\xF0\xE8\xE2\xE5\xF2"},
             IdCase{kPrivet, 1253, std::nullopt},
             IdCase{"Ann" + kEmoji, 1252, std::nullopt},
             // A look-alike is no fit: no best-fit "a" for the Cyrillic "а".
             IdCase{"\xD0\xB0nn", 1252, std::nullopt},
         }) {
        EXPECT_EQ(IdBytes(WindowsCodePage(c.codePage), c.id), c.bytes)
            << c.id << " in " << c.codePage;
    }
    EXPECT_TRUE(kIdOutsideCodePage.starts_with("Error! "));
}

}  // namespace
}  // namespace quippet
