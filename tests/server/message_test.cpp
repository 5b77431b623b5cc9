/*
 * Checks how incoming bytes are sorted into kinds of message, which user ids are allowed, and
 * which command a chat text holds. Each of the three is a table of cases run through a
 * parameterized test, with a PrintTo overload that shows a case's input when it fails. Parsed
 * messages are first flattened to a string by Describe, so that the tables can compare plain text
 * whatever alternative the variant holds. One test outside the tables covers the length limit,
 * whose input is built from the protocol's constant.
 */
#include "server/message.h"

#include <gtest/gtest.h>

#include <string>

#include "protocol/phrases.h"
#include "protocol/wire.h"

namespace quippet::server {
namespace {

using namespace quippet::protocol;

using namespace std::string_literals;

// How a parsed message reads, for comparing with a table.
std::string Describe(const Message& message) {
    // The overloads are picked by the alternative that the variant holds. std::visit needs a
    // result for each of them, so a new kind of message that fits no overload here stops the
    // build. The square brackets make an empty id or text visible: "<Ann> " becomes "chat [Ann]
    // []".
    struct {
        std::string operator()(KeepAlive) const { return "keep-alive"; }
        std::string operator()(const ChatLine& line) const {
            return "chat [" + std::string(line.id) + "] [" + std::string(line.text) + "]";
        }
        std::string operator()(const AwayLine& line) const {
            return "away [" + std::string(line.id) + "]";
        }
        std::string operator()(Malformed malformed) const {
            switch (malformed) {
                case Malformed::TooLong:
                    return "too long";
                case Malformed::ControlCharacters:
                    return "control characters";
                // Leaves the switch for the return below it, which also gives the function a
                // result for a value outside the enumerators.
                case Malformed::NotUnderstood:
                    break;
            }
            return "not understood";
        }
    } describe;
    return std::visit(describe, message);
}

struct ParseCase {
    std::string bytes;
    std::string expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of its
// type. PrintToString escapes NUL and control bytes, which would garble the output if written raw.
void PrintTo(const ParseCase& c, std::ostream* out) { *out << ::testing::PrintToString(c.bytes); }

class ParseMessageTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseMessageTest, ReadsTheKindOfLine) {
    EXPECT_EQ(Describe(ParseMessage(GetParam().bytes)), GetParam().expected);
}

// The first "> " ends the id, so "<Ann> a <Bob> b" is a chat line from Ann, and "<Ann>hello" is
// nothing known. An away line needs some text before the id, without a "<" in it, and must end in
// ">>" with no line break inside. CR, LF and tab pass in a chat text, while NUL, escape and 0x7f
// do not. Inputs with a NUL carry the s suffix, because a plain literal would be cut at it.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParseMessageTest,
    ::testing::Values(
        ParseCase{"*/*71", "keep-alive"}, ParseCase{"*/*71 ", "not understood"},
        ParseCase{"<Ann> hello", "chat [Ann] [hello]"},
        ParseCase{"<Ann> /LOGIN", "chat [Ann] [/LOGIN]"}, ParseCase{"<Ann> ", "chat [Ann] []"},
        ParseCase{"<Ann> \r\nsecond\tline", "chat [Ann] [\r\nsecond\tline]"},
        ParseCase{"<Ann> a <Bob> b", "chat [Ann] [a <Bob> b]"},
        ParseCase{"<Ann Lee> hi", "chat [Ann Lee] [hi]"}, ParseCase{"<> hi", "chat [] [hi]"},
        ParseCase{"<Ann>hello", "not understood"}, ParseCase{"<Ann>", "not understood"},
        ParseCase{"<Ann hello", "not understood"}, ParseCase{"hello", "not understood"},
        ParseCase{"", "not understood"}, ParseCase{"12:00:00 <Ann> <<BRB >>", "away [Ann]"},
        ParseCase{"3:04:05 PM <Ann> <<>>", "away [Ann]"},
        ParseCase{"12:00 <Ann> <<a>b>>", "away [Ann]"},
        ParseCase{" <Ann> <<BRB >>", "not understood"},
        ParseCase{"12:00 <Ann> <<Back>> later", "not understood"},
        ParseCase{"12:00 <Ann> <<BR\r\nB>>", "not understood"},
        ParseCase{"12<00 <Ann> <<Away>>", "not understood"},
        ParseCase{"12:00 <Ann> Away>>", "not understood"},
        ParseCase{"12:00 <Ann>>", "not understood"}, ParseCase{"12:00 <Ann> <>>", "not understood"},
        ParseCase{"<Ann> a\0b"s, "control characters"},
        ParseCase{"\0\0\0\0"s, "control characters"},
        ParseCase{"<Ann> \x1b[31mred", "control characters"},
        ParseCase{"<Ann> \x7f", "control characters"},
        ParseCase{"<Ann> caf\xe9", "chat [Ann] [caf\xe9]"}));

TEST(ParseMessage, TakesOneTextAtMostAndNoMore) {
    const std::string prefix = "<Ann> ";
    // The limit counts the whole message, prefix included: the x's fill what the six bytes of
    // "<Ann> " leave. One more byte must then tip it over.
    const std::string longest = prefix + std::string(kMaxTextBytes - prefix.size(), 'x');
    EXPECT_EQ(Describe(ParseMessage(longest)), "chat [Ann] [" + longest.substr(6) + "]");
    EXPECT_EQ(Describe(ParseMessage(longest + "x")), "too long");
}

struct IdCase {
    std::string id;
    bool valid;
};

void PrintTo(const IdCase& c, std::ostream* out) { *out << ::testing::PrintToString(c.id); }

class UserIdTest : public ::testing::TestWithParam<IdCase> {};

TEST_P(UserIdTest, AllowsOneToFifteenCharactersThatCannotPassForAnother) {
    EXPECT_EQ(IsValidUserId(GetParam().id), GetParam().valid) << GetParam().id;
}

// Fifteen characters pass and sixteen do not. In Windows-1252, 0xa0 is a no-break space and 0xad a
// soft hyphen, so both could make an id look like "Ann". 0x80 and 0x9f stand for visible
// characters there and are allowed, unlike the undefined bytes between them. The literal with \x8d
// is split because a hex escape would otherwise take the following 0 as one more digit.
INSTANTIATE_TEST_SUITE_P(
    Ids, UserIdTest,
    ::testing::Values(IdCase{"A", true}, IdCase{"Visitor", true}, IdCase{"ABCDEFGHIJKLMNO", true},
                      IdCase{"ABCDEFGHIJKLMNOP", false}, IdCase{"", false}, IdCase{"Ann Lee", true},
                      IdCase{"J\xf6rg", true}, IdCase{"a<b", false}, IdCase{"a>b", false},
                      IdCase{"a\tb", false}, IdCase{"a\r\nb", false}, IdCase{"a\0b"s, false},
                      IdCase{"a\x7f", false},
                      // Look-alikes of "Ann" and texts the client reads as the server's.
                      IdCase{"Ann ", false}, IdCase{" Ann", false}, IdCase{" ", false},
                      IdCase{"Ann\xa0", false}, IdCase{"An\xadn", false}, IdCase{"[x]", false},
                      // Bytes Windows-1252 leaves undefined: the client draws them as nothing.
                      IdCase{"W0\x81", false},
                      IdCase{"W\x8d"
                             "0",
                             false},
                      IdCase{"\x8fW0", false}, IdCase{"W0\x90", false}, IdCase{"W0\x9d", false},
                      IdCase{"W0\x80", true}, IdCase{"W0\x9f", true}, IdCase{"a]b", false},
                      IdCase{"Users on Server", false}, IdCase{"Flash Msgs:", false},
                      IdCase{"Flash Msgs", true}));

struct CommandCase {
    std::string text;
    Command expected;
};

void PrintTo(const CommandCase& c, std::ostream* out) { *out << ::testing::PrintToString(c.text); }

class CommandTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CommandTest, ReadsTheCommandOfAChatLine) {
    EXPECT_EQ(CommandOf(GetParam().text), GetParam().expected) << GetParam().text;
}

// Blanks and line ends around the text are ignored, and case counts. A text that then starts with
// a slash but matches no command is Unknown, and other text is None. Only /msg takes words after
// it: "/users now" is Unknown, and so is "/msgs", since the command's word must end where /msg
// does.
INSTANTIATE_TEST_SUITE_P(
    Texts, CommandTest,
    ::testing::Values(
        CommandCase{"/LOGIN", Command::Login}, CommandCase{"/users", Command::Users},
        CommandCase{"/away", Command::Away}, CommandCase{"\r\n/users", Command::Users},
        CommandCase{" /away \r\n", Command::Away}, CommandCase{"/login", Command::Unknown},
        CommandCase{"/USERS", Command::Unknown}, CommandCase{"/users now", Command::Unknown},
        CommandCase{"/", Command::Unknown}, CommandCase{"hello", Command::None},
        CommandCase{"what is /away?", Command::None}, CommandCase{"", Command::None},
        CommandCase{"\r\n", Command::None}, CommandCase{"/msg Bob hi", Command::Message},
        CommandCase{" /msg", Command::Message}, CommandCase{"/msgs", Command::Unknown},
        CommandCase{"/MSG Bob hi", Command::Unknown}));

}  // namespace
}  // namespace quippet::server
