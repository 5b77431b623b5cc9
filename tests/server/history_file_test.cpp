/*
 * Checks the text form of the chat history in both directions. Lines go through HistoryFileText
 * and back through ParseHistoryFile, and must return equal and in the same order. The parser
 * answers with a variant: the lines, or a SettingsError that carries a line number and a reason.
 * The parameterized test feeds it malformed texts and checks both of those.
 */
#include "server/history_file.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace quippet::server {
namespace {

TEST(HistoryFile, KeepsEveryLineWithItsLineBreaksAndBackslashes) {
    const std::deque<std::string> lines = {"<Ann> hello", "<Bob> two\r\nlines",
                                           "<Ann> C:\\temp\\r\\n is no line end", "<Bob> \ttab"};
    const std::string text = HistoryFileText(lines);
    // Escaping the backslash itself keeps the two cases apart: a real CR LF is written as \r\n,
    // while a typed \r\n is written as \\r\\n. The tab goes out as it is.
    EXPECT_EQ(text,
              "quippet-server history 1\n<Ann> hello\n<Bob> two\\r\\nlines\n"
              "<Ann> C:\\\\temp\\\\r\\\\n is no line end\n<Bob> \ttab\n");
    const auto read = ParseHistoryFile(text);
    // ASSERT, not EXPECT: std::get would throw on the other alternative.
    ASSERT_TRUE(std::holds_alternative<std::vector<std::string>>(read));
    EXPECT_EQ(std::get<0>(read), std::vector<std::string>(lines.begin(), lines.end()));
}

TEST(HistoryFile, KeepsUtf8AndCodePageBytesAsTheyCame) {
    // The lone \xe9 is not valid UTF-8, so a reader that insisted on UTF-8 would fail here.
    const std::deque<std::string> lines = {
        "<Ann> \xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 \xf0\x9f\x98\x80", "<Bob> caf\xe9",
        "<Ann> \xe6\x97\xa5\xe6\x9c\xac"};
    const auto read = ParseHistoryFile(HistoryFileText(lines));
    ASSERT_TRUE(std::holds_alternative<std::vector<std::string>>(read));
    EXPECT_EQ(std::get<0>(read), std::vector<std::string>(lines.begin(), lines.end()));
}

TEST(HistoryFile, AnEmptyFileOrHistoryHoldsNoLines) {
    // Only a wholly empty text may lack the header; other first lines are refused, as the cases
    // below show.
    EXPECT_EQ(std::get<0>(ParseHistoryFile("")), std::vector<std::string>{});
    EXPECT_EQ(std::get<0>(ParseHistoryFile(HistoryFileText({}))), std::vector<std::string>{});
}

struct BadHistory {
    std::string text;
    int line;
    // A fragment to be found in the reason, not its whole wording.
    std::string reason;
};

// Prints the text quoted and escaped, so that control characters and line ends stay readable in a
// failure message.
void PrintTo(const BadHistory& c, std::ostream* out) { *out << ::testing::PrintToString(c.text); }

class BadHistoryTest : public ::testing::TestWithParam<BadHistory> {};

TEST_P(BadHistoryTest, IsNamedWithItsLine) {
    const auto read = ParseHistoryFile(GetParam().text);
    ASSERT_TRUE(std::holds_alternative<SettingsError>(read));
    EXPECT_EQ(std::get<SettingsError>(read).line, GetParam().line);
    EXPECT_NE(std::get<SettingsError>(read).reason.find(GetParam().reason), std::string::npos)
        << std::get<SettingsError>(read).reason;
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadHistoryTest,
    ::testing::Values(
        BadHistory{"<Ann> hello\n", 1, "not a history file"},
        BadHistory{"quippet-server history 2\n", 1, "not a history file"},
        BadHistory{"quippet-server history 1\n<Ann> ok\n<Ann> bad \\t escape\n", 3, "backslash"},
        BadHistory{"quippet-server history 1\n<Ann> ends in \\\n", 2, "backslash"},
        // What the room would never have relayed: no chat line, a command, a
        // server phrase, a bad ID, a control character.
        BadHistory{"quippet-server history 1\nhello\n", 2, "not a chat line"},
        BadHistory{"quippet-server history 1\n<Ann> /users\n", 2, "not a chat line"},
        BadHistory{"quippet-server history 1\n<Eve> <Bob> just Logged In!\n", 2, "not a chat line"},
        BadHistory{"quippet-server history 1\n<Ann\xa0> hi\n", 2, "not a chat line"},
        BadHistory{"quippet-server history 1\n<Ann> \x1b[31m\n", 2, "not a chat line"}));

}  // namespace
}  // namespace quippet::server
