// The client's files beside the system's code page, under Windows-1252, 1251 and 1253:
// the settings file written in the code page when every value fits, else in UTF-8,
// and read back line by line either way; the scratch file for Notepad; the chat log
// read line by line.
#include <gtest/gtest.h>

#include <string>

#include "records/record_files.h"
#include "records/settings_file.h"
#include "records/text_bound.h"
#include "testing/test_code_pages.h"
#include "text/receive_rule.h"

namespace quippet {
namespace {

using testing::WindowsCodePage;

// Six letters of two UTF-8 bytes each. Windows-1253 has them all, 1252 and 1251 do not, so this
// text decides between the code page and UTF-8 in the cases below.
const std::string kGreek = "\xCE\x94\xCE\xBF\xCE\xBA\xCE\xB9\xCE\xBC\xCE\xAE";  // Δοκιμή
// Two characters of three UTF-8 bytes each, which none of the three code pages holds.
const std::string kChinese = "\xE8\x81\x8A\xE5\xA4\xA9";                        // 聊天
const std::string kCafe = "caf\xC3\xA9";                                        // café

// Only the three texts vary. The other fields are plain ASCII or numbers, so they can't be what
// pushes a file out of the code page.
SettingsRecord WithTexts(const std::string& id, const std::string& host, const std::string& face) {
    SettingsRecord r;
    r.serverAddress = "10.0.0.5";
    r.userId = id;
    r.port = "54537";
    r.fqdn = host;
    r.chatFace = face;
    r.chatHeight = -16;
    r.chatWeight = 700;
    return r;
}

struct RoundTrip {
    const char* name;
    int codePage;
    SettingsRecord record;
    bool inCodePage;  // written as older clients read it
};

// GoogleTest finds this by its name and prints the case's name in a failure message instead of the
// struct's raw bytes.
void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.name; }

class SettingsRoundTripTest : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(SettingsRoundTripTest, ReadsBackWhatItWrote) {
    const RoundTrip& c = GetParam();
    const WindowsCodePage codePage(c.codePage);
    const std::string file = WriteSettingsText(codePage, c.record);
    EXPECT_EQ(ReadSettingsText(codePage, file), c.record);
    // FormatSettings does no conversion, so equality shows that one text outside the code page
    // keeps the whole file in UTF-8, even the texts that would have fitted.
    if (!c.inCodePage) {
        EXPECT_EQ(file, FormatSettings(c.record)) << "every text in UTF-8";
    } else {
        // An older client, which reads bytes, reads the same values.
        SettingsRecord older = ParseSettings(file);
        // ParseSettings hands back the file's bytes as they are, so the test converts them itself
        // before comparing with the UTF-8 record.
        EXPECT_EQ(codePage.ToUtf8(older.userId), c.record.userId);
        EXPECT_EQ(codePage.ToUtf8(older.fqdn), c.record.fqdn);
    }
}

// In ChineseInGreek the host fits 1253 but the face does not, and that one value is enough to make
// the case false. GreekInCyrillic fails on both texts, as 1251 has neither the Greek letters nor
// the accented e.
INSTANTIATE_TEST_SUITE_P(
    Values, SettingsRoundTripTest,
    ::testing::Values(RoundTrip{"AsciiAsEver", 1252, WithTexts("Ann", "h", "Arial"), true},
                      RoundTrip{"AccentInWestern", 1252, WithTexts("Zo\xC3\xAB", kCafe, "Arial"),
                                true},
                      RoundTrip{"GreekInGreek", 1253, WithTexts("Ann", kGreek, "Arial"), true},
                      RoundTrip{"GreekInWestern", 1252, WithTexts("Ann", kGreek, "Arial"), false},
                      RoundTrip{"GreekInCyrillic", 1251, WithTexts("Ann", kGreek, kCafe), false},
                      RoundTrip{"ChineseInGreek", 1253, WithTexts("Ann", kGreek, kChinese), false},
                      RoundTrip{"ChineseInWestern", 1252, WithTexts(kCafe, "h", kChinese), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsTextTest, ATextIsCutToItsLimitInCharacters) {
    const WindowsCodePage western(1252);
    std::string id;
    // Twenty rounds give 40 characters in 120 bytes, well past the limit of 15 characters.
    for (int i = 0; i < 20; ++i) {
        id += kChinese;  // two characters each
    }
    SettingsRecord r = WithTexts(id, "h", "Arial");
    const SettingsRecord read = ReadSettingsText(western, WriteSettingsText(western, r));
    // 15 / 2 is 7 whole pairs of 6 bytes, 42 in all, and 3 more bytes for the fifteenth character:
    // 45 bytes. A limit counted in bytes would stop after five characters.
    EXPECT_EQ(read.userId, id.substr(0, 15 / 2 * kChinese.size() + 3)) << "15 whole characters";
}

TEST(SettingsTextTest, AFileOfAnOlderClientReadsInTheCodePage) {
    const WindowsCodePage greek(1253);
    // C3 followed by E5 is not valid UTF-8, so these bytes can only be read by the code page. The
    // text also stops after three lines, and the user ID must still be read.
    const SettingsRecord r = ReadSettingsText(greek, "10.0.0.5\r\n\xC3\xE5\xE9\xDC\r\n54537\r\n");
    EXPECT_EQ(r.userId, "\xCE\x93\xCE\xB5\xCE\xB9\xCE\xAC");  // Γειά
}

TEST(ScratchFileTest, InTheCodePageWhenItFitsElseUtf8BehindAByteOrderMark) {
    const WindowsCodePage western(1252);
    EXPECT_EQ(ScratchFileBytes(western, "hello " + kCafe), "hello caf\xE9");
    // One Greek word outside 1252 moves the whole text to UTF-8, so the accented e that was the
    // single byte E9 above is now C3 A9.
    EXPECT_EQ(ScratchFileBytes(western, kCafe + " " + kGreek),
              "\xEF\xBB\xBF" + kCafe + " " + kGreek);
    EXPECT_EQ(ScratchFileBytes(WindowsCodePage(1253), kGreek), "\xC4\xEF\xEA\xE9\xEC\xDE");
}

TEST(ChatLogTextTest, ShownLineByLineEachByTheReceiveRule) {
    const WindowsCodePage western(1252);
    // The log mixes encodings: Ann's line holds a lone E9, valid only in the code page, and Bob's
    // line is UTF-8. Deciding once for the whole block would garble one of the two.
    const std::string log = NewLogText("12/21/2011", "3:04:05 PM") +
                            LogRecord("12/21/2011", "3:04:06 PM", "<Ann> caf\xE9") +
                            LogRecord("12/21/2011", "3:04:07 PM", "<Bob> " + kGreek);
    EXPECT_EQ(ShownBlock(western, LogShownInBound(log, log.size(), log.size())),
              NewLogText("12/21/2011", "3:04:05 PM") + "12/21/2011 3:04:06 PM <Ann> " + kCafe +
                  "\r\n12/21/2011 3:04:07 PM <Bob> " + kGreek + "\r\n");
}

}  // namespace
}  // namespace quippet
