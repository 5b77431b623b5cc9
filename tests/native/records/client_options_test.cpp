// The client's own settings file, quippet.cfg: its lines over the built-in
// addresses and switches, and the lines it refuses.
#include <gtest/gtest.h>

#include <string>

#include "records/client_options.h"

namespace quippet {
namespace {

TEST(ClientOptionsTest, AnEmptyFileKeepsEveryBuiltInAddress) {
    // A comment line and a blank line set nothing and are no errors either.
    const ClientOptionsRead read = ParseClientOptions("# nothing set\r\n\r\n");
    EXPECT_TRUE(read.errors.empty());
    // Walks the table itself, so an address added there is covered without a change here. Each
    // row's value is a pointer to the member of ClientOptions that the row fills.
    for (const ClientOption& option : ClientOptionTable()) {
        EXPECT_EQ(read.options.*option.value, option.builtIn) << option.name;
        // A built-in value, the build's own included, is one the file would accept.
        EXPECT_TRUE(
            ParseClientOptions(std::string(option.name) + " = " + std::string(option.builtIn))
                .errors.empty())
            << option.name << " = " << option.builtIn;
    }
}

TEST(ClientOptionsTest, EachSettingReplacesItsOwnAddressOnly) {
    for (const ClientOption& option : ClientOptionTable()) {
        // Blanks before the name, around the equals sign and after the value are not part of
        // either, and the port is kept as written.
        const ClientOptionsRead read = ParseClientOptions("  " + std::string(option.name) +
                                                          " =  https://other.example:8080  \r\n");
        ASSERT_TRUE(read.errors.empty()) << option.name;
        const ClientOptions& options = read.options;
        for (const ClientOption& other : ClientOptionTable()) {
            // Rows are told apart by their address and not by name, which relies on
            // ClientOptionTable() giving the same rows at each call. Every row but the one set
            // must still read as built in, so a row pointing at another's member would show up
            // here.
            EXPECT_EQ(options.*other.value,
                      &other == &option ? "https://other.example:8080" : other.builtIn)
                << option.name << " set, " << other.name << " read";
        }
    }
}

TEST(ClientOptionsTest, AutoReconnectIsOnUnlessTheFileSaysZero) {
    struct Case {
        const char* text;
        bool on;
    };
    // No line at all means on, as does 1. The last case has blanks at both ends and none around
    // the equals sign.
    for (const Case c :
         {Case{"", true}, Case{"AutoReconnect = 1\r\n", true}, Case{"AutoReconnect = 0\r\n", false},
          Case{"  AutoReconnect=0  \r\n", false}}) {
        const ClientOptionsRead read = ParseClientOptions(c.text);
        ASSERT_TRUE(read.errors.empty()) << c.text;
        EXPECT_EQ(read.options.autoReconnect, c.on) << c.text;
    }
}

TEST(ClientOptionsTest, SendUtf8IsOffUnlessTheFileSaysOne) {
    EXPECT_FALSE(ParseClientOptions("").options.sendUtf8);
    const ClientOptionsRead set = ParseClientOptions("SendUtf8 = 1\r\n");
    // A refused line would leave the switch at its default, so the errors are checked as well as
    // the value.
    EXPECT_TRUE(set.errors.empty());
    EXPECT_TRUE(set.options.sendUtf8);
    EXPECT_FALSE(ParseClientOptions("SendUtf8 = 0\r\n").options.sendUtf8);
}

TEST(ClientOptionsTest, TheLinkIsPlainWithoutAPinUnlessTheFileSaysOtherwise) {
    const ClientOptions defaults = ParseClientOptions("").options;
    EXPECT_FALSE(defaults.useTls);
    EXPECT_EQ(defaults.serverKeyPin, "");
    const std::string pin = "sha256//47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=";
    // Two details are covered here: the pin itself ends in an equals sign, so only the first one
    // on the line parts name from value, and the last line counts although no line break follows
    // it.
    const ClientOptionsRead set = ParseClientOptions("UseTls = 1\r\nServerKeyPin = " + pin);
    ASSERT_TRUE(set.errors.empty());
    EXPECT_TRUE(set.options.useTls);
    EXPECT_EQ(set.options.serverKeyPin, pin);
}

TEST(ClientOptionsTest, MentionsStandOutInTheirColourUnlessTheFileSaysOtherwise) {
    const ClientOptions defaults = ParseClientOptions("").options;
    EXPECT_EQ(defaults.mentionColour, kDefaultMentionColour);
    EXPECT_TRUE(defaults.flashOnMention);
    // The digits mix upper and lower case on purpose; both are read. The pairs are red, green and
    // blue in that order: 1a, 2B, 3c.
    const ClientOptionsRead set =
        ParseClientOptions("MentionColour = #1a2B3c\r\nFlashOnMention = 0\r\n");
    // Stops here if either line was refused, since the values below would then be defaults.
    ASSERT_TRUE(set.errors.empty());
    EXPECT_EQ(set.options.mentionColour, Rgb(0x1a, 0x2b, 0x3c));
    EXPECT_FALSE(set.options.flashOnMention);
}

TEST(ClientOptionsTest, OwnLinesHaveAColourOfTheirOwn) {
    EXPECT_EQ(ParseClientOptions("").options.ownLineColour, kDefaultOwnLineColour);
    // Set without MentionColour, and with three different pairs, so that swapped components would
    // be noticed.
    const ClientOptionsRead set = ParseClientOptions("OwnLineColour = #405060\r\n");
    ASSERT_TRUE(set.errors.empty());
    EXPECT_EQ(set.options.ownLineColour, Rgb(0x40, 0x50, 0x60));
}

// A piece of a settings file with exactly one bad line in it.
struct BadCase {
    const char* name;
    const char* text;
    // Where the bad line stands within text, counted from 1; comments and blank lines count too.
    int line;
    // Only the start of the reason, so a row can give the whole sentence or just enough to name
    // the setting at fault.
    const char* reasonStart;
};

class ClientOptionsBadTest : public ::testing::TestWithParam<BadCase> {};

// The bad line among good ones: it is named with its fault, and every other line
// still counts.
TEST_P(ClientOptionsBadTest, NamesTheLineAndTheFaultAndKeepsEveryOtherSetting) {
    const std::string before = "AutoReconnect = 0\r\n";
    // Every case's text already ends its last line, so the break at the start here only makes a
    // blank line, which is no error.
    const std::string after =
        "\r\nMentionColour = #102030\r\nSearchServiceAddress = https://s.example\r\n";
    const ClientOptionsRead read = ParseClientOptions(before + GetParam().text + after);
    // Exactly one error: neither the good lines around it nor the comments and blank lines in the
    // text may add another.
    ASSERT_EQ(read.errors.size(), 1u);
    EXPECT_EQ(read.errors[0].line, GetParam().line + 1);
    EXPECT_TRUE(read.errors[0].reason.starts_with(GetParam().reasonStart)) << read.errors[0].reason;
    // These three values come from the lines before and after the bad one and differ from what an
    // empty file gives. In the AutoReconnect cases this also shows that a refused line leaves the
    // value read earlier, 0, as it was.
    EXPECT_FALSE(read.options.autoReconnect);
    EXPECT_EQ(read.options.mentionColour, Rgb(0x10, 0x20, 0x30));
    EXPECT_EQ(read.options.searchServiceAddress, "https://s.example");
    // Most of the settings compared here are ones the cases try to set wrongly, so a refused value
    // must not have reached them.
    const ClientOptions defaults = DefaultClientOptions();
    EXPECT_EQ(read.options.helpServerAddress, defaults.helpServerAddress);
    EXPECT_EQ(read.options.ipTracerAddress, defaults.ipTracerAddress);
    EXPECT_EQ(read.options.callSignLookupAddress, defaults.callSignLookupAddress);
    EXPECT_EQ(read.options.chatPaneLimit, defaults.chatPaneLimit);
    EXPECT_EQ(read.options.flashOnMention, defaults.flashOnMention);
}

// An address needs a web scheme and a host, and may not end in a slash or hold a blank or a quote.
// Switches take only 0 or 1, and colours need six hex digits, so #00f is refused. The cut pin has
// 43 characters of Base64 where 44 are due. The names become test names, so they must be unique
// and without blanks or punctuation.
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
        BadCase{"SendUtf8Word", "SendUtf8 = on\n", 1, "SendUtf8 must be 0 (off) or 1 (on)"},
        BadCase{"MentionColourName", "MentionColour = blue\n", 1,
                "MentionColour must be a colour #RRGGBB"},
        BadCase{"MentionColourShort", "MentionColour = #00f\n", 1, "MentionColour must"},
        BadCase{"MentionColourNotHex", "MentionColour = #00GG00\n", 1, "MentionColour must"},
        BadCase{"OwnLineColourName", "OwnLineColour = grey\n", 1,
                "OwnLineColour must be a colour #RRGGBB"},
        BadCase{"UseTlsWord", "UseTls = yes\n", 1, "UseTls must be 0 (off) or 1 (on)"},
        BadCase{"ServerKeyPinHex", "ServerKeyPin = sha256:0123abcd\n", 1,
                "ServerKeyPin must be sha256// and 44 characters of Base64"},
        BadCase{"ServerKeyPinCut",
                "ServerKeyPin = sha256//47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuF=\n", 1,
                "ServerKeyPin must"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ClientOptionsTest, EveryBadLineIsReportedInTheFilesOrderAndTheRestCounted) {
    std::string file = "HelpServer = http://a.example\nnot a setting\nAutoReconnect = 0\n";
    for (int i = 0; i < 6; ++i) {
        file += "FlashOnMention = " + std::to_string(i + 2) + "\n";
    }
    const ClientOptionsRead read = ParseClientOptions(file);
    ASSERT_EQ(read.errors.size(), 8u);
    EXPECT_EQ(read.errors[0].line, 1);
    EXPECT_EQ(read.errors[1].line, 2) << "a line without = among the settings refused";
    EXPECT_EQ(read.errors[2].line, 4);
    EXPECT_FALSE(read.options.autoReconnect);

    const std::vector<std::string> shown = SettingsErrorLines(kClientOptionsFile, read.errors);
    // The lines shown are the first kReportedOptionErrors errors and one that sums up the rest.
    ASSERT_EQ(shown.size(), kReportedOptionErrors + 1);
    EXPECT_EQ(shown[0],
              "Error! quippet.cfg line 1: unknown setting HelpServer - the line is ignored");
    EXPECT_EQ(shown[1], "Error! quippet.cfg line 2: expected Name = value - the line is ignored");
    EXPECT_EQ(shown[2],
              "Error! quippet.cfg line 4: FlashOnMention must be 0 (off) or 1 (on) - the line is "
              "ignored");
    // Of the eight errors five are shown in full, and 8 - 5 = 3 are left for the closing line.
    EXPECT_EQ(shown.back(), "Error! quippet.cfg has 3 more such lines, ignored too");
    // Without errors there is no closing line either.
    EXPECT_TRUE(SettingsErrorLines(kClientOptionsFile, {}).empty());
}

}  // namespace
}  // namespace quippet
