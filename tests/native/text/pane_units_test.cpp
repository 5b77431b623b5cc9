// Where a UTF-8 text's characters stand in a rich-edit pane: UTF-16 code
// units, a line break one.
#include <gtest/gtest.h>

#include <string>

#include "text/pane_units.h"

namespace quippet {
namespace {

struct UnitCase {
    const char* name;
    std::string text;
    std::size_t length;
    std::size_t byte;  // a character's start in the text
    long position;     // where it stands in the pane
};

class PaneUnitsTest : public ::testing::TestWithParam<UnitCase> {};

// Takes one character both ways, so PaneOffset and TextOffset must undo each other at a
// character's start.
TEST_P(PaneUnitsTest, ConvertsBothWays) {
    const UnitCase& c = GetParam();
    EXPECT_EQ(PaneLength(c.text), c.length);
    EXPECT_EQ(PaneOffset(c.text, c.byte), c.position);
    EXPECT_EQ(TextOffset(c.text, c.position), c.byte);
    // A position five units past the pane's end must give the text's size in bytes, not an offset
    // beyond it.
    EXPECT_EQ(TextOffset(c.text, static_cast<long>(c.length) + 5), c.text.size()) << "past the end";
}

// In "ab\r\ncd" the CR LF is one unit, so "c" starts at byte 4 but stands at 3. Each emoji takes
// four bytes and two units, so the "x" after two of them is byte 8 and position 4.
INSTANTIATE_TEST_SUITE_P(Texts, PaneUnitsTest,
                         ::testing::Values(UnitCase{"Ascii", "hello", 5, 3, 3},
                                           UnitCase{"ALineBreakIsOne", "ab\r\ncd", 5, 4, 3},
                                           UnitCase{"LoneLineEndsAreOneEach", "a\rb\nc", 5, 4, 4},
                                           UnitCase{"TwoBytesAreOne", "café!", 5, 5, 4},
                                           UnitCase{"ThreeBytesAreOne", "日本 x", 4, 7, 3},
                                           UnitCase{"FourBytesAreTwo", "😀😀x", 5, 8, 4},
                                           UnitCase{"ABrokenByteIsOne", "a\xC3 b", 4, 3, 3},
                                           UnitCase{"TheEnd", "Привет\r\n", 7, 14, 7}),
                         [](const auto& info) { return std::string(info.param.name); });

// "a" is unit 0, the emoji units 1 and 2, "b" unit 3. Position 2 is the emoji's second half and
// must give its first byte, 1.
TEST(PaneUnitsTest, APositionInsideASurrogatePairFallsOnItsCharacter) {
    EXPECT_EQ(TextOffset("a😀b", 2), 1u);
}

}  // namespace
}  // namespace quippet
