// The rules the outside actions apply to chat text: which links open, the
// search address, link positions and the users list's lines.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "records/outside_addresses.h"

namespace quippet {
namespace {

// Tables of inputs and expected results check OpenableAddress, SearchAddress, LinkText,
// IsDottedIPv4 and ParseUsersLine. A case struct is one row of a table: INSTANTIATE_TEST_SUITE_P
// binds the rows to a fixture, and the TEST_P body runs once for each row through GetParam. The
// other tests spell their inputs out in the body. No test leaves state behind for another, so they
// may run in any order.
struct LinkCase {
    const char* link;
    std::optional<std::string> opened;
};

class OpenableAddressTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(OpenableAddressTest, OpensOnlyWebAndMailLinksAsOneArgument) {
    // The comparison is between optionals, so a refused link must give nullopt; an empty string
    // would not match it. The link is streamed because these rows have no names.
    EXPECT_EQ(OpenableAddress(GetParam().link), GetParam().opened) << GetParam().link;
}

INSTANTIATE_TEST_SUITE_P(
    Schemes, OpenableAddressTest,
    ::testing::Values(LinkCase{"http://example.net/a?b=c", "http://example.net/a?b=c"},
                      LinkCase{"HTTPS://example.net", "HTTPS://example.net"},
                      LinkCase{"mailto:ann@example.net", "mailto:ann@example.net"},
                      LinkCase{"www.example.net/page", "http://www.example.net/page"},
                      LinkCase{"file:///C:/windows/system32/calc.exe", std::nullopt},
                      LinkCase{"file://server/share/run.bat", std::nullopt},
                      LinkCase{"\\\\server\\share\\run.exe", std::nullopt},
                      LinkCase{"ftp://example.net/file", std::nullopt},
                      LinkCase{"javascript:alert(1)", std::nullopt},
                      LinkCase{"C:\\windows\\notepad.exe", std::nullopt},
                      LinkCase{"http://", std::nullopt}, LinkCase{"", std::nullopt},
                      // Text that a handler's command line could split into more arguments.
                      LinkCase{"http://example.net/\" --evil", std::nullopt},
                      LinkCase{"http://example.net/a b", std::nullopt},
                      LinkCase{"http://example.net/\ta", std::nullopt}));

TEST(SearchAddressTest, EncodesEveryByteOutsideTheUnreservedOnes) {
    // A blank becomes %20 and a plus sign %2B, so the two stay distinct. The last byte, E9, is not
    // valid UTF-8 on its own and still comes out as %E9.
    EXPECT_EQ(SearchAddress("https://search.example", "Az09-._~ &#?=+/%\r\n\"\xE9"),
              "https://search.example/#sclient=psy&q=Az09-._~%20%26%23%3F%3D%2B%2F%25%0D%0A%22%E9");
}

TEST(SearchAddressTest, EncodesTheSelectionsUtf8AndCutsBeforeACharacterTheBoundSplits) {
    // "Привет" and "é", as the panes hand them over.
    const std::string privet = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";
    EXPECT_EQ(SearchAddress("https://s", privet + " caf\xC3\xA9"),
              "https://s/#sclient=psy&q=%D0%9F%D1%80%D0%B8%D0%B2%D0%B5%D1%82%20caf%C3%A9");
    // The letters a leave room for one byte, but the next letter takes two (D0 9F), so it is
    // dropped whole and kMaxSearchBytes - 1 bytes remain.
    const std::string address =
        SearchAddress("https://s", std::string(kMaxSearchBytes - 1, 'a') + privet);
    EXPECT_EQ(address, "https://s/#sclient=psy&q=" + std::string(kMaxSearchBytes - 1, 'a'))
        << "no half of the first letter";
}

TEST(SearchAddressTest, CutsALongSelectionBeforeEncoding) {
    // The expectation needs kMaxSearchBytes to be at most 5000; with a larger bound the blank and
    // the tail would show up in the address.
    const std::string address = SearchAddress("https://s", std::string(5000, 'a') + " tail");
    EXPECT_EQ(address, "https://s/#sclient=psy&q=" + std::string(kMaxSearchBytes, 'a'));
}

struct RangeCase {
    const char* name;
    // Positions count from 0, and `end` is the position just after the link, so the length is end
    // - first.
    long first;
    long end;
    const char* link;
};

class LinkTextTest : public ::testing::TestWithParam<RangeCase> {};

// The control counts each line break as one position.
TEST_P(LinkTextTest, CountsALineBreakAsOnePosition) {
    const std::string pane =
        "Quippet Loaded\r\nfirst http://one.example\r\n\r\nsee www.two.example now\r\nend";
    EXPECT_EQ(LinkText(pane, GetParam().first, GetParam().end), GetParam().link);
}

// "Quippet Loaded" fills positions 0 to 13 and its break takes 14, so the second line starts at 15
// and its link, after "first ", at 21; 18 characters later is 39. Breaks at 39 and 40 put "see" at
// 41 and the next link at 45. A range that runs past the text is cut to it, and one that is empty,
// reversed or negative gives an empty link.
INSTANTIATE_TEST_SUITE_P(
    Positions, LinkTextTest,
    ::testing::Values(RangeCase{"OnTheSecondLine", 21, 39, "http://one.example"},
                      RangeCase{"AfterAnEmptyLine", 45, 60, "www.two.example"},
                      RangeCase{"RunsPastTheEnd", 65, 90, "end"},
                      RangeCase{"StartsPastTheEnd", 80, 90, ""}, RangeCase{"Empty", 10, 10, ""},
                      RangeCase{"Reversed", 12, 3, ""}, RangeCase{"Negative", -4, 3, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A character past U+FFFF takes two positions, any other one.
TEST(LinkTextTest, CountsThePanesUtf16Units) {
    const std::string pane = "Привет 😀 http://a.example/日本\r\nend";
    // Six letters and a blank make 7, the emoji takes 7 and 8, and a blank takes 9, so the link
    // starts at 10. Its 17 ASCII characters and two more of one unit each end it at 29.
    EXPECT_EQ(LinkText(pane, 10, 29), "http://a.example/日本");
    EXPECT_EQ(LinkText(pane, 30, 33), "end");
}

TEST(IsDottedIPv4Test, TellsFourDecimalNumbersOfAByte) {
    // Leading zeros are accepted, as in "001", as long as a number has no more than three digits.
    for (const char* good : {"10.0.0.7", "0.0.0.0", "255.255.255.255", "192.168.001.20"}) {
        EXPECT_TRUE(IsDottedIPv4(good)) << good;
    }
    // Nothing is trimmed: a trailing blank, dot or letter makes the whole text fail.
    for (const char* bad : {"", "10.0.0", "10.0.0.7.", "10.0.0.256", "10..0.7", "a.b.c.d",
                            "1.2.3.4 ", "-1.2.3.4", "1.2.3.4x", "1234.1.1.1", "host.example"}) {
        EXPECT_FALSE(IsDottedIPv4(bad)) << bad;
    }
}

struct UsersLineCase {
    const char* name;
    const char* line;
    std::optional<UsersLine> parsed;
};

class ParseUsersLineTest : public ::testing::TestWithParam<UsersLineCase> {};

TEST_P(ParseUsersLineTest, TakesTheIdAndTheAddressAsTheListWritesThem) {
    const std::optional<UsersLine> parsed = ParseUsersLine(GetParam().line);
    // This has to be an ASSERT: the lines below read the row's `parsed`, which holds a value only
    // if both sides agree that there is one.
    ASSERT_EQ(parsed.has_value(), GetParam().parsed.has_value()) << GetParam().line;
    if (parsed) {
        EXPECT_EQ(parsed->id, GetParam().parsed->id);
        EXPECT_EQ(parsed->address, GetParam().parsed->address);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ParseUsersLineTest,
    ::testing::Values(UsersLineCase{"Good", "<Ann> 10.0.0.7 [since 10:04]",
                                    UsersLine{"Ann", "10.0.0.7"}},
                      UsersLineCase{"BadAddressIsStillTaken", "<Bob> 10.0.0.300 [x]",
                                    UsersLine{"Bob", "10.0.0.300"}},
                      UsersLineCase{"IdWithBlanksAndLessThan", "<A n<n> 1.2.3.4 [x]",
                                    UsersLine{"A n<n", "1.2.3.4"}},
                      UsersLineCase{"NoBracket", "<Ann> 10.0.0.7", std::nullopt},
                      UsersLineCase{"NoAngleBrackets", "Ann 10.0.0.7 [x]", std::nullopt},
                      UsersLineCase{"EmptyId", "<> 10.0.0.7 [x]", std::nullopt},
                      UsersLineCase{"NoAddress", "<Ann> [x]", std::nullopt},
                      UsersLineCase{"TwoWords", "<Ann> 10.0.0.7 more [x]", std::nullopt},
                      UsersLineCase{"EmptyLine", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quippet
