// The bound on the conversation held in memory: what is kept of a text, what is
// shown of a chat log, and the setting of the bound in quippet.cfg.
#include "records/text_bound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <variant>

#include "records/client_options.h"

namespace quippet {
namespace {

// Long texts are shortened or broken up here, and the tests check exactly which bytes remain.
// KeptTextStart finds where the newest whole lines that fit in a bound begin, and KeepNewestLines
// trims a string in the same way. InPieces breaks lines that are too long, and LogShownInBound
// puts a notice before the newest lines of a log. The last table reads the bound's setting through
// ParseClientOptions.
struct KeptCase {
    const char* name;
    std::string text;
    std::size_t bound;
    std::string lineEnd;
    std::string kept;
};

// GoogleTest calls this to describe a row, which keeps long texts out of the test listing.
void PrintTo(const KeptCase& c, std::ostream* os) { *os << c.name; }

class KeptTextTest : public ::testing::TestWithParam<KeptCase> {};

TEST_P(KeptTextTest, DropsOnlyWholeOldestLines) {
    const KeptCase& c = GetParam();
    // The function returns an offset. When no whole line fits, it is the size of the text, for
    // which substr gives an empty string.
    EXPECT_EQ(c.text.substr(KeptTextStart(c.text, c.bound, c.lineEnd)), c.kept);
}

// The text of "one" and "two" has 10 bytes. A bound of 7 allows a start at offset 3 at the
// earliest, and the next line start is 5, so "two" is kept. A bound of 5 points at offset 5,
// already a line start, and nothing more is lost. A bound of 6 points between CR and LF, and again
// 5 is next. A newest line that is too long is dropped whole, finished or not.
INSTANTIATE_TEST_SUITE_P(
    Texts, KeptTextTest,
    ::testing::Values(KeptCase{"Fits", "one\r\ntwo\r\n", 10, "\r\n", "one\r\ntwo\r\n"},
                      KeptCase{"Empty", "", 0, "\r\n", ""},
                      KeptCase{"CutInsideALine", "one\r\ntwo\r\n", 7, "\r\n", "two\r\n"},
                      KeptCase{"CutAtALineStart", "one\r\ntwo\r\n", 5, "\r\n", "two\r\n"},
                      KeptCase{"CutInsideALineEnd", "one\r\ntwo\r\n", 6, "\r\n", "two\r\n"},
                      KeptCase{"SeveralLinesDropped", "a\r\nb\r\nc\r\nd\r\n", 4, "\r\n", "d\r\n"},
                      KeptCase{"NewestLineAloneTooLong", "a\r\nbcdefgh\r\n", 4, "\r\n", ""},
                      KeptCase{"UnfinishedLastLine", "a\r\nbcdefgh", 4, "\r\n", ""},
                      KeptCase{"PaneLineBreaks", "one\rtwo\rthree\r", 7, "\r", "three\r"},
                      KeptCase{"ZeroBound", "one\r\n", 0, "\r\n", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Lines longer than a pane takes whole, in pieces of at most 10 bytes.
struct PiecesCase {
    const char* name;
    std::string text;
    std::string pieces;
};

void PrintTo(const PiecesCase& c, std::ostream* os) { *os << c.name; }

class PiecesTest : public ::testing::TestWithParam<PiecesCase> {};

TEST_P(PiecesTest, BreaksOnlyLongLinesAndKeepsEveryByte) {
    const PiecesCase& c = GetParam();
    const std::string pieces = InPieces(c.text, 10);
    EXPECT_EQ(pieces, c.pieces);
    std::string joined = pieces;
    // Line ends are taken out of both texts, as the input may have its own. After an erase the
    // search resumes at the same place, because the following text has moved there.
    for (auto at = joined.find("\r\n"); at != std::string::npos; at = joined.find("\r\n", at)) {
        joined.erase(at, 2);
    }
    std::string text = c.text;
    for (auto at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) {
        text.erase(at, 2);
    }
    EXPECT_EQ(joined, text) << "nothing but line ends is added";
}

// "one two three four" is cut after its eighth byte, a blank near the end of the 10 allowed. In "a
// bcdefghijklm" the only blank is the second byte, too early to use, so the cut falls at 10. A
// lone LF or CR starts the count afresh. The two bytes of the accented letter would be the tenth
// and eleventh, so the cut moves back to 9.
INSTANTIATE_TEST_SUITE_P(
    Lines, PiecesTest,
    ::testing::Values(
        PiecesCase{"Short", "0123456789\r\nabc", "0123456789\r\nabc"}, PiecesCase{"Empty", "", ""},
        PiecesCase{"OneLongWord", "0123456789abcdefghijKL", "0123456789\r\nabcdefghij\r\nKL"},
        PiecesCase{"AtTheLastBlankOfItsLastQuarter", "one two three four",
                   "one two \r\nthree four"},
        PiecesCase{"ABlankTooEarlyIsNotUsed", "a bcdefghijklm", "a bcdefghi\r\njklm"},
        PiecesCase{"EachLineOnItsOwn", "0123456789ab\r\n0123456789ab",
                   "0123456789\r\nab\r\n0123456789\r\nab"},
        PiecesCase{"LoneLineEndsCount", "012345678\n012345678\r012345678",
                   "012345678\n012345678\r012345678"},
        // "é" is two bytes in UTF-8: the cut moves before it.
        PiecesCase{"NeverInsideACharacter", "012345678\xC3\xA9xyz", "012345678\r\n\xC3\xA9xyz"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PiecesOfABlockTest, AFullBlockWithoutALineEndBecomesLinesAPaneLaysOutQuickly) {
    const std::string block(8182, 'x');
    const std::string pieces = InPieces(block, kLongestPaneLine);
    std::size_t longest = 0;
    for (std::size_t start = 0, end = 0; start < pieces.size(); start = end + 2) {
        // The last piece has no CR LF; find then gives npos, and min turns that into the end of
        // the text.
        end = std::min(pieces.find("\r\n", start), pieces.size());
        longest = std::max(longest, end - start);
    }
    EXPECT_EQ(longest, kLongestPaneLine);
    // Breaks stand between pieces: at 10 bytes a piece, 22 bytes need 2, which is 22 / 10. The
    // division fits as long as 8182 is not a multiple of kLongestPaneLine; a multiple would need
    // one break fewer.
    EXPECT_EQ(PieceBreaks(block, kLongestPaneLine).size(), 8182 / kLongestPaneLine);
}

TEST(KeepNewestLinesTest, TrimsACrLfTextInPlace) {
    std::string held = "[1] old\r\n[2] newer\r\n[3] newest\r\n";
    // The three lines take 9, 11 and 12 bytes, 32 together. Dropping the first leaves 23, which is
    // within 25.
    KeepNewestLines(held, 25);
    EXPECT_EQ(held, "[2] newer\r\n[3] newest\r\n");
}

std::string NumberedLines(int count) {
    std::string log;
    for (int i = 1; i <= count; ++i) {
        log += "line " + std::to_string(i) + "\r\n";
    }
    return log;
}

TEST(LogShownInBoundTest, ALogWithinTheBoundIsShownWhole) {
    const std::string log = NumberedLines(100);
    // A log of exactly the bound's size still counts as fitting and gets no notice.
    EXPECT_EQ(LogShownInBound(log, log.size(), log.size()), log);
}

TEST(LogShownInBoundTest, ALargerLogShowsItsNewestWholeLinesAfterANotice) {
    const std::string log = NumberedLines(100000);
    constexpr std::size_t kBound = 10000;
    const std::string shown = LogShownInBound(log, log.size(), kBound);

    // The notice counts towards the bound too, so it takes room from the chat lines.
    EXPECT_LE(shown.size(), kBound);
    // The lines are at most 13 bytes long, so 100 leaves ample room for the one that did not fit
    // whole.
    EXPECT_GT(shown.size(), kBound - 100) << "as much as fits is shown";
    EXPECT_TRUE(shown.ends_with("line 100000\r\n"));
    // The notice is the first line; the chat text begins after its CR LF.
    const std::size_t noticeEnd = shown.find("\r\n") + 2;
    const std::string firstLine =
        shown.substr(noticeEnd, shown.find("\r\n", noticeEnd) - noticeEnd);
    EXPECT_TRUE(firstLine.starts_with("line ")) << firstLine;
    // Line numbers do not repeat, so this finds the one place where the first shown line stands.
    // Its offset is also the number of characters left out, which the notice has to state.
    const std::size_t older = log.find(firstLine + "\r\n");
    EXPECT_EQ(log.substr(older), shown.substr(noticeEnd)) << "the newest lines, whole";
    EXPECT_EQ(shown.substr(0, noticeEnd),
              "[QUIPPETLOG.TXT holds " + std::to_string(older) +
                  " more characters of older chat, not shown here]\r\n");
}

TEST(LogShownInBoundTest, TheLogsLastBoundBytesShowWhatTheWholeLogShows) {
    const std::string log = NumberedLines(100000);
    // 777 leaves the notice a large share of the room, and 10000 and 10001 move the cut by one
    // byte.
    for (const std::size_t bound : {std::size_t{777}, std::size_t{10000}, std::size_t{10001}}) {
        // Only the end of the log is passed here, with the size of the whole as second argument.
        // The notice can give the right count only from that size, so a caller need not read more
        // than the last `bound` bytes.
        EXPECT_EQ(LogShownInBound(log.substr(log.size() - bound), log.size(), bound),
                  LogShownInBound(log, log.size(), bound))
            << bound;
    }
}

struct LimitCase {
    const char* name;
    std::string file;
    std::optional<std::size_t> limit;  // nothing: the line is refused
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class ChatPaneLimitTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P(ChatPaneLimitTest, IsAWholeNumberWithinItsRange) {
    const LimitCase& c = GetParam();
    const ClientOptionsRead read = ParseClientOptions(c.file);
    // A refused line leaves the default in place, just as a missing one does.
    EXPECT_EQ(read.options.chatPaneLimit, c.limit.value_or(kDefaultTextBound));
    // This is an ASSERT because errors[0] is read below, and only a refused line puts an entry
    // there.
    ASSERT_EQ(read.errors.empty(), c.limit.has_value());
    if (!c.limit) {
        EXPECT_EQ(read.errors[0].reason,
                  "ChatPaneLimit must be a whole number from 10000 to 100000000");
    }
}

// Both ends of the range are allowed, and the values one beyond them are refused. The 400 digits
// fit no integer type and must be refused as well, not wrapped or held at the maximum. A missing
// line is no error, but one with an empty value is.
INSTANTIATE_TEST_SUITE_P(
    Files, ChatPaneLimitTest,
    ::testing::Values(LimitCase{"Missing", "", kDefaultTextBound},
                      LimitCase{"Set", "ChatPaneLimit = 20000\r\n", 20000},
                      LimitCase{"Smallest", "ChatPaneLimit = 10000\r\n", 10000},
                      LimitCase{"Largest", "ChatPaneLimit = 100000000\r\n", 100000000},
                      LimitCase{"TooSmall", "ChatPaneLimit = 9999\r\n", std::nullopt},
                      LimitCase{"TooLarge", "ChatPaneLimit = 100000001\r\n", std::nullopt},
                      LimitCase{"PastEveryInteger",
                                "ChatPaneLimit = " + std::string(400, '9') + "\r\n", std::nullopt},
                      LimitCase{"Negative", "ChatPaneLimit = -20000\r\n", std::nullopt},
                      LimitCase{"TextAfterTheDigits", "ChatPaneLimit = 20000 chars\r\n",
                                std::nullopt},
                      LimitCase{"Empty", "ChatPaneLimit =\r\n", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quippet
