// "Check for Upgrade" against a server of the test's own: the exchange, the
// install of a copy the maker signed, and every download that must not be
// installed. Independent cases run side by side, each utility in its own
// folder with its own server, as each check lasts over ten seconds.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <tuple>

#include "driver/message_box.h"
#include "driver/wait.h"
#include "upgrade/reply_server.h"
#include "upgrade/utility_under_test.h"

namespace quippet::upgrade_e2e {
namespace {

// "#32770" is the window class Windows gives to dialogs, message boxes included, so any dialog of
// the process makes this false.
bool NoMessageBox(DWORD processId) { return driver::TopLevelWindows(processId, "#32770").empty(); }

// The box is the signal that the check is over. Everything up to the answer is looked at while it
// still stands open, so nothing there can be an effect of the click on OK.
TEST(UpgradeCheckTest, SameProgramOnTheServerKeepsTheClientAndRunsIt) {
    const std::string program = Fixture("maker-signed.exe");
    const ReplyServer server(HttpOk(program));
    // The installed client is the served program itself, byte for byte, so the utility finds
    // nothing to replace.
    const UtilityFolder folder(program, server.Port());
    UtilityUnderTest utility(folder);
    utility.ClickCheck();

    const driver::Window box =
        driver::WaitForMessageBox(utility.Process().Id(), "UPGRADE_QP", kCheckTimeout);
    ASSERT_TRUE(box);
    EXPECT_EQ(driver::MessageBoxText(box),
              "Your version is the most recent!\r\nClick OK to run Quippet");
    // The whole text is compared, not its end: the start-up lines must be gone by now.
    EXPECT_EQ(utility.MessageText(), "Your version is the most recent!\r\n");
    // The status bar shows the text's closing CR LF as blanks.
    EXPECT_EQ(utility.StatusText(), "Downloaded " + std::to_string(program.size()) + " bytes  ");
    // Comparing the whole list also shows that no second request was made. The blank line after
    // the request line ends it, as no headers are sent.
    EXPECT_EQ(server.Requests(), std::vector<std::string>{"GET /quippet.txt HTTP/1.0\r\n\r\n"});
    EXPECT_FALSE(folder.Folder().Exists("quippet.upg"));

    const auto texts = utility.StatusTexts();
    EXPECT_TRUE(Shown(texts, "Connect try # 1"));
    EXPECT_TRUE(std::ranges::any_of(
        texts, [](const std::string& t) { return t.starts_with("Bytes Recv "); }));
    // Reading the program takes a while: the count-down then starts lower.
    EXPECT_TRUE(Shown(texts, "Waiting on Server: Timeout in 5 seconds."));
    EXPECT_TRUE(Shown(texts, "Waiting on Server: Timeout in 0 seconds."));
    // The client may start only once the box is answered.
    EXPECT_TRUE(folder.ClientStarts().empty());

    driver::AnswerMessageBox(box, IDOK);
    EXPECT_EQ(utility.Process().WaitForExit(), 0u);
    // The client is a process of its own and may write its log after the utility has ended, so its
    // line is waited for.
    ASSERT_TRUE(driver::WaitUntil([&] { return !folder.ClientStarts().empty(); }));
    // One entry means one start. The utility starts the client as QUIPPET.exe while the file is
    // quippet.exe; Windows takes both for the same file, but this comparison minds the case.
    EXPECT_EQ(folder.ClientStarts(),
              std::vector<std::string>{"build-2 " + (folder.Folder() / "QUIPPET.exe").string()});
    EXPECT_EQ(folder.Folder().ReadFile("quippet.exe"), program);
}

// Over the installed stand-in, version 7.2.1: a newer build, and a build of
// the same version with other bytes.
TEST(UpgradeCheckTest, InstallsTheMakersClientOfANewerOrTheSameVersionPinnedByCertificateOrKey) {
    // The server's thread holds a pointer to its object, so that object must stay at one address
    // while the vector moves its runs about; hence the pointers. Members are destroyed from the
    // last to the first, so the utility goes before its folder, and the folder before the server.
    struct Run {
        std::string program;
        std::string build;
        std::unique_ptr<ReplyServer> server;
        std::unique_ptr<UtilityFolder> folder;
        std::unique_ptr<UtilityUnderTest> utility;
    };
    // Every check is started in the first loop and waited for in the second, so the waits of over
    // ten seconds overlap instead of adding up.
    std::vector<Run> runs;
    for (const auto& [pinFile, fixture, build] :
         {std::tuple("maker.pin", "maker-signed.exe", "build-2"),
          std::tuple("maker-key.pin", "maker-signed.exe", "build-2"),
          std::tuple("maker.pin", "maker-signed-same-version.exe", "build-5")}) {
        std::string pin = Fixture(pinFile);
        // The pin becomes part of a line in upgrade_qp.cfg, so the file's closing line break has
        // to go. With "ab\r\n" the last character kept is at 1 and the text is cut from 2 on.
        pin.erase(pin.find_last_not_of("\r\n") + 1);
        Run run;
        run.program = Fixture(fixture);
        run.build = build;
        run.server = std::make_unique<ReplyServer>(HttpOk(run.program));
        run.folder =
            std::make_unique<UtilityFolder>(BuiltFile(kInstalled), run.server->Port(), pin);
        run.utility = std::make_unique<UtilityUnderTest>(*run.folder);
        run.utility->ClickCheck();
        runs.push_back(std::move(run));
    }
    for (const Run& run : runs) {
        // The runs share their assertions; the folder's path in a failure message tells which one
        // it was.
        SCOPED_TRACE(run.folder->Folder().Path().string());
        const driver::Window box =
            driver::WaitForMessageBox(run.utility->Process().Id(), "UPGRADE_QP", kCheckTimeout);
        ASSERT_TRUE(box);
        EXPECT_EQ(driver::MessageBoxText(box),
                  "Quippet Upgrade Completed\r\nClick OK to run Quippet");
        EXPECT_TRUE(run.utility->MessageText().ends_with(
            "Version Check Succesful\r\nQuippet Upgrade Completed\r\n"));
        // Read before OK is clicked: the new file must be in place by the time the utility says
        // so.
        EXPECT_EQ(run.folder->Folder().ReadFile("quippet.exe"), run.program);
        EXPECT_FALSE(run.folder->Folder().Exists("quippet.upg"));
        driver::AnswerMessageBox(box, IDOK);
        EXPECT_EQ(run.utility->Process().WaitForExit(), 0u);
        ASSERT_TRUE(driver::WaitUntil([&] { return !run.folder->ClientStarts().empty(); }));
        EXPECT_EQ(run.folder->ClientStarts(),
                  std::vector<std::string>{run.build + " " +
                                           (run.folder->Folder() / "QUIPPET.exe").string()});
    }
}

// A check that must leave the installed client as it was, and the utility
// open: what the server does, and what the utility must say.
struct Refusal {
    // Labels failures, and also selects the extra count-down checks of "NeverAnswers", so renaming
    // that case here alone would silently drop them.
    const char* name;
    std::function<std::optional<std::string>()> reply;  // nothing: never answers
    // Written without CR LF, which the comparison adds to each.
    std::vector<std::string> lastLines;
    std::string reasonStart;  // of the line after them, when not empty
    bool unreachable = false;
    // A client started from the folder keeps quippet.exe in use during the check.
    bool clientRunning = false;
    std::string settings{};  // lines for upgrade_qp.cfg beyond the host, port and pin
};

// The result always holds a value, so a caller may take its content without asking first.
std::optional<std::string> Serve(const std::string& fixture) { return HttpOk(Fixture(fixture)); }

const std::string kNotMakers = "The download is not signed by the maker of Quippet";
// Ends in a blank because a reason follows. A case that gives only this much accepts any reason.
const std::string kCheckFailed = "The download failed its authenticity check: ";

// The last lines tell how far a check came: a refused reply or signature ends in "Download
// Failed", while a download that passed those but may not or cannot be installed ends in "Upgrade
// Failed". Values go by position, so a case that sets clientRunning or settings must spell out the
// flags before it.
std::vector<Refusal> Refusals() {
    return {
        {"Unsigned",
         [] { return Serve("unsigned.exe"); },
         {"Download Failed"},
         kCheckFailed + "it is not signed"},
        {"OtherSigner", [] { return Serve("other-signed.exe"); }, {"Download Failed"}, kNotMakers},
        {"OtherSignerWithMakersCertificate",
         [] { return Serve("other-with-maker-cert.exe"); },
         {"Download Failed"},
         kNotMakers},
        {"MakersSignatureNestedUnderAnother",
         [] { return Serve("other-nesting-maker.exe"); },
         {"Download Failed"},
         kNotMakers},
        {"FlippedByte",
         [] { return Serve("flipped-byte.exe"); },
         {"Download Failed"},
         kCheckFailed + "its signature does not match its content"},
        {"SplicedSignature",
         [] { return Serve("spliced.exe"); },
         {"Download Failed"},
         kCheckFailed + "its signed digest does not match the signed content"},
        {"SplicedSignatureWithMessageDigest",
         [] { return Serve("spliced-digest.exe"); },
         {"Download Failed"},
         kCheckFailed},
        // Over the installed 7.2.1.
        {"OlderBuild",
         [] { return Serve("maker-signed-older.exe"); },
         {"Version Check Succesful", "Upgrade Failed"},
         "The download is version 7.2.0, older than the installed version 7.2.1"},
        {"BuildWithoutAVersion",
         [] { return Serve("maker-signed-unversioned.exe"); },
         {"Version Check Succesful", "Upgrade Failed"},
         "The download has no version"},
        {"NotFound",
         [] {
             // The body is a program the maker signed, so a utility that overlooked the status
             // line would have something it could install.
             return std::optional<std::string>("HTTP/1.0 404 Not Found\r\n\r\n" +
                                               Fixture("maker-signed.exe"));
         },
         {"Download Failed"},
         "The server answered HTTP/1.0 404 Not Found"},
        {"CutShort",
         [] {
             // Content-Length still gives the full size, but the connection closes 1000 bytes
             // before it is reached.
             const std::string reply = *Serve("maker-signed.exe");
             return std::optional<std::string>(reply.substr(0, reply.size() - 1000));
         },
         {"Download Failed"},
         "The download was cut short: "},
        {"NoProgram",
         [] { return std::optional<std::string>(HttpOk("<html>gone</html>")); },
         {"Download Failed"},
         "The server's reply holds no program"},
        {"NeverAnswers",
         [] { return std::optional<std::string>(); },
         {"Connect Succesful - checking version", "Download Failed"},
         ""},
        {"Unreachable", [] { return std::optional<std::string>(); }, {"working....."}, "", true},
        {"ClientStillRunning",
         [] { return Serve("maker-signed.exe"); },
         {"Version Check Succesful", "Upgrade Failed"},
         "Cannot replace ",
         false,
         true},
        {"BrokenSettings",
         [] { return Serve("maker-signed.exe"); },
         {"Then click -Check for UPGRADE- button"},
         "Settings file ",
         false,
         false,
         "MaxDownloadSeconds = 9\r\n"},
    };
}

// Works in three passes: start a check for each case, judge each one while its utility is still
// open, then close them all. The passes keep the checks side by side, as one after another they
// would take minutes.
TEST(UpgradeCheckTest, EveryRefusedDownloadLeavesTheClientUntouched) {
    const std::string installed = BuiltFile(kInstalled);
    struct Run {
        Refusal refusal;
        std::unique_ptr<ReplyServer> server;
        std::unique_ptr<UtilityFolder> folder;
        std::optional<driver::Program> client;
        std::unique_ptr<UtilityUnderTest> utility;
    };
    std::vector<Run> runs;
    for (Refusal& refusal : Refusals()) {
        Run run;
        run.refusal = refusal;
        run.server = std::make_unique<ReplyServer>(refusal.reply());
        std::uint16_t port = run.server->Port();
        if (refusal.unreachable) {
            port = driver::LoopbackListener().Port();  // closed again at once
        }
        run.folder = std::make_unique<UtilityFolder>(installed, port, MakerPin(), refusal.settings);
        if (refusal.clientRunning) {
            // Must be there before the client starts: the client looks for it right after logging
            // and ends at once when it is missing.
            run.folder->Folder().WriteFile("hold.txt", "");
            run.client = driver::Program::Start(run.folder->Folder() / "quippet.exe");
            // The log line proves the client is running, and so its file is in use, before the
            // check begins.
            ASSERT_TRUE(driver::WaitUntil([&] { return !run.folder->ClientStarts().empty(); }));
        }
        run.utility = std::make_unique<UtilityUnderTest>(*run.folder);
        run.utility->ClickCheck();
        runs.push_back(std::move(run));
    }
    for (Run& run : runs) {
        SCOPED_TRACE(run.refusal.name);
        UtilityUnderTest& utility = *run.utility;
        std::vector<std::string> ending = run.refusal.lastLines;
        if (run.refusal.unreachable) {
            ASSERT_TRUE(driver::WaitUntil(
                [&] {
                    return utility.StatusText() == "Could not establish a connection - Aborting";
                },
                kCheckTimeout));
            std::vector<std::string> tries;
            for (int i = 1; i <= 11; ++i) {
                tries.push_back("Connect try # " + std::to_string(i));
            }
            tries.push_back("Could not establish a connection - Aborting");
            // The status bar is sampled: on a busy machine a text can come and go
            // between two looks. What was seen must be those texts in their order,
            // ending with the eleventh try and the abort.
            const std::vector<std::string> seen = utility.StatusTexts();
            EXPECT_TRUE(InOrderWithin(seen, tries)) << ::testing::PrintToString(seen);
            // Guards the index below, which would wrap round for fewer than two texts.
            ASSERT_GE(seen.size(), 2u);
            EXPECT_EQ(seen[seen.size() - 2], "Connect try # 11");
        } else if (!run.refusal.reasonStart.empty()) {
            // The reason may be broken into lines to fit the pane.
            ASSERT_TRUE(driver::WaitUntil(
                [&] {
                    const std::string text = utility.MessageText();
                    std::string tail;
                    for (const auto& line : ending) {
                        tail += line + "\r\n";
                    }
                    const std::string flowed = Flowed(text);
                    // Both sides are flowed, so breaks the utility put in cannot hide a match:
                    // "Download Failed" and its CR LF become "Download Failed " in each. The last
                    // occurrence counts and the reason must follow it directly. A text that has
                    // not got that far compares unequal and is polled again; the closing CR LF
                    // shows that the line is complete.
                    const auto at = flowed.rfind(Flowed(tail));
                    return at != std::string::npos &&
                           flowed.compare(at + Flowed(tail).size(), run.refusal.reasonStart.size(),
                                          run.refusal.reasonStart) == 0 &&
                           text.ends_with("\r\n");
                },
                kCheckTimeout))
                << utility.MessageText()
                << "status: " << ::testing::PrintToString(utility.StatusTexts());
        } else {
            // Reached by the case that is reachable but has no reason: its last line must be the
            // end of the text, with nothing after it.
            ASSERT_TRUE(utility.WaitForLastLines(ending)) << utility.MessageText();
        }
        // The name is a plain character pointer; without the std::string, == would compare
        // addresses, not text.
        if (run.refusal.name == std::string("NeverAnswers")) {
            // The count-down starts at 10, a text that may stand for as little as a few
            // polls (the start second is rounded), so a busy machine can show 9 first.
            const std::vector<std::string> texts = utility.StatusTexts();
            const auto first = std::ranges::find_if(texts, [](const std::string& t) {
                return t.starts_with("Waiting on Server: Timeout in ");
            });
            ASSERT_NE(first, texts.end());
            EXPECT_TRUE(*first == "Waiting on Server: Timeout in 10 seconds." ||
                        *first == "Waiting on Server: Timeout in 9 seconds.")
                << *first;
            EXPECT_TRUE(Shown(texts, "Waiting on Server: Timeout in 0 seconds."));
        }
        if (ending.back() == "Upgrade Failed") {
            // The reason's line comes first, this one right after it.
            EXPECT_TRUE(driver::WaitUntil([&] {
                return utility.MessageText().ends_with("The installed Quippet is unchanged\r\n");
            })) << utility.MessageText();
        }
        // Compared with an empty list rather than asked for emptiness, so that a failure prints
        // the lines that are too long.
        EXPECT_EQ(utility.LinesPastTheRightEdge(), std::vector<std::string>{});
        EXPECT_EQ(run.folder->Folder().ReadFile("quippet.exe"), installed);
        EXPECT_FALSE(run.folder->Folder().Exists("quippet.upg"));
        // A finished upgrade ends in a box offering to run the client; a refusal must be told in
        // the window alone.
        EXPECT_TRUE(NoMessageBox(utility.Process().Id()));
        EXPECT_TRUE(utility.Process().Running());
    }
    for (Run& run : runs) {
        if (run.client) {
            // Lets the held client end, which it does within its 50 ms poll. It has to go before
            // Close is clicked, as a client started by Close would find it too and keep running.
            std::filesystem::remove(run.folder->Folder() / "hold.txt");
            EXPECT_EQ(run.client->WaitForExit(), 0u);
        }
        run.utility->ClickClose();
        EXPECT_EQ(run.utility->Process().WaitForExit(), 0u) << run.refusal.name;
    }
}

}  // namespace
}  // namespace quippet::upgrade_e2e
