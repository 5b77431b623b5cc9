// quippet-server as a program: its command line, its log and its exit.
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/server/loopback_client.h"
#include "tests/server/server_process.h"

namespace quippet::server::testing {
namespace {

TEST(ServerProgram, HelpGoesToTheStandardOutput) {
    ServerProcess server({"--help"});
    EXPECT_EQ(server.WaitForExit(), 0);
    EXPECT_TRUE(server.Output().starts_with("Usage: quippet-server")) << server.Output();
    EXPECT_EQ(server.Error(), "");
}

class BadCommandLineTest : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(BadCommandLineTest, EndsTheProgramWithAnErrorAndAHint) {
    ServerProcess server(GetParam());
    EXPECT_EQ(server.WaitForExit(), 2);
    EXPECT_NE(server.Error().find("Try 'quippet-server --help'"), std::string::npos)
        << server.Error();
    EXPECT_EQ(server.Output(), "");
}

INSTANTIATE_TEST_SUITE_P(Arguments, BadCommandLineTest,
                         ::testing::Values(std::vector<std::string>{"--bogus"},
                                           std::vector<std::string>{"--history", "x"},
                                           std::vector<std::string>{"--listen", "nowhere"}));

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
