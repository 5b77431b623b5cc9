/*
 * Plays the upgrade utility's check against a loopback HTTP server and a test front end that holds
 * the files, the clock and all that is shown. A test first arranges settings, signatures and the
 * server's timed chunks, then CheckOnce or Run carries the check to its end, and the front end's
 * records are compared. A check tries to connect, sends its request, pauses, receives for at least
 * ten seconds, and then installs, refuses or finds the client current. The time tests rest on that
 * order: 500 ms for a try, 1000 ms for the pause, then polls 20 ms apart.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "upgrade_fixture.h"

namespace quippet::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::StartsWith;

using Click = TestUpgradeFrontEnd::Click;

// The pane holds these three lines before a check, and a failed check or an install adds to them,
// so the expected transcripts begin with them.
const std::string kStartUp1 = "Is Quippet currently running? If YES";
const std::string kStartUp2 = "then, CLOSE Quippet BEFORE proceeding!";
const std::string kStartUp3 = "Then click -Check for UPGRADE- button";

class CheckForUpgradeTest : public UpgradeFixture {
protected:
    // The count-down values shown, in order.
    std::vector<int> CountDown() const {
        std::vector<int> values;
        const std::string prefix = "Waiting on Server: Timeout in ";
        for (const std::string& text : frontEnd.statusTexts) {
            if (text.starts_with(prefix)) {
                EXPECT_TRUE(text.ends_with(" seconds.")) << text;
                // stoi stops at the first character that is no digit, so "7 seconds." gives 7.
                values.push_back(std::stoi(text.substr(prefix.size())));
            }
        }
        return values;
    }

    // The common ending of a check that installed nothing: the old client is untouched, no
    // downloaded copy is left, no box was shown and no program started. It also needs the loop to
    // have ended normally, so it does not fit a test in which the process ends inside the check.
    void ExpectClientKeptAndUtilityOpen() {
        EXPECT_EQ(frontEnd.files[kClient], kInstalledProgram);
        EXPECT_FALSE(frontEnd.files.contains(kDownload));
        EXPECT_THAT(frontEnd.messageBoxes, IsEmpty());
        EXPECT_THAT(frontEnd.startedPrograms, IsEmpty());
        EXPECT_TRUE(frontEnd.socketsCleanedUp);  // back in the loop, which ended normally
    }
};

// A download equal to the installed client byte for byte needs no signature check and no install:
// after the box the client is started and the process ends.
TEST_F(CheckForUpgradeTest, SameProgramOnTheServerKeepsTheClient) {
    const std::string reply = HttpOk(kInstalledProgram);
    server.Answer(reply);
    EXPECT_EQ(CheckOnce(), 0);

    ASSERT_THAT(server.requests(), ElementsAre("GET /quippet.txt HTTP/1.0\r\n\r\n"));
    // One line is all the pane holds: this result replaces the start-up lines.
    EXPECT_THAT(frontEnd.MessageLines(), ElementsAre("Your version is the most recent!"));
    EXPECT_THAT(frontEnd.messageBoxes,
                ElementsAre("Your version is the most recent!\r\nClick OK to run Quippet"));
    EXPECT_THAT(frontEnd.startedPrograms, ElementsAre("C:\\Quippet\\QUIPPET.exe"));
    EXPECT_EQ(frontEnd.files[kClient], kInstalledProgram);
    EXPECT_FALSE(frontEnd.files.contains(kDownload));
    EXPECT_TRUE(frontEnd.pinsChecked.empty());
    EXPECT_FALSE(frontEnd.socketsCleanedUp);  // the process ended inside the check
    EXPECT_TRUE(StatusShown("Connect try # 1"));
    EXPECT_TRUE(StatusShown("Bytes Recv " + std::to_string(reply.size())));
    EXPECT_EQ(frontEnd.StatusText(),
              "Downloaded " + std::to_string(kInstalledProgram.size()) + " bytes\r\n");
}

struct NewProgramCase {
    const char* name;
    std::string installed;
    std::string program;
    std::string version;  // the new client's, for the installed programs' list
};

// GoogleTest finds PrintTo through the type's namespace and prints the case's name instead of the
// raw bytes of the struct.
void PrintTo(const NewProgramCase& c, std::ostream* os) { *os << c.name; }

class InstallTest : public CheckForUpgradeTest,
                    public ::testing::WithParamInterface<NewProgramCase> {};

// Follows an accepted download through: one signature check against a list of one pin, the swap of
// the client, the record of the version, the box and the start of the new client. The pane's lines
// are compared exactly, order and spelling included.
TEST_P(InstallTest, MakerSignedProgramNoOlderThanTheClientReplacesIt) {
    const std::string& program = GetParam().program;
    frontEnd.files[kClient] = GetParam().installed;
    frontEnd.makerSignedPrograms.insert(program);
    server.Answer(HttpOk(program));
    EXPECT_EQ(CheckOnce(), 0);

    EXPECT_EQ(frontEnd.files[kClient], program);
    EXPECT_FALSE(frontEnd.files.contains(kDownload));
    EXPECT_THAT(frontEnd.pinsChecked, ElementsAre(ElementsAre(kMakerPin)));
    EXPECT_THAT(frontEnd.MessageLines(),
                ElementsAre(kStartUp1, kStartUp2, kStartUp3, "working.....",
                            "Connect Succesful - checking version", "Version Check Succesful",
                            "Quippet Upgrade Completed"));
    EXPECT_THAT(frontEnd.messageBoxes,
                ElementsAre("Quippet Upgrade Completed\r\nClick OK to run Quippet"));
    EXPECT_THAT(frontEnd.startedPrograms, ElementsAre("C:\\Quippet\\QUIPPET.exe"));
    EXPECT_THAT(frontEnd.recordedVersions, ElementsAre(std::pair(kFolder, GetParam().version)));
}

// The cases lie on the accepting side of the version rule: higher, equal with other bytes, or no
// installed version to compare with. The last one takes 1.0.0, although it is a low number,
// because the old client has no version that could be newer.
INSTANTIATE_TEST_SUITE_P(
    Programs, InstallTest,
    ::testing::Values(NewProgramCase{"NewerVersion", kInstalledProgram, kNewProgram, "7.2.2"},
                      NewProgramCase{"NewerBuildPart", kInstalledProgram,
                                     ProgramImage({{7, 2, 1, 1}}, "installed client"), "7.2.1.1"},
                      // An equal version with other bytes is the maker's to ship.
                      NewProgramCase{"SameVersionOneByteDiffers", kInstalledProgram,
                                     ProgramImage(kInstalledVersion, "installed clienT"), "7.2.1"},
                      NewProgramCase{"SameVersionLonger", kInstalledProgram,
                                     kInstalledProgram + "+", "7.2.1"},
                      NewProgramCase{"InstalledClientWithoutAVersion", "MZ an old client",
                                     ProgramImage({{1, 0, 0, 0}}), "1.0.0"}),
    [](const auto& info) { return info.param.name; });

struct RefusedVersionCase {
    const char* name;
    std::string program;
    std::string reason;
};

void PrintTo(const RefusedVersionCase& c, std::ostream* os) { *os << c.name; }

class RefusedVersionTest : public CheckForUpgradeTest,
                           public ::testing::WithParamInterface<RefusedVersionCase> {};

// The program is signed, so the version alone can refuse it. "Version Check Succesful" still
// appears, as it does for an unsigned download, so it does not mean that the version was accepted.
// The heading is "Upgrade Failed", where a bad reply or signature gives "Download Failed".
TEST_P(RefusedVersionTest, MakerSignedProgramOlderOrWithoutAVersionIsRefused) {
    frontEnd.makerSignedPrograms.insert(GetParam().program);
    server.Answer(HttpOk(GetParam().program));
    EXPECT_EQ(CheckOnce(), 0);
    EXPECT_THAT(
        frontEnd.MessageLines(),
        ElementsAre(kStartUp1, kStartUp2, kStartUp3, "working.....",
                    "Connect Succesful - checking version", "Version Check Succesful",
                    "Upgrade Failed", GetParam().reason, "The installed Quippet is unchanged"));
    EXPECT_THAT(frontEnd.recordedVersions, IsEmpty());
    ExpectClientKeptAndUtilityOpen();
}

// Parts are compared from the left: 7.1.9 is older than 7.2.1 because 1 < 2 in the second part
// decides before 9 > 1 in the third.
INSTANTIATE_TEST_SUITE_P(
    Programs, RefusedVersionTest,
    ::testing::Values(
        RefusedVersionCase{"OlderPatch", ProgramImage({{7, 2, 0, 0}}, "an old build"),
                           "The download is version 7.2.0, older than the installed version 7.2.1"},
        RefusedVersionCase{"OlderMinorWithHigherPatch", ProgramImage({{7, 1, 9, 0}}),
                           "The download is version 7.1.9, older than the installed version 7.2.1"},
        RefusedVersionCase{"NoVersion", "MZ a build without a version resource",
                           "The download has no version"}),
    [](const auto& info) { return info.param.name; });

// Nothing is added to makerSignedPrograms, so the pin check is made and fails, and a program that
// would otherwise install is dropped.
TEST_F(CheckForUpgradeTest, ProgramWithoutTheMakersSignatureIsRefused) {
    server.Answer(HttpOk(kNewProgram));
    EXPECT_EQ(CheckOnce(), 0);
    EXPECT_THAT(frontEnd.pinsChecked, ElementsAre(ElementsAre(kMakerPin)));
    EXPECT_THAT(
        frontEnd.MessageLines(),
        ElementsAre(kStartUp1, kStartUp2, kStartUp3, "working.....",
                    "Connect Succesful - checking version", "Version Check Succesful",
                    "Download Failed", "The download is not signed by the maker of Quippet"));
    ExpectClientKeptAndUtilityOpen();
}

// Text before the first MZ is cut off: the installed file equals kNewProgram, and the byte count
// shown leaves out the 13 characters of "leading text ".
TEST_F(CheckForUpgradeTest, TheProgramStartsAtTheFirstMZOfTheBody) {
    frontEnd.makerSignedPrograms.insert(kNewProgram);
    server.Answer(HttpOk("leading text " + kNewProgram));
    EXPECT_EQ(CheckOnce(), 0);
    EXPECT_EQ(frontEnd.files[kClient], kNewProgram);
    EXPECT_TRUE(StatusShown("Downloaded " + std::to_string(kNewProgram.size()) + " bytes\r\n"));
}

// One reply that must not install. Its chunks are sent at their own times in milliseconds, and
// closeAfter tells whether the server closes the connection after the last one.
struct BadReplyCase {
    const char* name;
    std::vector<LoopbackHttpServer::Chunk> chunks;
    bool closeAfter;
    std::string reason;
};

void PrintTo(const BadReplyCase& c, std::ostream* os) { *os << c.name; }

class BadReplyTest : public CheckForUpgradeTest,
                     public ::testing::WithParamInterface<BadReplyCase> {};

// The program is signed, so a bad reply that was taken as good would install and be noticed. The
// failure has to come before the signature check: no pin is looked at and "Version Check
// Succesful" is absent.
TEST_P(BadReplyTest, IncompleteOrFailedDownloadInstallsNothing) {
    WriteSettings(server.port(), "MaxDownloadBytes = 4096\r\n");
    frontEnd.makerSignedPrograms.insert(kNewProgram);
    server.Answer(GetParam().chunks, GetParam().closeAfter);
    EXPECT_EQ(CheckOnce(), 0);
    const auto lines = frontEnd.MessageLines();
    // Guards size() - 2 below, which would wrap round for a shorter list.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "Download Failed");
    EXPECT_EQ(lines.back(), GetParam().reason);
    EXPECT_TRUE(std::find(lines.begin(), lines.end(), "Version Check Succesful") == lines.end());
    EXPECT_TRUE(frontEnd.pinsChecked.empty());
    ExpectClientKeptAndUtilityOpen();
}

const std::string kNewReply = HttpOk(kNewProgram);

// The 404 and 500 replies carry the signed program, so the status alone has to refuse them.
// CutShortThenClosed drops the last 3 bytes of the body, and its message counts 3 fewer than the
// full size.
INSTANTIATE_TEST_SUITE_P(
    Replies, BadReplyTest,
    ::testing::Values(
        BadReplyCase{"NotFound",
                     {{0, "HTTP/1.0 404 Not Found\r\n\r\n" + kNewProgram}},
                     true,
                     "The server answered HTTP/1.0 404 Not Found"},
        BadReplyCase{"ServerError",
                     {{0, "HTTP/1.0 500 Oops\r\n\r\n" + kNewProgram}},
                     true,
                     "The server answered HTTP/1.0 500 Oops"},
        BadReplyCase{"CutShortThenClosed",
                     {{0, kNewReply.substr(0, kNewReply.size() - 3)}},
                     true,
                     "The download was cut short: " + std::to_string(kNewProgram.size() - 3) +
                         " of " + std::to_string(kNewProgram.size()) + " bytes arrived"},
        BadReplyCase{"ErrorPageWithoutProgram",
                     {{0, HttpOk("<html>no such file</html>")}},
                     true,
                     "The server's reply holds no program"},
        // Nothing says the reply is whole: the utility waits for the idle time.
        BadReplyCase{"NoContentLengthAndNeverClosed",
                     {{0, "HTTP/1.0 200 OK\r\n\r\n" + kNewProgram}},
                     false,
                     "The server sent nothing for 30 seconds"},
        BadReplyCase{"LargerThanTheCap",
                     {{0, HttpOk(kNewProgram + std::string(5000, 'x'))}},
                     true,
                     "The download is larger than 4096 bytes"},
        BadReplyCase{
            "NotHttp", {{0, kNewProgram}}, true, "The server's reply is not an HTTP reply"}),
    [](const auto& info) { return info.param.name; });

// A whole reply does not end the receive phase. The text after the one that counts all the bytes
// is a count-down text still at 10, and the count goes down to 0 before the check ends.
TEST_F(CheckForUpgradeTest, FastServerStillWaitsOutTheTenSeconds) {
    const std::string reply = HttpOk(kInstalledProgram);
    server.Answer(reply);
    EXPECT_EQ(CheckOnce(), 0);
    const auto received = std::find(frontEnd.statusTexts.begin(), frontEnd.statusTexts.end(),
                                    "Bytes Recv " + std::to_string(reply.size()));
    ASSERT_NE(received, frontEnd.statusTexts.end());
    ASSERT_NE(received + 1, frontEnd.statusTexts.end());
    EXPECT_EQ(*(received + 1), "Waiting on Server: Timeout in 10 seconds.");
    const std::vector<int> countDown = CountDown();
    ASSERT_FALSE(countDown.empty());
    EXPECT_EQ(countDown.back(), 0);
    // Read backwards, the values must rise or stay the same; they repeat because a text is shown
    // at each poll, as in 10, 10, 9.
    EXPECT_TRUE(std::is_sorted(countDown.rbegin(), countDown.rend()));
}

TEST_F(CheckForUpgradeTest, DataArrivingEveryPollKeepsTheReceivePhaseGoingPastTenSeconds) {
    // The reply comes in pieces, one per 20 ms poll, from 10.4 s to 11 s after
    // the request, across the end of the ten seconds (counted from the start
    // second, which rounds 1.5 s after the first try up): a phase that looked
    // at the clock after a read would miss the end of it.
    frontEnd.makerSignedPrograms.insert(kNewProgram);
    const std::string reply = HttpOk(kNewProgram);
    std::vector<LoopbackHttpServer::Chunk> chunks;
    const std::size_t pieces = 31;
    // Rounding the piece size up gives at most 31 pieces, the last then sent at 10400 + 20 * 30 =
    // 11000 ms.
    const std::size_t pieceSize = reply.size() / pieces + 1;
    for (std::size_t i = 0; i * pieceSize < reply.size(); ++i) {
        chunks.push_back(
            {static_cast<std::uint32_t>(10400 + 20 * i), reply.substr(i * pieceSize, pieceSize)});
    }
    // A short reply would give too few pieces to cross the end of the ten seconds: 62 bytes make
    // pieces of 3, so 21 of them, the last at 10800 ms.
    ASSERT_GT(chunks.back().afterMs, 10900u);
    server.Answer(chunks);
    EXPECT_EQ(CheckOnce(), 0);
    EXPECT_EQ(frontEnd.files[kClient], kNewProgram);
}

TEST_F(CheckForUpgradeTest, SlowLinkThatPausesPastTheTenSecondsStillInstalls) {
    // A third of the reply at once, the next third after 11 s, a pause of 4 s, then the
    // rest: every pause past the tenth second is one a slow link makes.
    const std::string program = ProgramImage(kNewVersion, std::string(30'000, 'p'));
    frontEnd.makerSignedPrograms.insert(program);
    const std::string reply = HttpOk(program);
    const std::size_t third = reply.size() / 3;
    // The last piece takes the rest, with up to two bytes that the division drops. The connection
    // stays open, so the utility has to see from the reply itself that it is whole.
    server.Answer({{0, reply.substr(0, third)},
                   {11'000, reply.substr(third, third)},
                   {15'000, reply.substr(2 * third)}},
                  false);
    EXPECT_EQ(CheckOnce(), 0);

    EXPECT_EQ(frontEnd.files[kClient], program);
    EXPECT_TRUE(StatusShown("Bytes Recv " + std::to_string(reply.size())));
    // The count-down reaches 0 at the tenth second and stays there.
    const std::vector<int> countDown = CountDown();
    const auto zero = std::find(countDown.begin(), countDown.end(), 0);
    ASSERT_NE(zero, countDown.end());
    EXPECT_TRUE(std::all_of(zero, countDown.end(), [](int s) { return s == 0; }));
    // From the tenth second to the last piece at 15 s there are about 5000 / 20 = 250 polls; 200
    // leaves room.
    EXPECT_GE(std::count(countDown.begin(), countDown.end(), 0), 200) << "five seconds of polls";
}

struct IdleCase {
    const char* name;
    std::vector<LoopbackHttpServer::Chunk> chunks;
    std::uint32_t idleSeconds;
    // From the start of the receive phase to the failure, within one poll.
    std::uint32_t failsAtMs;
};

void PrintTo(const IdleCase& c, std::ostream* os) { *os << c.name; }

class IdleServerTest : public CheckForUpgradeTest,
                       public ::testing::WithParamInterface<IdleCase> {};

// Idle time runs from the last bytes received, but it cannot end the phase before the ten seconds
// are over. The limit comes from the settings, and the failure message repeats it.
TEST_P(IdleServerTest, IncompleteReplyFailsOnceTheServerIsSilentForTheIdleTime) {
    const IdleCase& c = GetParam();
    WriteSettings(server.port(), "DownloadIdleSeconds = " + std::to_string(c.idleSeconds) + "\r\n");
    frontEnd.makerSignedPrograms.insert(kNewProgram);
    server.Answer(c.chunks, false);
    const std::uint32_t start = frontEnd.TickCount();
    EXPECT_EQ(CheckOnce(), 0);

    const auto lines = frontEnd.MessageLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "Download Failed");
    EXPECT_EQ(lines.back(),
              "The server sent nothing for " + std::to_string(c.idleSeconds) + " seconds");
    // The try and the pause after the request come before the receive phase,
    // which ends with the last count-down text.
    const std::uint32_t receiving = frontEnd.StatusTick() - start - 500 - 1000;
    EXPECT_GE(receiving, c.failsAtMs);
    EXPECT_LE(receiving, c.failsAtMs + 40);
    EXPECT_EQ(frontEnd.StatusText(), "Waiting on Server: Timeout in 0 seconds.");
    EXPECT_TRUE(frontEnd.pinsChecked.empty());
    ExpectClientKeptAndUtilityOpen();
}

// The later two cases add the idle time to the last chunk's: 9'000 + 4 * 1000 = 13'000 and 12'000
// + 15 * 1000 = 27'000. The first would be due at 4'000 but has to wait for the end of the ten
// seconds.
INSTANTIATE_TEST_SUITE_P(
    Servers, IdleServerTest,
    ::testing::Values(
        // Silent since its first bytes: the failure comes with the end of the ten
        // seconds, which the start second (rounded up here) puts 10.5 s into the phase.
        IdleCase{"SilentSinceTheStart", {{0, kNewReply.substr(0, 30)}}, 4, 10'500},
        IdleCase{"SilentAfterTheNinthSecond",
                 {{0, kNewReply.substr(0, 30)}, {9'000, kNewReply.substr(30, 5)}},
                 4,
                 13'000},
        IdleCase{"SilentPastTheTenthSecond",
                 {{0, kNewReply.substr(0, 30)}, {12'000, kNewReply.substr(30, 5)}},
                 15,
                 27'000}),
    [](const auto& info) { return info.param.name; });

// The value 9, one below the least allowed, draws a settings message. In a pane of 30 columns it
// is broken at spaces and after the path's backslash, while the first start-up line keeps its 36
// characters.
TEST_F(CheckForUpgradeTest, OwnMessagesAreBrokenToThePaneWidthTheFixedTextsAreNot) {
    frontEnd.messagePaneColumns = 30;
    frontEnd.files[kSettings] = "UpgradeServerHost = 127.0.0.1\r\nMaxDownloadSeconds = 9\r\n";
    EXPECT_EQ(CheckOnce(), 0);
    EXPECT_THAT(frontEnd.MessageLines(),
                ElementsAre(kStartUp1, kStartUp2, kStartUp3, "Settings file C:\\Quippet\\",
                            "upgrade_qp.cfg, line 2:", "MaxDownloadSeconds must be a",
                            "number of seconds from 10 to", "86400"));
}

// The utility reads at most 8192 bytes per 20 ms poll: a server with more
// than that to send keeps every poll busy, as a trickling server does, without
// a write (and its delayed acknowledgement) per poll.
constexpr std::size_t kPollsBytes = 8192;

// A header, then a byte every 10 ms from `fromMs` to `toMs`.
std::vector<LoopbackHttpServer::Chunk> Trickle(std::uint32_t fromMs, std::uint32_t toMs) {
    // The stated length of 100000 is far more than a trickle sends, so the reply stays incomplete:
    // from 9900 to 13000 ms it is 311 single bytes after MZ.
    std::vector<LoopbackHttpServer::Chunk> chunks{
        {0, "HTTP/1.0 200 OK\r\nContent-Length: 100000\r\n\r\nMZ"}};
    for (std::uint32_t at = fromMs; at <= toMs; at += 10) {
        chunks.push_back({at, "x"});
    }
    return chunks;
}

struct OverTimeCase {
    const char* name;
    std::uint32_t limitSeconds;
    // Made when the test runs, not whenever the test program starts.
    std::function<std::vector<LoopbackHttpServer::Chunk>()> chunks;
};

void PrintTo(const OverTimeCase& c, std::ostream* os) { *os << c.name; }

class OverTimeTest : public CheckForUpgradeTest,
                     public ::testing::WithParamInterface<OverTimeCase> {};

// Bytes keep coming, so the idle time does not run out and MaxDownloadSeconds has to end the
// check. The programs are left unsigned, since no signature check may be reached.
TEST_P(OverTimeTest, ServerStillSendingAtTheDownloadTimeLimitFails) {
    const std::uint32_t limit = GetParam().limitSeconds;
    WriteSettings(server.port(), "MaxDownloadSeconds = " + std::to_string(limit) + "\r\n");
    server.Answer(GetParam().chunks(), false);
    const std::uint32_t start = frontEnd.TickCount();
    EXPECT_EQ(CheckOnce(), 0);

    const auto lines = frontEnd.MessageLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "Download Failed");
    EXPECT_EQ(lines.back(), "The server took longer than " + std::to_string(limit) +
                                " seconds to send the download");
    // The try, the pause after the request, the limit and at most one poll,
    // up to the last "Bytes Recv ".
    EXPECT_GE(frontEnd.StatusTick() - start, 500 + 1000 + limit * 1000);
    EXPECT_LE(frontEnd.StatusTick() - start, 500 + 1000 + limit * 1000 + 20);
    EXPECT_TRUE(frontEnd.StatusText().starts_with("Bytes Recv ")) << frontEnd.StatusText();
    const std::vector<int> countDown = CountDown();
    // With a limit of 30 the receive phase goes on for about 20 seconds after the count-down is
    // over; the values must not go below 0.
    EXPECT_TRUE(std::all_of(countDown.begin(), countDown.end(), [](int s) { return s >= 0; }));
    EXPECT_TRUE(frontEnd.pinsChecked.empty());
    ExpectClientKeptAndUtilityOpen();
}

INSTANTIATE_TEST_SUITE_P(
    Servers, OverTimeTest,
    ::testing::Values(
        // Quiet until just before the ten seconds, then a byte every 10 ms for
        // longer than the limit: every poll from then on finds one.
        OverTimeCase{"TrickleOfAByteEvery10ms", 10, [] { return Trickle(9900, 13000); }},
        // 40 seconds of reading, and the connection held open after it.
        OverTimeCase{"MoreThanTheUtilityReadsInTheLimit", 30,
                     [] {
                         // 2000 polls of 8192 bytes, 20 ms apart, take 40 seconds, past the limit
                         // of 30.
                         return std::vector<LoopbackHttpServer::Chunk>{
                             {0, HttpOk("MZ" + std::string(2000 * kPollsBytes, 'x'))}};
                     }}),
    [](const auto& info) { return info.param.name; });

// Reading past the tenth second must neither stop the install nor take the count-down below 0.
TEST_F(CheckForUpgradeTest, DownloadEndingPastTheTenSecondsCountsDownNoLowerThanZero) {
    // Bytes at every poll for about 14 seconds, then the end of the connection.
    const std::string program = ProgramImage(kNewVersion, std::string(700 * kPollsBytes, 'x'));
    frontEnd.makerSignedPrograms.insert(program);
    server.Answer(HttpOk(program));
    EXPECT_EQ(CheckOnce(), 0);

    EXPECT_EQ(frontEnd.files[kClient], program);
    const std::vector<int> countDown = CountDown();
    ASSERT_FALSE(countDown.empty());
    EXPECT_EQ(countDown.back(), 0);
    EXPECT_GE(*std::min_element(countDown.begin(), countDown.end()), 0);
}

TEST_F(CheckForUpgradeTest, TickCountWrappingDuringTheCountDownEndsItOnTime) {
    // The count wraps 5 seconds into the receive phase.
    frontEnd.firstTick = 0xFFFF'FFFFu - 500 - 1000 - 5000;
    server.Answer({}, false);
    EXPECT_EQ(CheckOnce(), 0);

    EXPECT_EQ(frontEnd.MessageLines().back(), "Download Failed");
    const std::vector<int> countDown = CountDown();
    ASSERT_FALSE(countDown.empty());
    EXPECT_EQ(countDown.front(), 10);
    EXPECT_EQ(countDown.back(), 0);
    // The last text comes about 5 seconds after the wrap, so its tick is a small number again.
    EXPECT_LT(frontEnd.StatusTick(), 6'000u);
    ExpectClientKeptAndUtilityOpen();
}

// The second click waits until the first check is over, since a click during a check is ignored. A
// server that sent nothing gives "Download Failed" without a reason line, and the second check
// makes a connection of its own.
TEST_F(CheckForUpgradeTest, ServerThatNeverAnswersFailsAfterTheCountDownAndCanBeAskedAgain) {
    server.Answer({}, false);
    frontEnd.Post(Click::Check);
    frontEnd.ClickOnceIdle(Click::Check);
    EXPECT_EQ(frontEnd.Run(), 0);

    EXPECT_EQ(server.connections(), 2);
    EXPECT_THAT(
        frontEnd.MessageLines(),
        ElementsAre(kStartUp1, kStartUp2, kStartUp3, "working.....",
                    "Connect Succesful - checking version", "Download Failed", "working.....",
                    "Connect Succesful - checking version", "Download Failed"));
    const std::vector<int> countDown = CountDown();
    ASSERT_FALSE(countDown.empty());
    EXPECT_EQ(countDown.front(), 10);
    EXPECT_EQ(countDown.back(), 0);
    // About ten seconds of 20 ms polls, for each of the two checks.
    EXPECT_GE(countDown.size(), 2u * 490);
    ExpectClientKeptAndUtilityOpen();
}

struct UnreachableCase {
    const char* name;
    // How long the system takes to report the refused connect.
    unsigned connectMs;
    // From one try's text to the next.
    std::uint32_t tryGapMs;
};

void PrintTo(const UnreachableCase& c, std::ostream* os) { *os << c.name; }

class UnreachableServerTest : public CheckForUpgradeTest,
                              public ::testing::WithParamInterface<UnreachableCase> {};

// Nothing listens on the port, so the connects are refused. A check shows twelve texts, eleven
// tries and the abort, and the second check starts again at try 1. The failure is shown in the
// status bar alone, so the pane still ends with "working.....".
TEST_P(UnreachableServerTest, GetsElevenTriesOnEveryCheckHalfASecondPlusTheConnectApart) {
    WriteSettings(LoopbackHttpServer::UnusedPort());
    frontEnd.elsewhereDelayMs = GetParam().connectMs;
    frontEnd.Post(Click::Check);
    frontEnd.ClickOnceIdle(Click::Check);
    EXPECT_EQ(frontEnd.Run(), 0);

    std::vector<std::string> oneCheck;
    for (int i = 1; i <= 11; ++i) {
        oneCheck.push_back("Connect try # " + std::to_string(i));
    }
    oneCheck.push_back("Could not establish a connection - Aborting");
    std::vector<std::string> twoChecks = oneCheck;
    twoChecks.insert(twoChecks.end(), oneCheck.begin(), oneCheck.end());
    EXPECT_THAT(frontEnd.statusTexts, ElementsAreArray(twoChecks));
    EXPECT_EQ(frontEnd.MessageLines().back(), "working.....");
    // Each text of the first check, the abort's too, follows the one before
    // by a try.
    for (std::size_t i = 1; i < oneCheck.size(); ++i) {
        // Only the first check is timed: the step from its abort to the next check's first try is
        // a click, not a try.
        EXPECT_EQ(frontEnd.statusTicks[i] - frontEnd.statusTicks[i - 1], GetParam().tryGapMs)
            << frontEnd.statusTexts[i];
    }
    EXPECT_EQ(server.connections(), 0);
    ExpectClientKeptAndUtilityOpen();
}

// The gap is the 500 ms before a connect plus connectMs: 500 + 0 = 500 and 500 + 500 = 1000.
INSTANTIATE_TEST_SUITE_P(
    Refusals, UnreachableServerTest,
    ::testing::Values(UnreachableCase{"RefusedAtOnce", 0, 500},
                      // Windows tries a refused connect again before it gives up.
                      UnreachableCase{"RefusedAfterHalfASecond", 500, 1000}),
    [](const auto& info) { return info.param.name; });

// The name has no address here, so each try ends at the lookup. The settings hold the test
// server's own port, so that a connect made to it anyway would be counted.
TEST_F(CheckForUpgradeTest, HostThatDoesNotResolveGetsElevenTriesWithoutAConnect) {
    frontEnd.files[kSettings] = "UpgradeServerHost = nowhere.maker.test\r\nUpgradeServerPort = " +
                                std::to_string(server.port()) + "\r\n";
    EXPECT_EQ(CheckOnce(), 0);
    EXPECT_EQ(frontEnd.resolvedNames, std::vector<std::string>(11, "nowhere.maker.test"));
    EXPECT_EQ(frontEnd.StatusText(), "Could not establish a connection - Aborting");
    EXPECT_EQ(server.connections(), 0);
    ExpectClientKeptAndUtilityOpen();
}

// The name gets its address once the third try's text is shown. The lookup comes after that text,
// so three lookups are made and the third succeeds.
TEST_F(CheckForUpgradeTest, HostIsResolvedAfreshOnEveryTry) {
    frontEnd.files[kSettings] = "UpgradeServerHost = updates.maker.test\r\nUpgradeServerPort = " +
                                std::to_string(server.port()) + "\r\n";
    // The name resolves only from the third try on.
    frontEnd.beforeEachTimer = [&](std::uint32_t tick) {
        if (frontEnd.StatusText() == "Connect try # 3") {
            frontEnd.hostAddresses["updates.maker.test"] = "127.0.0.1";
        }
        // Assigning beforeEachTimer replaces the handler it held, so this one passes the tick on
        // to the server itself.
        server.Service(tick);
    };
    server.Answer(HttpOk(kInstalledProgram));
    EXPECT_EQ(CheckOnce(), 0);
    EXPECT_THAT(frontEnd.resolvedNames,
                ElementsAre("updates.maker.test", "updates.maker.test", "updates.maker.test"));
    EXPECT_THAT(frontEnd.messageBoxes,
                ElementsAre("Your version is the most recent!\r\nClick OK to run Quippet"));
}

// Without settings the utility falls back on its built-in host, which has no address here, so the
// name is looked up eleven times.
TEST_F(CheckForUpgradeTest, WithoutSettingsFileAsksTheShippedHost) {
    frontEnd.files.erase(kSettings);
    EXPECT_EQ(CheckOnce(), 0);
    ASSERT_EQ(frontEnd.resolvedNames.size(), 11u);
    EXPECT_EQ(frontEnd.resolvedNames.front(), "quippet.example.net");
}

// 80000 lies above 65535. The bad line is reported by its number and the check stops there, before
// "working....." is shown.
TEST_F(CheckForUpgradeTest, BrokenSettingsFileStopsTheCheckBeforeAnyConnection) {
    frontEnd.files[kSettings] = "UpgradeServerHost = 127.0.0.1\r\nUpgradeServerPort = 80000\r\n";
    EXPECT_EQ(CheckOnce(), 0);
    EXPECT_EQ(server.connections(), 0);
    EXPECT_THAT(frontEnd.MessageLines(),
                ElementsAre(kStartUp1, kStartUp2, kStartUp3,
                            "Settings file C:\\Quippet\\upgrade_qp.cfg, line 2: UpgradeServerPort "
                            "must be a port from 1 to 65535"));
    ExpectClientKeptAndUtilityOpen();
}

// A socket that cannot be made ends the check without a single try; the status bar alone reports
// it.
TEST_F(CheckForUpgradeTest, NoSocketReportsAndStaysOpen) {
    frontEnd.socketCreationFails = true;
    EXPECT_EQ(CheckOnce(), 0);
    EXPECT_THAT(frontEnd.statusTexts, ElementsAre("Could not access Network Socket"));
    EXPECT_EQ(frontEnd.MessageLines().back(), "working.....");
    ExpectClientKeptAndUtilityOpen();
}

// The click is posted at the first timer of a running check. One connection and one "working....."
// show that it is dropped, not kept for later.
TEST_F(CheckForUpgradeTest, ClickDuringACheckIsIgnored) {
    server.Answer({}, false);
    bool clicked = false;
    frontEnd.beforeEachTimer = [&](std::uint32_t tick) {
        if (!clicked) {
            clicked = true;
            frontEnd.Post(Click::Check);
        }
        server.Service(tick);
    };
    EXPECT_EQ(CheckOnce(), 0);
    EXPECT_EQ(server.connections(), 1);
    const auto lines = frontEnd.MessageLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "working....."), 1);
}

// Close in the middle of a check: when the user clicks, and what the
// utility has got to by then.
struct CloseCase {
    const char* name;
    // Runs before the check starts: it sets the delays and plants the click on Close.
    std::function<void(TestUpgradeFrontEnd&)> arrange;
    // The last status text shown, and since how long before Close.
    std::string lastStatus;
    std::uint32_t sinceStatusMs;
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class CloseDuringACheckTest : public CheckForUpgradeTest,
                              public ::testing::WithParamInterface<CloseCase> {};

// The window answers between the steps, so Close ends the program at the
// moment of the click, whatever the check is waiting for.
TEST_P(CloseDuringACheckTest, RestartsTheInstalledClientAtOnceAndLeavesNoDownload) {
    frontEnd.makerSignedPrograms.insert(kNewProgram);
    // The reply is whole after 3 seconds, but the receive phase lasts ten, so a Close at
    // count-down 5 finds a complete download that is not yet installed.
    server.Answer({{0, HttpOk(kNewProgram).substr(0, 30)}, {3000, HttpOk(kNewProgram).substr(30)}},
                  false);
    GetParam().arrange(frontEnd);
    EXPECT_EQ(CheckOnce(), 0);

    // Close starts the client under its lower-case name, a finished check under QUIPPET.exe. The
    // match here is exact, while Windows takes both as the same file.
    EXPECT_THAT(frontEnd.startedPrograms, ElementsAre("C:\\Quippet\\quippet.exe"));
    EXPECT_EQ(frontEnd.StatusText(), GetParam().lastStatus);
    // No time may pass between the click and the end of the program, so the time since the last
    // text equals the delay given to CloseAt.
    EXPECT_EQ(frontEnd.TickCount() - frontEnd.StatusTick(), GetParam().sinceStatusMs);
    EXPECT_THAT(frontEnd.messageBoxes, IsEmpty());
    EXPECT_EQ(frontEnd.files[kClient], kInstalledProgram);
    EXPECT_FALSE(frontEnd.files.contains(kDownload));
}

// Clicks Close `afterMs` after the status bar shows `text`.
void CloseAt(TestUpgradeFrontEnd& f, const std::string& text, unsigned afterMs) {
    // The handler runs after CloseAt has returned, so text and afterMs are copied into it; f is
    // the test's own front end and is still there.
    f.onStatus = [&f, text, afterMs](const std::string& shown) {
        if (shown == text) {
            f.StartTimer(afterMs, [&f] { f.Deliver(Click::Close); });
        }
    };
}

INSTANTIATE_TEST_SUITE_P(
    Steps, CloseDuringACheckTest,
    ::testing::Values(
        CloseCase{"InTheFirstTrysPause",
                  [](TestUpgradeFrontEnd& f) { CloseAt(f, "Connect try # 1", 200); },
                  "Connect try # 1", 200},
        CloseCase{"WhileTheConnectWaits",
                  [](TestUpgradeFrontEnd& f) {
                      // The connect starts 500 ms after the try's text, so a click at 600 finds it
                      // 100 ms into a wait of 20 seconds.
                      f.elsewhereDelayMs = 20'000;
                      CloseAt(f, "Connect try # 1", 600);
                  },
                  "Connect try # 1", 600},
        // The request went out 500 ms after the try; the pause after it is a
        // second.
        CloseCase{"InThePauseAfterTheRequest",
                  [](TestUpgradeFrontEnd& f) { CloseAt(f, "Connect try # 1", 1200); },
                  "Connect try # 1", 1200},
        CloseCase{"DuringTheReceivePhase",
                  [](TestUpgradeFrontEnd& f) {
                      // The count-down text is shown at each 20 ms poll, so a click after 10 ms
                      // falls before the next one and the time since the last status stays at 10.
                      CloseAt(f, "Waiting on Server: Timeout in 5 seconds.", 10);
                  },
                  "Waiting on Server: Timeout in 5 seconds.", 10},
        // The copy is on disk; the process ends before it is checked.
        CloseCase{"DuringTheInstall",
                  [](TestUpgradeFrontEnd& f) {
                      // The delay of 300 ms keeps the check of the copy going long enough for a
                      // click at 100 ms to come first.
                      f.elsewhereDelayMs = 300;
                      CloseAt(f, "Downloaded " + std::to_string(kNewProgram.size()) + " bytes\r\n",
                              100);
                  },
                  "Downloaded " + std::to_string(kNewProgram.size()) + " bytes\r\n", 100}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace quippet::testing
