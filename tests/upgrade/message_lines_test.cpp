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
    // The caller decides what fits, so a plain character count stands in here for the measuring of
    // a real pane.
    const std::string lines =
        BreakIntoLines(c.text, [&](std::string_view line) { return line.size() <= c.columns; });
    EXPECT_EQ(lines, c.lines);
}

// At 20 columns "The server sent" is 15 characters and " nothing" would make it 23, so the break
// goes before that word and its blank is dropped. A backslash is kept at the end of its line
// instead: "Cannot replace C:\" is 18 characters, and "Program" would make 25 of the 24.
INSTANTIATE_TEST_SUITE_P(
    Texts, BreakIntoLinesTest,
    ::testing::Values(
        LinesCase{"FitsAsItIs", "The server sent nothing", 23, "The server sent nothing"},
        LinesCase{"Empty", "", 5, ""},
        LinesCase{"AtTheLastBlankThatFits", "The server sent nothing for 30 seconds", 20,
                  "The server sent\r\nnothing for 30\r\nseconds"},
        LinesCase{"BlankRightAtTheWidth", "abcd efgh", 4, "abcd\r\nefgh"},
        LinesCase{"PathBetweenItsFolders",
                  "Cannot replace C:\\Program Files\\quippet\\quippet.exe: Access is denied.", 24,
                  "Cannot replace C:\\\r\nProgram Files\\quippet\\\r\nquippet.exe: Access is\r\n"
                  "denied."},
        LinesCase{"WordLongerThanALineIsCut", "digest 0123456789abcdef0123 ok", 10,
                  "digest\r\n0123456789\r\nabcdef0123\r\nok"},
        LinesCase{"OneColumn", "ab c", 1, "a\r\nb\r\nc"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace quippet
