// The client's own settings file, quippet.cfg: its lines over the built-in
// addresses and switches, and the lines it refuses.
#include <gtest/gtest.h>

#include <string>

#include "records/client_options.h"

namespace quippet {
namespace {

// Parses short settings texts and checks the outcome, which is either a full set of options or an
// error with a line number and a reason. Options start from built-in values and each line replaces
// one of them, so a text with only comments and blank lines yields the defaults. The address tests
// walk ClientOptionTable, whose rows pair a name and a built-in value with a pointer to the member
// that holds the setting, so a new row is covered without a change here.
TEST(ClientOptionsTest, AnEmptyFileKeepsEveryBuiltInAddress) {
    const auto parsed = ParseClientOptions("# nothing set\r\n\r\n");
    ASSERT_TRUE(std::holds_alternative<ClientOptions>(parsed));
    const ClientOptions& options = std::get<ClientOptions>(parsed);
    for (const ClientOption& option : ClientOptionTable()) {
        EXPECT_EQ(options.*option.value, option.builtIn) << option.name;
        // A built-in value, the build's own included, is one the file would accept.
        EXPECT_TRUE(std::holds_alternative<ClientOptions>(
            ParseClientOptions(std::string(option.name) + " = " + std::string(option.builtIn))))
            << option.name << " = " << option.builtIn;
    }
}

TEST(ClientOptionsTest, EachSettingReplacesItsOwnAddressOnly) {
    for (const ClientOption& option : ClientOptionTable()) {
        // Blanks before the name, around the equals sign and after the value are dropped, and so
        // is the carriage return. The address may carry a port.
        const auto parsed = ParseClientOptions("  " + std::string(option.name) +
                                               " =  https://other.example:8080  \r\n");
        ASSERT_TRUE(std::holds_alternative<ClientOptions>(parsed)) << option.name;
        const ClientOptions& options = std::get<ClientOptions>(parsed);
        for (const ClientOption& other : ClientOptionTable()) {
            // Rows are told apart by their address in memory, so this needs ClientOptionTable to
            // hand out the same rows at each call. Reading back every row shows a setting that
            // writes to another row's member.
            EXPECT_EQ(options.*other.value,
                      &other == &option ? "https://other.example:8080" : other.builtIn)
                << option.name << " set, " << other.name << " read";
        }
    }
}

// A missing line means on, and the blanks around the equals sign are optional.
TEST(ClientOptionsTest, AutoReconnectIsOnUnlessTheFileSaysZero) {
    struct Case {
        const char* text;
        bool on;
    };
    for (const Case c :
         {Case{"", true}, Case{"AutoReconnect = 1\r\n", true}, Case{"AutoReconnect = 0\r\n", false},
          Case{"  AutoReconnect=0  \r\n", false}}) {
        const auto parsed = ParseClientOptions(c.text);
        ASSERT_TRUE(std::holds_alternative<ClientOptions>(parsed)) << c.text;
        EXPECT_EQ(std::get<ClientOptions>(parsed).autoReconnect, c.on) << c.text;
    }
}

TEST(ClientOptionsTest, MentionsStandOutInTheirColourUnlessTheFileSaysOtherwise) {
    // The variant is opened without a check: if the empty text were refused, std::get would throw
    // and the test would fail here.
    const auto defaults = std::get<ClientOptions>(ParseClientOptions(""));
    EXPECT_EQ(defaults.mentionColour, kDefaultMentionColour);
    EXPECT_TRUE(defaults.flashOnMention);
    // The hex digits may mix upper and lower case, and the pairs are red, green and blue in that
    // order. Both lines are in one text, so this also shows that one setting does not undo the
    // other.
    const auto set = ParseClientOptions("MentionColour = #1a2B3c\r\nFlashOnMention = 0\r\n");
    ASSERT_TRUE(std::holds_alternative<ClientOptions>(set));
    EXPECT_EQ(std::get<ClientOptions>(set).mentionColour, Rgb(0x1a, 0x2b, 0x3c));
    EXPECT_FALSE(std::get<ClientOptions>(set).flashOnMention);
}

struct BadCase {
    const char* name;
    const char* text;
    int line;
    // Only the start of the reason is compared, so most rows pin the setting's name and "must" and
    // leave the rest of the wording free.
    const char* reasonStart;
};

class ClientOptionsBadTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(ClientOptionsBadTest, NamesTheLineAndTheFault) {
    const auto parsed = ParseClientOptions(GetParam().text);
    // Has to be fatal: with options in the variant, the std::get below would throw instead of
    // giving a clear failure.
    ASSERT_TRUE(std::holds_alternative<SettingsError>(parsed));
    const SettingsError& error = std::get<SettingsError>(parsed);
    EXPECT_EQ(error.line, GetParam().line);
    EXPECT_TRUE(error.reason.starts_with(GetParam().reasonStart)) << error.reason;
}

// An address needs http or https and a host, and must not end in a slash or contain a blank or a
// quote. An empty value is refused too; it does not bring back the built-in address. Switches take
// only 0 or 1, not words, and a colour needs all six hex digits, so the short form #00f fails.
INSTANTIATE_TEST_SUITE_P(
    Texts, ClientOptionsBadTest,
    ::testing::Values(
        BadCase{"UnknownName", "# c\nHelpServer = http://a.example\n", 2, "unknown setting"},
        BadCase{"NoEquals", "HelpServerAddress http://a.example\n", 1, "expected Name = value"},
        BadCase{"FileScheme", "IpTracerAddress = file://a.example\n", 1, "IpTracerAddress must"},
        BadCase{"NoHost", "HelpServerAddress = https://\n", 1, "HelpServerAddress must"},
        BadCase{"TrailingSlash", "HelpServerAddress = http://a.example/\n", 1,
                "HelpServerAddress must"},
        BadCase{"Blank", "HelpServerAddress = http://a.example x\n", 1, "HelpServerAddress must"},
        BadCase{"Quote", "HelpServerAddress = http://a\"b\n", 1, "HelpServerAddress must"},
        BadCase{"Empty", "\n\nCallSignLookupAddress =\n", 3, "CallSignLookupAddress must"},
        BadCase{"AutoReconnectWord", "AutoReconnect = off\n", 1,
                "AutoReconnect must be 0 (off) or 1 (on)"},
        BadCase{"AutoReconnectTwo", "# c\nAutoReconnect = 2\n", 2, "AutoReconnect must"},
        BadCase{"FlashOnMentionWord", "FlashOnMention = yes\n", 1, "FlashOnMention must"},
        BadCase{"MentionColourName", "MentionColour = blue\n", 1,
                "MentionColour must be a colour #RRGGBB"},
        BadCase{"MentionColourShort", "MentionColour = #00f\n", 1, "MentionColour must"},
        BadCase{"MentionColourNotHex", "MentionColour = #00GG00\n", 1, "MentionColour must"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quippet
