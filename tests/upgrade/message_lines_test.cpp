// The utility's own messages broken into lines that MessagePane shows whole.
#include <gtest/gtest.h>

#include <string>

#include "upgrade/message_lines.h"

namespace quippet {
namespace {

// For each text, the width in characters and the expected result, with the lines joined by "\r\n"
// and no break after the last.
struct LinesCase {
    const char* name;
    std::string text;
    std::size_t columns;
    std::string lines;
};

void PrintTo(const LinesCase& c, std::ostream* os) { *os << c.name; }

class BreakIntoLinesTest : public ::testing::TestWithParam<LinesCase> {};

TEST_P(BreakIntoLinesTest, EveryLineFits) {
    const LinesCase& c = GetParam();
    // A column a byte: a part of a character measures less than the whole.
    const std::string lines =
        BreakIntoLines(c.text, [&](std::string_view line) { return line.size() <= c.columns; });
    EXPECT_EQ(lines, c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, BreakIntoLinesTest,
    ::testing::Values(
        LinesCase{"FitsAsItIs", "The server sent nothing", 23, "The server sent nothing"},
        LinesCase{"Empty", "", 5, ""},
        LinesCase{"AtTheLastBlankThatFits", "The server sent nothing for 30 seconds", 20,
                  "The server sent\r\nnothing for 30\r\nseconds"},
        LinesCase{"BlankRightAtTheWidth", "abcd efgh", 4, "abcd\r\nefgh"},
        LinesCase{"BlankAtTheEnd", "abcd efgh ", 9, "abcd efgh"},
        LinesCase{"PathBetweenItsFolders",
                  "Cannot replace C:\\Program Files\\quippet\\quippet.exe: Access is denied.", 24,
                  "Cannot replace C:\\\r\nProgram Files\\quippet\\\r\nquippet.exe: Access is\r\n"
                  "denied."},
        LinesCase{"WordLongerThanALineIsCut", "digest 0123456789abcdef0123 ok", 10,
                  "digest\r\n0123456789\r\nabcdef0123\r\nok"},
        LinesCase{"OneColumn", "ab c", 1, "a\r\nb\r\nc"},
        LinesCase{"PathOfAFolderNamedInThreeScripts",
                  "Cannot create C:\\Δοκιμή Тест 試験\\quippet.upg: Access is denied.", 24,
                  "Cannot create C:\\\r\nΔοκιμή Тест\r\n試験\\quippet.upg:\r\nAccess is denied."},
        LinesCase{"LongWordCutBetweenCharacters", "Δοκιμή試験😀x", 7, "Δοκ\r\nιμή\r\n試験\r\n😀x"},
        LinesCase{"OneColumnOfFourByteCharacters", "😀😀", 1, "😀\r\n😀"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace quippet
