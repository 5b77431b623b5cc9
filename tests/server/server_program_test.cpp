// quippet-server as a program: its command line and config file, its log, its
// signals and its exit.
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "quippet_version.h"
#include "tests/server/loopback_client.h"
#include "tests/server/scratch_folder.h"
#include "tests/server/server_process.h"

namespace quippet::server::testing {
namespace {

TEST(ServerProgram, HelpGoesToTheStandardOutput) {
    ServerProcess server({"--help"});
    EXPECT_EQ(server.WaitForExit(), 0);
    EXPECT_TRUE(server.Output().starts_with("Usage: quippet-server")) << server.Output();
    EXPECT_EQ(server.Error(), "");
}

TEST(ServerProgram, VersionPrintsTheReleaseNumber) {
    ServerProcess server({"--version"});
    EXPECT_EQ(server.WaitForExit(), 0);
    EXPECT_EQ(server.Output(), "quippet-server " QUIPPET_VERSION_TEXT "\n");
    EXPECT_EQ(server.Error(), "");
}

struct BadCommandLine {
    std::vector<std::string> arguments;
    std::string error;  // the first line of the error stream
};

void PrintTo(const BadCommandLine& c, std::ostream* out) {
    *out << ::testing::PrintToString(c.arguments);
}

class BadCommandLineTest : public ::testing::TestWithParam<BadCommandLine> {};

TEST_P(BadCommandLineTest, EndsTheProgramWithAnErrorAndAHint) {
    ServerProcess server(GetParam().arguments);
    EXPECT_EQ(server.WaitForExit(), 2);
    EXPECT_EQ(server.Error(),
              "quippet-server: " + GetParam().error + "\nTry 'quippet-server --help'.\n");
    EXPECT_EQ(server.Output(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, BadCommandLineTest,
    ::testing::Values(BadCommandLine{{"--bogus"}, "unknown option --bogus"},
                      BadCommandLine{{"--bogus", "value"}, "unknown option --bogus"},
                      BadCommandLine{{"--pacing", "0", "--bogus"}, "unknown option --bogus"},
                      BadCommandLine{{"--history", "x"},
                                     "--history needs a whole number of at least 0"},
                      BadCommandLine{{"--listen", "nowhere"}, "--listen needs ADDR:PORT"},
                      BadCommandLine{{"--config", "/nonexistent/quippet-server.conf"},
                                     "cannot read /nonexistent/quippet-server.conf: No such "
                                     "file or directory"}));

TEST(ServerProgram, TakesItsSettingsFromAConfigFileAndNamesABadLine) {
    ScratchFolder folder;
    folder.Write("server.conf", "# test\nlisten = 127.0.0.1:0\nmax-clients = 5\n");
    ServerProcess configured({"--config", folder.Path("server.conf"), "--max-clients", "9"});
    configured.WaitForError("listening on 127.0.0.1:");
    configured.Signal(SIGTERM);
    EXPECT_EQ(configured.WaitForExit(), 0);

    folder.Write("server.conf", "listen = 127.0.0.1:0\nmax-clients = lots\n");
    ServerProcess refused({"--config", folder.Path("server.conf")});
    EXPECT_EQ(refused.WaitForExit(), 2);
    EXPECT_EQ(refused.Error(), "quippet-server: " + folder.Path("server.conf") +
                                   ":2: max-clients needs a whole number of at least 1: "
                                   "\"max-clients = lots\"\n"
                                   "Try 'quippet-server --help'.\n");
}

TEST(ServerProgram, DoesNotStartWithABanFileItCannotTake) {
    ScratchFolder folder;
    folder.Write("bans", "id Eve\naddress 10.0.0.0/33\n");
    ServerProcess server({"--listen", "127.0.0.1:0", "--ban-file", folder.Path("bans")});
    EXPECT_EQ(server.WaitForExit(), 1);
    EXPECT_NE(server.Error().find("error: cannot start: " + folder.Path("bans") +
                                  ":2: not an IPv4 or IPv6 address or CIDR range: "
                                  "\"address 10.0.0.0/33\""),
              std::string::npos)
        << server.Error();
    EXPECT_EQ(server.Error().find("listening"), std::string::npos) << "it never listened";
}

TEST(ServerProgram, SighupReadsTheBanFileAndTheMessageOfTheDayAgainAtOnce) {
    ScratchFolder folder;
    folder.Write("bans", "id Eve\n");
    folder.Write("motd", "Hello.\n");
    ServerProcess server({"--listen", "127.0.0.1:0", "--ban-file", folder.Path("bans"),
                          "--motd-file", folder.Path("motd")});
    server.WaitForError("listening on");
    server.Signal(SIGHUP);
    const std::string log = server.WaitForError("read " + folder.Path("motd") + " again");
    EXPECT_NE(log.find("reading the ban file and the message of the day again on SIGHUP\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("read " + folder.Path("bans") + " again"), std::string::npos) << log;
    server.Signal(SIGTERM);
    EXPECT_EQ(server.WaitForExit(), 0);
}

TEST(ServerProgram, UnderSystemdItsLogLinesCarryNoTimeStampOfTheirOwn) {
    ServerProcess server({"--listen", "127.0.0.1:0"}, /*journal=*/true);
    const std::string started = server.WaitForError("\n");
    EXPECT_TRUE(started.starts_with("listening on 127.0.0.1:")) << started;
    server.Signal(SIGTERM);
    EXPECT_EQ(server.WaitForExit(), 0);
    EXPECT_TRUE(server.Error().ends_with("\nstopping on signal 15\nstopped\n")) << server.Error();
}

TEST(ServerProgram, ReportsAnAddressItCannotListenOn) {
    const int taken = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(taken, reinterpret_cast<sockaddr*>(&address), length), 0);
    ASSERT_EQ(::listen(taken, 1), 0);
    ::getsockname(taken, reinterpret_cast<sockaddr*>(&address), &length);
    const std::string listen = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));

    for (const auto& where : {listen, std::string("127.0.0.300:1")}) {
        ServerProcess server({"--listen", where});
        EXPECT_EQ(server.WaitForExit(), 1);
        EXPECT_NE(server.Error().find("error: cannot serve on "), std::string::npos)
            << server.Error();
    }
    ::close(taken);
}

class StopSignalTest : public ::testing::TestWithParam<int> {};

TEST_P(StopSignalTest, LogsTheSessionAndStopsCleanly) {
    ServerProcess server({"--listen", "127.0.0.1:0", "--login-timeout", "5"});
    const std::string started = server.WaitForError("\n");
    std::smatch port;
    ASSERT_TRUE(std::regex_search(started, port, std::regex(R"(listening on 127\.0\.0\.1:(\d+))")))
        << started;
    {
        LoopbackClient ann(static_cast<std::uint16_t>(std::stoi(port[1])));
        ann.Login("Ann");
        server.WaitForError("login #1 <Ann>");
        ann.Send("<Ann> hi");
        ann.WaitFor("<Ann> hi");
    }
    server.WaitForError("close #1 <Ann>: closed by the client");
    server.Signal(GetParam());
    EXPECT_EQ(server.WaitForExit(), 0);

    const std::string log = server.Error();
    for (const char* line : {"connect #1 from 127.0.0.1:", "login #1 <Ann>", "stopped"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line << " in\n" << log;
    }
    // One event per line, each behind the date and time.
    EXPECT_TRUE(std::regex_search(
        log,
        std::regex(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d connect #1 from )", std::regex::multiline)))
        << log;
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignalTest, ::testing::Values(SIGTERM, SIGINT));

}  // namespace
}  // namespace quippet::server::testing
