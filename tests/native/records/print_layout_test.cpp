// Laying the conversation out on paper: cutting lines, double spacing, the
// sizes in printer dots and the lines of each page.
#include <gtest/gtest.h>

#include <string>

#include "records/print_layout.h"

namespace quippet {
namespace {

// Small builders make texts of CR LF lines, and the tests follow such a text on its way to paper.
// WrapForPrint cuts it to a number of columns, DoubleSpace spreads it, LayOutPrint turns the chat
// font's height and the printer's page into dots, and PlacePages uses that layout to give each
// line a page and a vertical position. PrintColumns supplies a column count from the page width,
// and PrintFontFor takes its height from the same layout.
std::string Line(std::string text) { return text + "\r\n"; }

// `count` times a text.
std::string Times(std::size_t count, const std::string& text) {
    std::string repeated;
    for (std::size_t i = 0; i < count; ++i) {
        repeated += text;
    }
    return repeated;
}

// 'x' runs with a blank every `every` characters, `length` characters long.
std::string Words(std::size_t length, std::size_t every) {
    std::string text(length, 'x');
    // `every` counts from 1, so Words(120, 10) puts blanks at indexes 9, 19 and so on up to 119,
    // which are columns 10, 20 to 120.
    for (std::size_t at = every - 1; at < length; at += every) {
        text[at] = ' ';
    }
    return text;
}

struct WrapCase {
    const char* name;
    std::string text;
    int columns;
    // The whole expected text, in which each piece ends in its own CR LF, also where the input's
    // last line had none.
    std::string wrapped;
};

class WrapForPrintTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapForPrintTest, CutsLinesAsTheyArePrinted) {
    EXPECT_EQ(WrapForPrint(GetParam().text, GetParam().columns), GetParam().wrapped);
}

// At 80 columns a line of up to 77 characters stays. A longer one is cut just after its first
// blank at column 77 or later, however far off that is: the run of 200 letters is followed by a
// blank at column 203, so the first piece has 203 characters. A line without blanks is cut into
// pieces of exactly 80, as 170 gives 80, 80 and 10. Words of six characters have a blank at column
// 78, hence 13 words in the first piece.
INSTANTIATE_TEST_SUITE_P(
    Lines, WrapForPrintTest,
    ::testing::Values(
        WrapCase{"ShortLinesStay", Line("one") + Line("") + Line("two"), 80,
                 Line("one") + Line("") + Line("two")},
        WrapCase{"SeventySevenCharactersStay", Line(std::string(77, 'a')), 80,
                 Line(std::string(77, 'a'))},
        // Blanks at 10, 20, ... : the first one at column 77 or later is column 80.
        WrapCase{"HundredTwentyWithBlanks", Line(Words(120, 10)), 80,
                 Line(Words(120, 10).substr(0, 80)) + Line(Words(120, 10).substr(80))},
        WrapCase{"BlankAtColumnSeventySeven", Line(std::string(76, 'a') + " bb"), 80,
                 Line(std::string(76, 'a') + " ") + Line("bb")},
        WrapCase{"ARunWithoutBlanksIsNeverCut", Line("a " + std::string(200, 'b') + " c"), 80,
                 Line("a " + std::string(200, 'b') + " ") + Line("c")},
        WrapCase{
            "HundredSeventyWithoutBlanks", Line(std::string(170, 'z')), 80,
            Line(std::string(80, 'z')) + Line(std::string(80, 'z')) + Line(std::string(10, 'z'))},
        WrapCase{"MultipleOfTheWidthHasNoEmptyPiece", Line(std::string(160, 'z')), 80,
                 Line(std::string(80, 'z')) + Line(std::string(80, 'z'))},
        // 159 characters and the CR LF would have put the CR and the LF on
        // different pieces.
        WrapCase{"NoCrLfIsSplit", Line(std::string(159, 'z')), 80,
                 Line(std::string(80, 'z')) + Line(std::string(79, 'z'))},
        WrapCase{"SeventyEightWithoutBlanksIsOnePiece", Line(std::string(78, 'z')), 80,
                 Line(std::string(78, 'z'))},
        WrapCase{"TextAfterTheLastCrLfIsALine", Line("one") + "two", 80, Line("one") + Line("two")},
        WrapCase{
            "NarrowPage", Line(std::string(50, 'q')), 20,
            Line(std::string(20, 'q')) + Line(std::string(20, 'q')) + Line(std::string(10, 'q'))},
        WrapCase{"NothingToCut", "", 80, ""},
        // Columns count characters, whatever bytes UTF-8 gives them.
        WrapCase{"SeventySevenCyrillicLettersStay", Line(Times(77, "ж")), 80, Line(Times(77, "ж"))},
        WrapCase{"GreekWithoutBlanksInPiecesOfEighty", Line(Times(100, "λ")), 80,
                 Line(Times(80, "λ")) + Line(Times(20, "λ"))},
        WrapCase{"EmojiAtTheCutStaysWhole", Line(Times(79, "a") + "😀😀"), 80,
                 Line(Times(79, "a") + "😀") + Line("😀")},
        WrapCase{"CyrillicWordsCutAtTheirBlanks", Line(Times(20, "слово ")), 80,
                 Line(Times(13, "слово ")) + Line(Times(7, "слово "))}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DoubleSpaceTest, FollowsEveryLineByAnEmptyOne) {
    // The empty line is doubled like the others, which gives three empty lines between "one" and
    // "two". The unfinished last line gets its CR LF before the empty line that follows it.
    EXPECT_EQ(DoubleSpace(Line("one") + Line("") + "two"),
              Line("one") + Line("") + Line("") + Line("") + Line("two") + Line(""));
}

struct LayoutCase {
    const char* name;
    int chatFontHeight;
    // Written as vertical resolution, printable width and printable height, in that order.
    PrinterPage page;
    PrintLayout layout;
};

class LayOutPrintTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayOutPrintTest, SizesInPrinterDots) {
    const PrintLayout layout = LayOutPrint(GetParam().chatFontHeight, GetParam().page);
    EXPECT_EQ(layout.dpiY, GetParam().layout.dpiY);
    EXPECT_EQ(layout.linePitch, GetParam().layout.linePitch);
    EXPECT_EQ(layout.cellHeight, GetParam().layout.cellHeight);
    EXPECT_EQ(layout.pageLimit, GetParam().layout.pageLimit);
}

INSTANTIATE_TEST_SUITE_P(
    Printers, LayOutPrintTest,
    ::testing::Values(
        // Point size 13: 108.33 dots + 5; 124.58 dots; 6259.84 dots.
        LayoutCase{"DefaultFontAt600Dpi", -16, {600, 4800, 6600}, {600, 113, 125, 6260}},
        LayoutCase{"NoResolutionMeans600", -16, {0, 0, 0}, {600, 113, 125, 6260}},
        LayoutCase{"At300Dpi", -16, {300, 2400, 3300}, {300, 59, 62, 3130}},
        LayoutCase{"PositiveFontHeight", 20, {600, 4800, 6600}, {600, 197, 220, 6260}},
        LayoutCase{"ShortPrintableArea", -16, {600, 4800, 5000}, {600, 113, 125, 5000}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PrintColumnsTest, EightyOrFewerWhenEightyDoNotFit) {
    // 75 dots of the width are set aside before dividing by the character width. For 4800 that
    // gives 94, held at 80; for 4075 exactly 80; for 4074 a little less, so 79. A width of 50
    // leaves nothing, and the result is still 1.
    EXPECT_EQ(PrintColumns({600, 4800, 6600}, 50), 80);
    EXPECT_EQ(PrintColumns({600, 4075, 6600}, 50), 80) << "exactly fits";
    EXPECT_EQ(PrintColumns({600, 4074, 6600}, 50), 79);
    EXPECT_EQ(PrintColumns({600, 1075, 6600}, 50), 20);
    EXPECT_EQ(PrintColumns({600, 50, 6600}, 50), 1);
    EXPECT_EQ(PrintColumns({600, 4800, 6600}, 0), 80) << "width unknown";
}

TEST(PrintFontForTest, TakesFaceWeightAndItalicAtTheCellHeight) {
    FontSpec chat;
    chat.SetFace("Courier New");
    chat.height = -16;
    chat.weight = 700;
    chat.italic = 1;
    // Underline, strike-out and the character set are given values other than those expected
    // below, so a plain copy of the chat font would fail.
    chat.underline = 1;
    chat.strikeOut = 1;
    chat.charSet = 0;
    const FontSpec font = PrintFontFor(chat, LayOutPrint(chat.height, {600, 4800, 6600}));
    EXPECT_EQ(font.Face(), "Courier New");
    // The layout's cell height replaces the chat font's -16. The sign matters: a positive height
    // asks Windows for a cell height, a negative one for a character height.
    EXPECT_EQ(font.height, 125);
    EXPECT_EQ(font.weight, 700);
    EXPECT_EQ(font.italic, 1);
    EXPECT_EQ(font.underline, 0);
    EXPECT_EQ(font.strikeOut, 0);
    EXPECT_EQ(font.charSet, 1);
}

std::string Numbered(int count) {
    std::string text;
    for (int n = 1; n <= count; ++n) {
        text += Line("line " + std::to_string(n));
    }
    return text;
}

TEST(PlacePagesTest, FiftyFiveLinesAPageAtTheDefaultLayout) {
    const PrintLayout layout = LayOutPrint(-16, {600, 4800, 6600});
    const std::vector<PrintedPage> pages = PlacePages(Numbered(111), layout);
    // The checks below index the pages, so a wrong count has to stop the test here.
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].size(), 55u);
    EXPECT_EQ(pages[1].size(), 55u);
    EXPECT_EQ(pages[2].size(), 1u);
    EXPECT_EQ(pages[0].front(), (PlacedLine{113, "line 1"}));
    EXPECT_EQ(pages[0].back(), (PlacedLine{113 * 55, "line 55"}));
    // Positions start again at one pitch on each new page; they do not run on from the page
    // before.
    EXPECT_EQ(pages[1].front(), (PlacedLine{113, "line 56"}));
    EXPECT_EQ(pages[2].front(), (PlacedLine{113, "line 111"}));
}

TEST(PlacePagesTest, ExactlyOnePageFullOpensNoEmptyPage) {
    // A page is opened only when a line needs it, so a full page is not followed by an empty one
    // and an empty text gives no page. The printable height of 0 must not become the limit, or no
    // line would fit.
    EXPECT_EQ(PlacePages(Numbered(55), LayOutPrint(-16, {600, 0, 0})).size(), 1u);
    EXPECT_TRUE(PlacePages("", LayOutPrint(-16, {600, 0, 0})).empty());
}

TEST(PlacePagesTest, TextAfterTheLastCrLfIsPrinted) {
    // An empty PrinterPage gives the same pitch of 113 as 600 dpi, which puts the two lines at 113
    // and 226.
    const std::vector<PrintedPage> pages = PlacePages("one\r\ntwo", LayOutPrint(-16, {}));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0], (PrintedPage{{113, "one"}, {226, "two"}}));
}

}  // namespace
}  // namespace quippet
