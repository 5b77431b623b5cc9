#include "server/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quippet::server {
namespace {

using namespace std::chrono_literals;

CommandLine Parse(std::vector<std::string_view> arguments) { return ParseCommandLine(arguments); }

TEST(CommandLine, DefaultsServeTheLoopbackOnTheClientsPort) {
    const auto options = std::get<ServerOptions>(Parse({}));
    EXPECT_EQ(options.listenAddress, "127.0.0.1");
    EXPECT_EQ(options.listenPort, 54537);
    EXPECT_EQ(options.historyLines, 100u);
    EXPECT_EQ(options.maxClients, 256u);
    EXPECT_EQ(options.loginTimeout, 60s);
    EXPECT_EQ(options.idleTimeout, 15min);
    EXPECT_EQ(options.pacing, 200ms);
}

TEST(CommandLine, TakesEveryOptionWithItsValueAfterASpaceOrAnEqualsSign) {
    const auto options = std::get<ServerOptions>(
        Parse({"--listen", "0.0.0.0:4000", "--history=0", "--max-clients", "1000",
               "--login-timeout", "0.25", "--idle-timeout=2", "--pacing", "0.6"}));
    EXPECT_EQ(options.listenAddress, "0.0.0.0");
    EXPECT_EQ(options.listenPort, 4000);
    EXPECT_EQ(options.historyLines, 0u);
    EXPECT_EQ(options.maxClients, 1000u);
    EXPECT_EQ(options.loginTimeout, 250ms);
    EXPECT_EQ(options.idleTimeout, 2s);
    EXPECT_EQ(options.pacing, 600ms);
    EXPECT_EQ(std::get<ServerOptions>(Parse({"--pacing=0"})).pacing, 0ms) << "0 turns it off";
}

TEST(CommandLine, ReadsAnIpv6AddressInBracketsAndAnEphemeralPort) {
    const auto options = std::get<ServerOptions>(Parse({"--listen=[::1]:0"}));
    EXPECT_EQ(options.listenAddress, "::1");
    EXPECT_EQ(options.listenPort, 0);
}

TEST(CommandLine, HelpWinsOverAnythingElse) {
    EXPECT_TRUE(std::holds_alternative<HelpRequested>(Parse({"--help"})));
    EXPECT_TRUE(std::holds_alternative<HelpRequested>(Parse({"--history", "5", "-h"})));
    const std::string usage = UsageText();
    for (const char* option : {"--listen ADDR:PORT", "--history N", "--max-clients N",
                               "--login-timeout S", "--idle-timeout S", "--pacing S", "--help"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
}

struct BadCommandLine {
    std::vector<std::string_view> arguments;
    std::string complaint;
};

void PrintTo(const BadCommandLine& c, std::ostream* out) {
    *out << ::testing::PrintToString(c.arguments);
}

class BadCommandLineTest : public ::testing::TestWithParam<BadCommandLine> {};

TEST_P(BadCommandLineTest, IsRefusedWithAMessageNamingTheProblem) {
    const auto parsed = Parse(GetParam().arguments);
    ASSERT_TRUE(std::holds_alternative<CommandLineError>(parsed));
    EXPECT_NE(std::get<CommandLineError>(parsed).message.find(GetParam().complaint),
              std::string::npos)
        << std::get<CommandLineError>(parsed).message;
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, BadCommandLineTest,
    ::testing::Values(BadCommandLine{{"--listen", "127.0.0.1"}, "--listen"},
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
                      BadCommandLine{{"--history"}, "--history needs a value"},
                      BadCommandLine{{"--port", "1"}, "unknown option --port"},
                      BadCommandLine{{"54537"}, "unknown option 54537"}));

}  // namespace
}  // namespace quippet::server
