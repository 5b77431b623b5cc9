/*
 * Checks how the command line and a config file become ServerOptions, a request such as help or
 * version, or an error message. The tests go through Parse, which hands the parser a reader over
 * the in-memory table of config files, so no disk is touched. Most tests then take the alternative
 * they expect out of the returned variant and compare its fields. Others compare two sets of
 * options, to see what a reload would change, or run a table of bad command lines against part of
 * the complaint.
 */
#include "server/options.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace quippet::server {
namespace {

using namespace std::chrono_literals;

// The config files there are, by name.
const std::map<std::string, std::string> kConfigs = {
    {"server.conf",
     "# the room\n"
     "listen = 0.0.0.0:4000\r\n"
     "  rate-limit = 2.5  \n"
     "\n"
     "max-per-address=4\n"
     "ban-file = /etc/quippet-server/bans\n"},
    {"typo.conf", "listen = 0.0.0.0:4000\n\nrate-limt = 3\n"},
    {"bad-value.conf", "# fine\nhistory = many\n"},
    {"no-equals.conf", "listen 0.0.0.0:4000\n"},
    {"nested.conf", "config = other.conf\n"},
    {"bom.conf", "\xef\xbb\xbfhistory = 7\n"},
    {"twice.conf", "history = 7\nmax-clients = 9\n history = 8\n"},
    {"huge.conf", std::string(1'200'000, 'x') + " = 1\n"},
    {"escapes.conf", "\x1b[2J\x1b]0;owned\x07 = 1\n"},
    {"cut.conf", std::string(100, 'y') + "\n"},
};

// The arguments are views, so the text behind them must last through the call; the tests pass
// string literals, which do. There is no program name in front of the options.
CommandLine Parse(std::vector<std::string_view> arguments) {
    return ParseCommandLine(
        arguments, [](const std::string& path) -> std::variant<std::string, FileError> {
            // The lookup is by the exact name given after --config. A name missing from the table
            // takes the place of a file that cannot be opened, and the reason returned here ends
            // up in the complaint: "cannot read none.conf: No such file or directory".
            if (const auto found = kConfigs.find(path); found != kConfigs.end()) {
                return found->second;
            }
            return FileError{"No such file or directory"};
        });
}

TEST(CommandLine, DefaultsServeTheLoopbackOnTheClientsPort) {
    // std::get throws when the variant holds something else, so an unexpected error or request
    // fails the test here instead of giving wrong fields.
    const auto options = std::get<ServerOptions>(Parse({}));
    EXPECT_EQ(options.listenAddress, "127.0.0.1");
    EXPECT_EQ(options.listenPort, 54537);
    EXPECT_EQ(options.room.historyLines, 100u);
    EXPECT_EQ(options.room.maxClients, 4096u);
    EXPECT_EQ(options.room.maxPerAddress, 16u);
    EXPECT_EQ(options.room.flood.linesPerSecond, 5);
    EXPECT_EQ(options.room.flood.bytesPerSecond, 8192);
    EXPECT_EQ(options.room.flood.burstLines, 20);
    // The byte burst is derived and has no option of its own: 20 lines at 5 a second are 4
    // seconds' worth, and 4 times 8192 bytes is 32768.
    EXPECT_EQ(options.room.flood.BurstBytes(), 32768) << "four seconds' worth, as the lines";
    EXPECT_EQ(options.loginTimeout, 60s);
    EXPECT_EQ(options.idleTimeout, 15min);
    EXPECT_EQ(options.pacing, 200ms);
    EXPECT_EQ(options.banFile, "");
    EXPECT_EQ(options.motdFile, "");
    EXPECT_EQ(options.historyFile, "");
}

TEST(CommandLine, TakesEveryOptionWithItsValueAfterASpaceOrAnEqualsSign) {
    const auto options = std::get<ServerOptions>(Parse({"--listen",
                                                        "0.0.0.0:4000",
                                                        "--history=0",
                                                        "--max-clients",
                                                        "1000",
                                                        "--max-per-address",
                                                        "3",
                                                        "--login-timeout",
                                                        "0.25",
                                                        "--idle-timeout=2",
                                                        "--pacing",
                                                        "0.6",
                                                        "--rate-limit",
                                                        "0.5",
                                                        "--rate-bytes=1000",
                                                        "--rate-burst",
                                                        "3",
                                                        "--ban-file",
                                                        "bans",
                                                        "--motd-file=motd",
                                                        "--history-file",
                                                        "history"}));
    EXPECT_EQ(options.listenAddress, "0.0.0.0");
    EXPECT_EQ(options.listenPort, 4000);
    EXPECT_EQ(options.room.historyLines, 0u);
    EXPECT_EQ(options.room.maxClients, 1000u);
    EXPECT_EQ(options.room.maxPerAddress, 3u);
    // Times are given in seconds and may have a fraction: 0.25 becomes 250 ms.
    EXPECT_EQ(options.loginTimeout, 250ms);
    EXPECT_EQ(options.idleTimeout, 2s);
    EXPECT_EQ(options.pacing, 600ms);
    EXPECT_EQ(options.room.flood.linesPerSecond, 0.5);
    EXPECT_EQ(options.room.flood.bytesPerSecond, 1000);
    EXPECT_EQ(options.room.flood.burstLines, 3);
    // The rule of equal seconds gives 3 / 0.5 = 6 seconds, so 6 * 1000 = 6000 bytes. That is below
    // the floor of 8182, and the floor is used.
    EXPECT_EQ(options.room.flood.BurstBytes(), 8182) << "one line of the largest size at least";
    EXPECT_EQ(options.banFile, "bans");
    EXPECT_EQ(options.motdFile, "motd");
    EXPECT_EQ(options.historyFile, "history");
    // Zero is a meaningful value for pacing and for the rate limit, whereas the bad cases below
    // refuse it for the login timeout and the burst.
    EXPECT_EQ(std::get<ServerOptions>(Parse({"--pacing=0"})).pacing, 0ms) << "0 turns it off";
    EXPECT_TRUE(std::get<ServerOptions>(Parse({"--rate-limit", "0"})).room.flood.Off());
}

TEST(CommandLine, TakesTheConfigFileFirstAndTheCommandLineOverIt) {
    // The file sets max-per-address to 4, and the 9 stands before --config. Plain left-to-right
    // processing would let the file overwrite it, so this order is what proves the precedence.
    const auto options = std::get<ServerOptions>(
        Parse({"--max-per-address", "9", "--config", "server.conf", "--history", "5"}));
    // In the file this line ends in CR LF and others in LF alone. The CR must be stripped, or it
    // would become part of the port.
    EXPECT_EQ(options.listenAddress, "0.0.0.0") << "from the file";
    EXPECT_EQ(options.listenPort, 4000);
    EXPECT_EQ(options.room.flood.linesPerSecond, 2.5);
    EXPECT_EQ(options.banFile, "/etc/quippet-server/bans");
    EXPECT_EQ(options.room.maxPerAddress, 9u) << "the command line wins, wherever it stands";
    EXPECT_EQ(options.room.historyLines, 5u);
    EXPECT_EQ(options.room.maxClients, 4096u) << "named nowhere: the default";
}

TEST(CommandLine, TlsListensBesideThePlainAddressUnlessToldWhere) {
    auto options = std::get<ServerOptions>(
        Parse({"--listen", "0.0.0.0:4000", "--tls-cert", "c.pem", "--tls-key", "k.pem"}));
    EXPECT_TRUE(options.Tls());
    // The TLS address defaults to that of --listen, but the port does not follow it: with plain
    // chat on 4000, TLS is still on 54538.
    EXPECT_EQ(options.TlsListenAt(), (ListenAt{"0.0.0.0", 54538}));
    options = std::get<ServerOptions>(
        Parse({"--tls-cert=c.pem", "--tls-key=k.pem", "--tls-listen", "[::1]:443"}));
    EXPECT_EQ(options.TlsListenAt(), (ListenAt{"::1", 443}));
    EXPECT_FALSE(std::get<ServerOptions>(Parse({})).Tls());
}

TEST(CommandLine, PrintKeyPinNamesTheCertificate) {
    const auto pin = Parse({"--print-key-pin", "--tls-cert", "c.pem"});
    // No key file is given, and none is asked for: the pin needs the certificate only, unlike
    // serving TLS, where both files are required.
    ASSERT_TRUE(std::holds_alternative<KeyPinRequested>(pin));
    EXPECT_EQ(std::get<KeyPinRequested>(pin).certificate, "c.pem");
    EXPECT_EQ(std::get<CommandLineError>(Parse({"--print-key-pin"})).message,
              "--print-key-pin needs --tls-cert FILE");
}

TEST(CommandLine, HideAddressesIsAFlagOnTheCommandLineAndYesOrNoInAFile) {
    EXPECT_TRUE(std::get<ServerOptions>(Parse({"--hide-addresses"})).room.hideAddresses);
    // The value form also works on the command line, which allows a "yes" in a config file to be
    // overridden for one run.
    EXPECT_FALSE(std::get<ServerOptions>(Parse({"--hide-addresses=no"})).room.hideAddresses);
    EXPECT_FALSE(std::get<ServerOptions>(Parse({})).room.hideAddresses);
    EXPECT_EQ(std::get<CommandLineError>(Parse({"--hide-addresses=maybe"})).message,
              "--hide-addresses needs yes or no");
}

// Which settings a running server takes on SIGHUP, and which wait for a
// restart.
TEST(Settings, AReloadTakesWhatCanChangeWhileRunning) {
    const ServerOptions before = std::get<ServerOptions>(Parse({}));
    // Each argument list is parsed from scratch and compared with the defaults, not with the
    // result of the call before. A setting given its default value would therefore not count as
    // changed.
    const auto changed = [&](std::vector<std::string_view> arguments) {
        return ChangedSettings(before, std::get<ServerOptions>(Parse(arguments)));
    };
    EXPECT_THAT(changed({}), ::testing::IsEmpty());
    // ElementsAre checks the order too. The names come back in an order of their own: rate-limit
    // is given first here but listed second.
    EXPECT_THAT(changed({"--rate-limit", "2", "--max-per-address", "3", "--hide-addresses"}),
                ::testing::ElementsAre("max-per-address", "rate-limit", "hide-addresses"));
    // Names are written as in a config file, without dashes. Both lists are kept by hand, so a new
    // setting has to be added to the one it belongs in to be covered.
    for (const std::string_view running :
         {"max-clients", "max-per-address", "rate-limit", "rate-bytes", "rate-burst",
          "hide-addresses", "ban-file", "motd-file", "tls-cert", "tls-key"}) {
        EXPECT_FALSE(NeedsRestart(running)) << running;
    }
    for (const std::string_view restart : {"listen", "tls-listen", "history", "history-file",
                                           "login-timeout", "idle-timeout", "pacing"}) {
        EXPECT_TRUE(NeedsRestart(restart)) << restart;
    }
}

TEST(CommandLine, AConfigFileMayStartWithAByteOrderMark) {
    // The file starts with the three bytes of the UTF-8 mark. Left in place, they would become
    // part of the first name, and "history" would be an unknown setting.
    EXPECT_EQ(std::get<ServerOptions>(Parse({"--config", "bom.conf"})).room.historyLines, 7u);
}

TEST(CommandLine, AHugeBadLineIsShownByItsStartOnly) {
    // The variant is kept in a variable because the message below is a reference into it.
    const auto parsed = Parse({"--config", "huge.conf"});
    const std::string& message = std::get<CommandLineError>(parsed).message;
    // Of the 1,200,000 x's, 80 are quoted. The dots stand outside the quotes, so they cannot be
    // taken for part of the line.
    EXPECT_EQ(message, "huge.conf:1: unknown setting: \"" + std::string(80, 'x') + "\"...");
}

TEST(CommandLine, ReadsAnIpv6AddressInBracketsAndAnEphemeralPort) {
    // The brackets separate the address from the port, since the address has colons itself, and
    // they are not part of the stored address. Port 0 is accepted and kept as it is; binding to it
    // makes the system choose a free port.
    const auto options = std::get<ServerOptions>(Parse({"--listen=[::1]:0"}));
    EXPECT_EQ(options.listenAddress, "::1");
    EXPECT_EQ(options.listenPort, 0);
}

TEST(CommandLine, VersionAsksForTheReleaseNumber) {
    EXPECT_TRUE(std::holds_alternative<VersionRequested>(Parse({"--version"})));
    // The request is found after other valid options, and then replaces the options as the result.
    EXPECT_TRUE(std::holds_alternative<VersionRequested>(Parse({"--pacing", "0", "--version"})));
}

TEST(CommandLine, HelpWinsOverAnythingElse) {
    EXPECT_TRUE(std::holds_alternative<HelpRequested>(Parse({"--help"})));
    EXPECT_TRUE(std::holds_alternative<HelpRequested>(Parse({"--history", "5", "-h"})));
    const std::string usage = UsageText();
    // Each entry includes the name of its value, so that "--history N" is not satisfied by the
    // line for --history-file. The list is kept by hand and needs an entry for each new option.
    for (const char* option : {"--config FILE",       "--listen ADDR:PORT",
                               "--history N",         "--max-clients N",
                               "--max-per-address N", "--login-timeout S",
                               "--idle-timeout S",    "--pacing S",
                               "--rate-limit N",      "--rate-bytes N",
                               "--rate-burst N",      "--ban-file FILE",
                               "--motd-file FILE",    "--history-file FILE",
                               "--hide-addresses",    "--tls-cert FILE",
                               "--tls-key FILE",      "--tls-listen ADDR:PORT",
                               "--print-key-pin",     "--check",
                               "--version",           "--help"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
}

struct BadCommandLine {
    // Views of the string literals in the table below, which live as long as the program, so the
    // cases can be copied freely.
    std::vector<std::string_view> arguments;
    // Only a part of the message, so wording around it may change without breaking the case.
    std::string complaint;
};

void PrintTo(const BadCommandLine& c, std::ostream* out) {
    *out << ::testing::PrintToString(c.arguments);
}

class BadCommandLineTest : public ::testing::TestWithParam<BadCommandLine> {};

TEST_P(BadCommandLineTest, IsRefusedWithAMessageNamingTheProblem) {
    const auto parsed = Parse(GetParam().arguments);
    // An ASSERT, because the std::get calls after it would throw if a bad command line were
    // accepted.
    ASSERT_TRUE(std::holds_alternative<CommandLineError>(parsed));
    EXPECT_NE(std::get<CommandLineError>(parsed).message.find(GetParam().complaint),
              std::string::npos)
        << std::get<CommandLineError>(parsed).message;
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, BadCommandLineTest,
    ::testing::Values(
        BadCommandLine{{"--listen", "127.0.0.1"}, "--listen"},
        BadCommandLine{{"--listen", ":54537"}, "--listen"},
        BadCommandLine{{"--listen", "127.0.0.1:65536"}, "--listen"},
        BadCommandLine{{"--listen", "127.0.0.1:port"}, "--listen"},
        BadCommandLine{{"--history", "-1"}, "--history"},
        BadCommandLine{{"--history", "many"}, "--history"},
        BadCommandLine{{"--max-clients", "0"}, "--max-clients"},
        BadCommandLine{{"--login-timeout", "0"}, "--login-timeout"},
        BadCommandLine{{"--idle-timeout", "soon"}, "--idle-timeout"},
        BadCommandLine{{"--idle-timeout", "nan"}, "--idle-timeout"},
        BadCommandLine{{"--pacing", "-0.1"}, "--pacing"},
        BadCommandLine{{"--pacing", "1.5"}, "--pacing"},
        BadCommandLine{{"--rate-limit", "-1"}, "--rate-limit"},
        BadCommandLine{{"--rate-bytes", "lots"}, "--rate-bytes"},
        BadCommandLine{{"--rate-burst", "0"}, "--rate-burst"},
        BadCommandLine{{"--max-per-address", "0"}, "--max-per-address"},
        BadCommandLine{{"--ban-file="}, "--ban-file needs a file name"},
        BadCommandLine{{"--history"}, "--history needs a value"},
        BadCommandLine{{"--port", "1"}, "unknown option --port"},
        BadCommandLine{{"--bogus"}, "unknown option --bogus"},
        BadCommandLine{{"--bogus=1"}, "unknown option --bogus"},
        BadCommandLine{{"-x"}, "unknown option -x"},
        BadCommandLine{{"--version=2"}, "--version takes no value"},
        BadCommandLine{{"54537"}, "unknown option 54537"},
        // A bad config file names itself and the line.
        BadCommandLine{{"--config", "none.conf"},
                       "cannot read none.conf: No such file or directory"},
        BadCommandLine{{"--config"}, "--config needs a value"},
        BadCommandLine{{"--config", "typo.conf"},
                       "typo.conf:3: unknown setting: \"rate-limt = 3\""},
        BadCommandLine{{"--config", "bad-value.conf"},
                       "bad-value.conf:2: history needs a whole number"},
        BadCommandLine{{"--config", "no-equals.conf"},
                       "no-equals.conf:1: expected Name = value: \"listen 0.0.0.0:4000\""},
        BadCommandLine{{"--config", "nested.conf"},
                       "nested.conf:1: unknown setting: \"config = other.conf\""},
        BadCommandLine{{"--config", "twice.conf"},
                       "twice.conf:3: history is given a second time (first on line 1): "
                       "\" history = 8\""},
        BadCommandLine{{"--config", "escapes.conf"},
                       "escapes.conf:1: unknown setting: \"\\x1b[2J\\x1b]0;owned\\x07 = 1\""},
        BadCommandLine{{"--config", "cut.conf"},
                       "cut.conf:1: expected Name = value: \"" + std::string(80, 'y') + "\"..."},
        BadCommandLine{{"--config", "server.conf", "--listen", "x"}, "--listen needs ADDR:PORT"},
        BadCommandLine{{"--tls-cert", "c.pem"}, "tls-cert and tls-key go together"},
        BadCommandLine{{"--tls-key", "k.pem"}, "tls-cert and tls-key go together"},
        BadCommandLine{{"--tls-listen", "127.0.0.1:443"}, "tls-listen needs tls-cert and tls-key"},
        BadCommandLine{{"--check=yes"}, "--check takes no value"}));

}  // namespace
}  // namespace quippet::server
