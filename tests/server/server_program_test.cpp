// quippet-server as a program: its command line and config file, its log, its
// signals and its exit.
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "quippet_version.h"
#include "tests/server/loopback_client.h"
#include "tests/server/scratch_folder.h"
#include "tests/server/server_process.h"

namespace quippet::server::testing {
namespace {

// Only the start of the text is compared, so the list of options below it can change freely. The
// error stream, in contrast, must be exactly empty, because asking for help is no mistake.
TEST(ServerProgram, HelpGoesToTheStandardOutput) {
    ServerProcess server({"--help"});
    EXPECT_EQ(server.WaitForExit(), 0);
    EXPECT_TRUE(server.Output().starts_with("Usage: quippet-server")) << server.Output();
    EXPECT_EQ(server.Error(), "");
}

TEST(ServerProgram, VersionPrintsTheReleaseNumber) {
    ServerProcess server({"--version"});
    EXPECT_EQ(server.WaitForExit(), 0);
    // The literals on both sides join with QUIPPET_VERSION_TEXT when the code is compiled, so the
    // macro has to be a string literal. The whole output is compared, with its one line end.
    EXPECT_EQ(server.Output(), "quippet-server " QUIPPET_VERSION_TEXT "\n");
    EXPECT_EQ(server.Error(), "");
}

// One command line the program must turn down. The error is kept bare: the test adds the
// "quippet-server: " in front and the hint on the line below.
struct BadCommandLine {
    std::vector<std::string> arguments;
    std::string error;  // the first line of the error stream
};

// GoogleTest finds this through the type's namespace and uses it when a case fails, so the report
// shows the arguments instead of the struct's raw bytes.
void PrintTo(const BadCommandLine& c, std::ostream* out) {
    *out << ::testing::PrintToString(c.arguments);
}

class BadCommandLineTest : public ::testing::TestWithParam<BadCommandLine> {};

TEST_P(BadCommandLineTest, EndsTheProgramWithAnErrorAndAHint) {
    ServerProcess server(GetParam().arguments);
    // Status 2 stands for settings that cannot be used. A server whose settings can be read but
    // which then fails to start ends with 1, as in the ban file and address tests below.
    EXPECT_EQ(server.WaitForExit(), 2);
    // The comparison is exact, so a second complaint or a log line in front of the error would
    // fail the test.
    EXPECT_EQ(server.Error(),
              "quippet-server: " + GetParam().error + "\nTry 'quippet-server --help'.\n");
    EXPECT_EQ(server.Output(), "");
}

// An unknown option is named without the value behind it, and a good option in front, such as
// --pacing 0, does not hide it. "nowhere" fails because it has no port.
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
    // Port 0 lets the system pick a free port, so servers of tests that run side by side do not
    // collide. The comment line has to be skipped by the parser.
    folder.Write("server.conf", "# test\nlisten = 127.0.0.1:0\nmax-clients = 5\n");
    // max-clients stands in the file and on the command line at once, which must not count as an
    // error.
    ServerProcess configured({"--config", folder.Path("server.conf"), "--max-clients", "9"});
    // The signal has to wait until the server is up. A SIGTERM that comes before a program has set
    // its handler kills it, and the exit status would not be 0.
    configured.WaitForError("listening on 127.0.0.1:");
    configured.Signal(SIGTERM);
    EXPECT_EQ(configured.WaitForExit(), 0);

    // The first server has ended by now, so the same path can be used again. The bad setting is on
    // the second line, which gives the ":2:" in the expected error.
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
    // The first line is good and the second is not: an IPv4 address has 32 bits, so a prefix of 33
    // is out of range. One bad line is enough to stop the start.
    folder.Write("bans", "id Eve\naddress 10.0.0.0/33\n");
    ServerProcess server({"--listen", "127.0.0.1:0", "--ban-file", folder.Path("bans")});
    EXPECT_EQ(server.WaitForExit(), 1);
    // This is a search and not a comparison, because a log line has the date and time in front of
    // its text.
    EXPECT_NE(server.Error().find("error: cannot start: " + folder.Path("bans") +
                                  ":2: not an IPv4 or IPv6 address or CIDR range: "
                                  "\"address 10.0.0.0/33\""),
              std::string::npos)
        << server.Error();
    EXPECT_EQ(server.Error().find("listening"), std::string::npos) << "it never listened";
}

// The port the server's log says it listens on.
std::uint16_t ListeningPort(ServerProcess& server) {
    // Waiting for the line end, and not just for the words, makes sure that all digits of the port
    // have arrived.
    const std::string started = server.WaitForError("\n");
    std::smatch port;
    if (!std::regex_search(started, port, std::regex(R"(listening on 127\.0\.0\.1:(\d+))"))) {
        throw std::runtime_error("no port in " + started);
    }
    return static_cast<std::uint16_t>(std::stoi(port[1]));
}

TEST(ServerProgram, SighupReadsTheBanFileAndTheMessageOfTheDayAgain) {
    ScratchFolder folder;
    folder.Write("bans", "id Eve\n");
    folder.Write("motd", "Hello.\n");
    ServerProcess server({"--listen", "127.0.0.1:0", "--ban-file", folder.Path("bans"),
                          "--motd-file", folder.Path("motd")});
    // By default SIGHUP ends a process, so it may be sent only once the server is known to be
    // running.
    server.WaitForError("listening on");
    server.Signal(SIGHUP);
    // The message of the day is reported after the ban file. Waiting for the later line means that
    // the earlier one must already be in the returned log, and the next check relies on that
    // order.
    const std::string log = server.WaitForError("read " + folder.Path("motd") + " again");
    EXPECT_NE(log.find("read " + folder.Path("bans") + " again"), std::string::npos) << log;
    EXPECT_EQ(log.find("config"), std::string::npos) << "there is none to name: " << log;
    server.Signal(SIGTERM);
    EXPECT_EQ(server.WaitForExit(), 0);
}

TEST(ServerProgram, SighupWithoutFilesSaysSoAndNothingElse) {
    ServerProcess server({"--listen", "127.0.0.1:0"});
    server.WaitForError("listening on");
    server.Signal(SIGHUP);
    server.WaitForError("SIGHUP: no config file, ban file or message of the day to read again");
    server.Signal(SIGTERM);
    EXPECT_EQ(server.WaitForExit(), 0);
    // The process has ended, so the error stream is complete and the absence holds for the whole
    // run.
    EXPECT_EQ(server.Error().find("ban file and"), std::string::npos) << server.Error();
}

TEST(ServerProgram, SighupTakesTheEditedConfigFileAndNamesWhatNeedsARestart) {
    ScratchFolder folder;
    folder.Write("server.conf", "listen = 127.0.0.1:0\nmax-per-address = 16\n");
    // The ban file exists from the start, but the first config does not name it. It comes into
    // force only when the edited config does.
    folder.Write("bans", "address 127.0.0.7\n");
    ServerProcess server({"--config", folder.Path("server.conf"), "--pacing", "0"});
    const std::uint16_t port = ListeningPort(server);
    LoopbackClient banned(port, {.localAddress = "127.0.0.7"});
    // That this login works shows that the ban is not in force before the reload.
    banned.Login("Seven");
    LoopbackClient ann(port);
    ann.Login("Ann");

    // Each line tests a different outcome: listen cannot change while the server runs,
    // max-per-address and ban-file are taken at once, and pacing loses to the --pacing 0 of the
    // command line.
    folder.Write("server.conf", "listen = 127.0.0.1:1\nmax-per-address = 1\nban-file = " +
                                    folder.Path("bans") + "\npacing = 0.5\n");
    server.Signal(SIGHUP);
    EXPECT_TRUE(banned.WaitForClose().ends_with("Closed: you are banned from this server."));
    // This summary is the last line of the reload that the test looks for, so the lines checked
    // below must already be in the log.
    const std::string log = server.WaitForError("took the changed");
    for (const std::string& line : std::vector<std::string>{
             "reading " + folder.Path("server.conf") + " again on SIGHUP",
             "listen needs a restart: the server goes on as it started",
             "read " + folder.Path("bans"), "took the changed max-per-address, ban-file"}) {
        // The added line end pins down where each line stops. "took the changed max-per-address,
        // ban-file" would not match if a further setting, such as pacing, were listed after it.
        EXPECT_NE(log.find(line + "\n"), std::string::npos) << line << " in\n" << log;
    }
    EXPECT_EQ(log.find("pacing"), std::string::npos) << "the command line still wins: " << log;
    // The new limit of one waiting connection from an address.
    LoopbackClient waiting(port);
    // The connection before this one has not logged in and takes the only place for 127.0.0.1. Ann
    // comes from the same address but is logged in, so she does not count as waiting.
    LoopbackClient oneTooMany(port);
    EXPECT_TRUE(oneTooMany.WaitForClose().starts_with("Refused: too many connections"));
    // The file now says port 1, yet Ann's connection goes on. The server sends a chat line back to
    // its sender too, so seeing her own line proves that it was relayed.
    ann.Send("<Ann> still on the old port");
    ann.WaitFor("<Ann> still on the old port");
    server.Signal(SIGTERM);
    EXPECT_EQ(server.WaitForExit(), 0);
}

TEST(ServerProgram, AReloadedBanFileWithBadLinesNamesEachAndTakesNoneOfIt) {
    ScratchFolder folder;
    folder.Write("bans", "address 127.0.0.9\n");
    ServerProcess server({"--listen", "127.0.0.1:0", "--ban-file", folder.Path("bans")});
    const std::uint16_t port = ListeningPort(server);
    LoopbackClient eve(port);
    eve.Login("Eve");
    folder.Write("bans", "id Eve\nadress 127.0.0.9\naddress 10.0.0.0/33\n");
    server.Signal(SIGHUP);
    const std::string bans = folder.Path("bans");
    const std::string log = server.WaitForError("is mended");
    for (const std::string& line : std::vector<std::string>{
             "error: " + bans + ":2: expected \"id NAME\" or \"address A\": \"adress 127.0.0.9\"",
             "error: " + bans +
                 ":3: not an IPv4 or IPv6 address or CIDR range: "
                 "\"address 10.0.0.0/33\"",
             "what " + bans +
                 " said before still holds: nothing of it is taken until it is "
                 "mended"}) {
        EXPECT_NE(log.find(line + "\n"), std::string::npos) << line << " in\n" << log;
    }
    eve.Send("<Eve> the ban on line 1 is not in force");
    eve.WaitFor("<Eve> the ban on line 1 is not in force");
    server.Signal(SIGTERM);
    EXPECT_EQ(server.WaitForExit(), 0);
}

TEST(ServerProgram, StoppingTellsEveryClient) {
    ServerProcess server({"--listen", "127.0.0.1:0"});
    const std::uint16_t port = ListeningPort(server);
    LoopbackClient ann(port);
    ann.Login("Ann");
    LoopbackClient bob(port);
    bob.Login("Bob");
    // Ann has to read the news of Bob's login first. The farewell below is compared with
    // everything still unread, and a leftover line would spoil it.
    ann.WaitFor("<Bob> just Logged In!");
    LoopbackClient waiting(port);
    // A connection can succeed for the client before the server has accepted it. The log line
    // proves that the server knows the third client, who never logs in, before the signal comes.
    server.WaitForError("connect #3");
    server.Signal(SIGTERM);
    // Clients that have logged in and the one that has not must get the same single line.
    for (LoopbackClient* client : {&ann, &bob, &waiting}) {
        EXPECT_EQ(client->WaitForClose(), "Closed: the server is stopping.")
            << "nothing after it, not even a departure";
    }
    EXPECT_EQ(server.WaitForExit(), 0);
    EXPECT_TRUE(server.Error().ends_with("stopped\n")) << server.Error();
}

// One run of --check. The name also becomes the last part of the test's name, where GoogleTest
// allows only letters, digits and underscores. An empty list of faults means that the check must
// pass.
struct CheckCase {
    std::string name;
    std::map<std::string, std::string> files;  // in the scratch folder
    std::vector<std::string> faults;           // each on a line of the error stream
};

void PrintTo(const CheckCase& c, std::ostream* out) { *out << c.name; }

class CheckTest : public ::testing::TestWithParam<CheckCase> {};

// The config file names the ban file, the message of the day and the history
// in the scratch folder; "@" in a text or a fault stands for the folder.
TEST_P(CheckTest, PrintsEachFaultWithItsFileAndLineAndExitsWithoutServing) {
    ScratchFolder folder;
    // Replaces every "@" by the folder's path, so with the folder /tmp/x/ the text "@bans" becomes
    // "/tmp/x/bans". Each search starts again at the beginning, so the path itself must not
    // contain an "@" or the loop would not end.
    const auto placed = [&](std::string text) {
        for (auto at = text.find('@'); at != std::string::npos; at = text.find('@')) {
            text.replace(at, 1, folder.Path(""));
        }
        return text;
    };
    for (const auto& [name, text] : GetParam().files) {
        folder.Write(name, placed(text));
    }
    ServerProcess server({"--check", "--config", folder.Path("server.conf")});
    const int exit = server.WaitForExit();
    std::string expected;
    // The faults are joined in the order of the case, so that order must be the one in which the
    // program prints them.
    for (const auto& fault : GetParam().faults) {
        expected += placed(fault) + "\n";
    }
    // A passed check reports on the standard output. A failed one puts its faults on the error
    // stream, followed by a count such as "1 problem found" or "2 problems found".
    if (GetParam().faults.empty()) {
        EXPECT_EQ(exit, 0);
        EXPECT_EQ(server.Error(), "");
        EXPECT_EQ(server.Output(),
                  "quippet-server: the settings and the files they name are good\n");
    } else {
        EXPECT_EQ(exit, 2);
        const std::size_t count = GetParam().faults.size();
        EXPECT_EQ(server.Error(), expected + "quippet-server: " + std::to_string(count) +
                                      (count == 1 ? " problem found\n" : " problems found\n"));
    }
    EXPECT_EQ(server.Error().find("listening"), std::string::npos);
}

const std::string kGoodConfig =
    "listen = 127.0.0.1:0\nban-file = @bans\nmotd-file = @motd\nhistory-file = @history\n";
// This copies kGoodConfig while the program starts up, and such constants are set in the order
// they are written, so it has to stay below it.
const std::map<std::string, std::string> kGoodFiles = {
    {"server.conf", kGoodConfig},
    {"bans", "id Eve\n"},
    {"motd", "Hello.\n"},
    {"history", "quippet-server history 1\n<Ann> hi\n"}};

// Returns a changed copy of the good files, with one text replaced, so that a case has just the
// faults of that file.
std::map<std::string, std::string> With(const std::string& name, const std::string& text) {
    auto files = kGoodFiles;
    files[name] = text;
    return files;
}

// The "config" and "bans" cases hold two faults each, which shows that the check goes on after the
// first one.
INSTANTIATE_TEST_SUITE_P(
    Files, CheckTest,
    ::testing::Values(
        CheckCase{"good", kGoodFiles, {}},
        CheckCase{"good_without_history_yet",
                  [] {
                      auto files = kGoodFiles;
                      // The config still names the history file, but its absence is no fault.
                      files.erase("history");
                      return files;
                  }(),
                  {}},
        CheckCase{"config",
                  With("server.conf", kGoodConfig + "max-clients = lots\nbogus = 1\n"),
                  {"@server.conf:5: max-clients needs a whole number of at least 1: "
                   "\"max-clients = lots\"",
                   "@server.conf:6: unknown setting: \"bogus = 1\""}},
        CheckCase{"bans",
                  With("bans", "id Eve\nadress 1.2.3.4\naddress 10.0.0.0/33\n"),
                  {"@bans:2: expected \"id NAME\" or \"address A\": \"adress 1.2.3.4\"",
                   "@bans:3: not an IPv4 or IPv6 address or CIDR range: "
                   "\"address 10.0.0.0/33\""}},
        CheckCase{"motd",
                  With("motd", "Hello.\n*Users on Server*\n"),
                  {"@motd: the message of the day cannot be shown: it holds words the chat "
                   "program reads as a message of the server"}},
        CheckCase{"history",
                  With("history", "quippet-server history 1\n<Ann> hi\nnot a line\n"),
                  {"@history:3: not a chat line the server relays"}},
        CheckCase{"missing_ban_file",
                  [] {
                      auto files = kGoodFiles;
                      // Unlike the history, a ban file that is named must exist.
                      files.erase("bans");
                      return files;
                  }(),
                  {"cannot read @bans: No such file or directory"}},
        CheckCase{"history_folder_missing",
                  With("server.conf", "history-file = @nowhere/history\n"),
                  {"the history cannot be kept: cannot create a file beside @nowhere/history: No "
                   "such file or directory"}}),
    [](const auto& info) { return info.param.name; });

TEST(ServerProgram, CheckOfAConfigFileThatIsNotThere) {
    ServerProcess server({"--check", "--config", "/nonexistent/server.conf"});
    EXPECT_EQ(server.WaitForExit(), 2);
    // Under --check the fault stands without the program's name in front and without the hint to
    // try --help, unlike the same mistake in a normal start.
    EXPECT_EQ(server.Error(),
              "cannot read /nonexistent/server.conf: No such file or directory\n"
              "quippet-server: 1 problem found\n");
}

TEST(ServerProgram, UnderSystemdItsLogLinesCarryNoTimeStampOfTheirOwn) {
    ServerProcess server({"--listen", "127.0.0.1:0"}, /*journal=*/true);
    const std::string started = server.WaitForError("\n");
    // The text must begin at the very start of the stream, so a date in front of it would fail the
    // test.
    EXPECT_TRUE(started.starts_with("listening on 127.0.0.1:")) << started;
    server.Signal(SIGTERM);
    EXPECT_EQ(server.WaitForExit(), 0);
    // Signal 15 is SIGTERM. The line end in front of "stopping" shows that this line has no time
    // stamp either.
    EXPECT_TRUE(server.Error().ends_with("\nstopping on signal 15\nstopped\n")) << server.Error();
}

TEST(ServerProgram, ReportsAnAddressItCannotListenOn) {
    const int taken = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(taken, reinterpret_cast<sockaddr*>(&address), length), 0);
    // The socket now holds a port that the system chose, since the address asked for port 0.
    // getsockname then tells which port it is.
    ASSERT_EQ(::listen(taken, 1), 0);
    ::getsockname(taken, reinterpret_cast<sockaddr*>(&address), &length);
    const std::string listen = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));

    // The first address fails because its port is in use, the second because 300 is too large for
    // a part of an IPv4 address. The second still has the form ADDR:PORT, so the status is 1 and
    // not 2.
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
        // The client lives only in this block. Its end closes the connection, which the server has
        // to log as closed by the client.
        LoopbackClient ann(static_cast<std::uint16_t>(std::stoi(port[1])));
        ann.Login("Ann");
        server.WaitForError("login #1 <Ann>");
        ann.Send("<Ann> hi");
        ann.WaitFor("<Ann> hi");
    }
    // Without this wait the signal could overtake the close, and the server might end the
    // connection itself and log another reason.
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

// SIGTERM is what service managers send, SIGINT what Ctrl-C sends. Both must lead to the same
// orderly stop.
INSTANTIATE_TEST_SUITE_P(Signals, StopSignalTest, ::testing::Values(SIGTERM, SIGINT));

}  // namespace
}  // namespace quippet::server::testing
