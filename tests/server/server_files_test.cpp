// The real server with the operator's files on loopback sockets: a ban file
// and a message of the day read again as they change, and a history kept
// across a restart.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "server/operator_files.h"
#include "server/replies.h"
#include "tests/server/loopback_client.h"
#include "tests/server/running_server.h"
#include "tests/server/scratch_folder.h"

namespace quippet::server::testing {
namespace {

using namespace std::chrono_literals;

// Ends with a line break, so that a test can append the message of the day or the login line
// directly.
const std::string kEmptyHistory = "Start of History Buffer\r\nEnd of History Buffer\r\n";

// The function hides the type of the same name, so the parameter spells out server::Notice. In
// Notice(Notice::Banned) the name before the :: is looked up among types and namespaces only, and
// still finds the type.
std::string Notice(server::Notice notice) { return std::string(NoticeText(notice)); }

// The message of the start's refusal, "" when it started.
std::string StartProblem(const ServerOptions& options) {
    try {
        // A server that does start is stopped again at the end of this block. An exception other
        // than FileProblem goes on to the test and fails it.
        RunningServer server(options);
    } catch (const FileProblem& problem) {
        return problem.what();
    }
    return "";
}

// The quick options with a ban file of this text in the folder.
ServerOptions WithBans(const ScratchFolder& folder, std::string_view text) {
    folder.Write("bans", text);
    ServerOptions options = QuickOptions();
    options.banFile = folder.Path("bans");
    return options;
}

TEST(ServerFiles, ABanAddedToTheFileClosesWhomItCoversAndKeepsThemOut) {
    ScratchFolder folder;
    const ServerOptions options = WithBans(folder, "# nobody yet\n");
    RunningServer server(options);
    LoopbackClient ann(server.Port());
    ann.Login("Ann");
    LoopbackClient eve(server.Port());
    eve.Login("Eve");
    // Mallory has an address apart from the others, so that an address rule can later close
    // Mallory alone.
    LoopbackClient mallory(server.Port(), {.localAddress = "127.0.0.9"});
    mallory.Login("Mallory");
    ann.WaitFor("<Mallory> just Logged In!");

    folder.Write("bans", "# since today\nid eve\n");
    // Only the end is compared, because Eve has not yet read Mallory's arrival, which comes before
    // the notice.
    EXPECT_TRUE(eve.WaitForClose().ends_with(Notice(Notice::Banned)));
    EXPECT_EQ(ann.WaitForText("[Eve] Left the Server!"), "[Eve] Left the Server!");
    server.WaitForLog("banned #2 <Eve> by line 2 of the ban file: id eve");
    LoopbackClient eveAgain(server.Port());
    // Sent by hand, since Login would wait for a welcome that does not come. The capitals show
    // that the ban ignores case.
    eveAgain.Send("<EVE> /LOGIN");
    EXPECT_EQ(eveAgain.WaitForClose(), Notice(Notice::IdBanned));

    // A bad edit is logged, and the rules stand as they were.
    folder.Write("bans", "id eve\nadress 127.0.0.9\n");
    server.WaitForLog("error: " + options.banFile + ":2: expected \"id NAME\" or \"address A\"");
    EXPECT_EQ(mallory.WaitFor("<Mallory>", std::chrono::milliseconds(100)), std::nullopt);

    folder.Write("bans", "id eve\naddress 127.0.0.8/31\n");
    EXPECT_TRUE(mallory.WaitForClose().ends_with(Notice(Notice::Banned)));
    EXPECT_EQ(ann.WaitForText("[Mallory] Left the Server!"), "[Mallory] Left the Server!");
    server.WaitForLog("banned #3 <Mallory> by line 2 of the ban file: address 127.0.0.8/31");
    LoopbackClient sameAddress(server.Port(), {.localAddress = "127.0.0.8"});
    // Nothing was sent on this connection: an address ban closes it before any login.
    EXPECT_EQ(sameAddress.WaitForClose(), Notice(Notice::Banned));
    ann.Send("<Ann> still here");
    EXPECT_EQ(ann.WaitForText("<Ann> still here"), "<Ann> still here");
}

TEST(ServerFiles, ABanFileRewrittenSlowlyInPlaceIsTakenOnlyWhole) {
    ScratchFolder folder;
    const ServerOptions options = WithBans(folder, "address 127.0.0.99\n");
    RunningServer server(options);
    LoopbackClient ann(server.Port(), {.localAddress = "127.0.0.2"});
    ann.Login("Ann");
    LoopbackClient target(server.Port(), {.localAddress = "127.0.0.250"});
    target.Login("Target");

    // The new rules go in a few bytes at a time, with a SIGHUP after each:
    // one piece ends where the file would ban Ann's address.
    {
        std::ofstream file(options.banFile, std::ios::binary | std::ios::trunc);
        for (const std::string piece : {"# today\n", "address 127", ".0.0.2", "50\n"}) {
            // Without the flush the piece could stay in the stream's buffer, and the reload would
            // not see it.
            file << piece << std::flush;
            server.Reload();
            std::this_thread::sleep_for(300ms);
        }
    }
    EXPECT_TRUE(target.WaitForClose().ends_with(Notice(Notice::Banned))) << "the whole file";
    server.WaitForLog("banned #2 <Target> by line 2 of the ban file: address 127.0.0.250");
    ann.Send("<Ann> still here");
    ann.WaitFor("<Ann> still here");
    // LogLinesHolding does not wait, so Ann's echo is read first. A ban of Ann would have logged a
    // second line with her ID.
    EXPECT_EQ(server.LogLinesHolding("<Ann>"), std::vector<std::string>{"login #1 <Ann>"})
        << "no piece was taken: Ann was never closed";
}

TEST(ServerFiles, NewcomersSeeTheMessageOfTheDayAsTheFileSaysIt) {
    ScratchFolder folder;
    folder.Write("motd", "Welcome to the room.\nBe kind.\n");
    ServerOptions options = QuickOptions();
    options.motdFile = folder.Path("motd");
    RunningServer server(options);
    LoopbackClient ann(server.Port());
    // Login returns all it read up to the announcement, so this checks the order too: history,
    // message, announcement. The file's \n goes out as \r\n.
    EXPECT_EQ(ann.Login("Ann"),
              kEmptyHistory + "Welcome to the room.\r\nBe kind.\r\n<Ann> just Logged In!");

    folder.Write("motd", "New rules: none.\n");
    // Bob must not connect before the new text is read, or he could still be shown the old one.
    server.WaitForLog("read " + options.motdFile + " again");
    LoopbackClient bob(server.Port());
    EXPECT_EQ(bob.Login("Bob"), kEmptyHistory + "New rules: none.\r\n<Bob> just Logged In!");

    // These lines look like the answer to /users. The server refuses them and goes on showing the
    // last text it accepted, as Carl sees.
    folder.Write("motd", "*Users on Server*\n<Eve> 1.2.3.4 [now]\n");
    server.WaitForLog("error: " + options.motdFile + ": the message of the day cannot be shown");
    LoopbackClient carl(server.Port());
    EXPECT_EQ(carl.Login("Carl"), kEmptyHistory + "New rules: none.\r\n<Carl> just Logged In!");
}

TEST(ServerFiles, AMessageOfTheDayThatCannotBeShownKeepsTheServerFromStarting) {
    ScratchFolder folder;
    ServerOptions options = QuickOptions();
    options.motdFile = folder.Path("motd");
    // Nothing has written the file yet, so this is the case of a missing file.
    EXPECT_NE(StartProblem(options).find("cannot read " + options.motdFile), std::string::npos);
    // 8100 bytes are one more than the 8099 that fit.
    folder.Write("motd", std::string(8100, 'm'));
    EXPECT_NE(StartProblem(options).find("more than the 8099 that fit in the welcome"),
              std::string::npos);
}

TEST(ServerFiles, TheHistoryOutlivesARestart) {
    ScratchFolder folder;
    ServerOptions options = QuickOptions();
    options.historyFile = folder.Path("history");
    {
        RunningServer server(options);
        LoopbackClient ann(server.Port());
        ann.Login("Ann");
        ann.Send("<Ann> before the restart");
        ann.WaitFor("<Ann> before the restart");
        EXPECT_TRUE(folder.WaitUntilHolds("history", "<Ann> before the restart"))
            << "written within a few seconds, before any stop";
        // The line break inside the line has to come back as part of one entry, not as the start
        // of another.
        ann.Send("<Ann> two\r\nlines, just before the stop");
        // Wait for the echo, so that the server has taken the line before the block's end stops
        // it.
        ann.WaitFor("just before the stop");
    }
    RunningServer server(options);
    LoopbackClient bob(server.Port());
    EXPECT_EQ(bob.Login("Bob"),
              "Start of History Buffer\r\n<Ann> before the restart\r\n"
              "<Ann> two\r\nlines, just before the stop\r\nEnd of History Buffer\r\n"
              "<Bob> just Logged In!");
}

TEST(ServerFiles, TheHistoryIsNeverWrittenThroughALinkPlantedBesideIt) {
    ScratchFolder folder;
    folder.Write("victim", "precious\n");
    ServerOptions options = QuickOptions();
    options.historyFile = folder.Path("history");
    for (const char* planted : {"history.new", "history.new-AAAAAA"}) {
        // Both links lead to victim, so a write through either of them would change its text.
        std::filesystem::create_symlink(folder.Path("victim"), folder.Path(planted));
    }
    {
        RunningServer server(options);
        LoopbackClient ann(server.Port());
        ann.Login("Ann");
        ann.Send("<Ann> kept");
        ann.WaitFor("<Ann> kept");
        EXPECT_TRUE(folder.WaitUntilHolds("history", "<Ann> kept"));
    }
    EXPECT_EQ(folder.Read("victim"), "precious\n");
    // A link moved into place as the history would show here.
    EXPECT_FALSE(std::filesystem::is_symlink(folder.Path("history")));
    // The server has stopped by now, so a file it still needed while running is no excuse for a
    // third name.
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path(""))) {
        EXPECT_THAT(entry.path().filename().string(), ::testing::AnyOf("history", "victim"))
            << "the leftovers are gone, and the server left none of its own";
    }
}

TEST(ServerFiles, AHistoryFileTheServerDidNotWriteKeepsItFromStartingAndIsLeftAlone) {
    ScratchFolder folder;
    const std::string forged =
        "quippet-server history 1\n<Ann> fine\n<Eve> <Bob> just Logged In!\n";
    folder.Write("history", forged);
    ServerOptions options = QuickOptions();
    options.historyFile = folder.Path("history");
    EXPECT_EQ(StartProblem(options), options.historyFile + ":3: not a chat line the server relays");
    // The refused start must not have rewritten or emptied the file.
    EXPECT_EQ(folder.Read("history"), forged);
}

}  // namespace
}  // namespace quippet::server::testing
