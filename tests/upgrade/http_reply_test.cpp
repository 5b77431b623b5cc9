/*
 * Feeds raw HTTP reply bytes to JudgeReply and ReplyIsWhole and checks what each makes of them.
 * JudgeReply decides whether a finished receive yields a program or a refusal text, while
 * ReplyIsWhole decides whether waiting for more bytes still has a point. Both take the same
 * ReceivedReply, built from the bytes, whether the server closed the connection, and whether the
 * size cap was passed. The two tables share kProgram as the sample download, and the lengths
 * written into their headers are counted from it.
 */
#include <gtest/gtest.h>

#include "upgrade/http_reply.h"

namespace quippet {
namespace {

// The expected texts spell out "1000 bytes" and one case declares a length of 1001, so a change
// here has to be carried into the table.
constexpr std::uint64_t kCap = 1000;

struct ReplyCase {
    const char* name;
    std::string bytes;
    // Decides the outcome when there is no Content-Length: the same 200 reply is accepted if the
    // server closed and refused as cut short if it did not.
    bool closedByServer;
    bool overCap;
    // The program found, or empty when the reply is refused with `reason`.
    std::string program;
    // Compared as exact text, and empty for an accepted reply, so JudgeReply must leave no reason
    // behind on success.
    std::string reason;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ReplyCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.name; }

class JudgeReplyTest : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(JudgeReplyTest, UsesOnlyCompleteSuccessfulDownloads) {
    const ReplyCase& c = GetParam();
    const ReceivedReply reply{c.bytes, c.closedByServer, c.overCap};
    const ReplyVerdict verdict = JudgeReply(reply, kCap);
    // Success is derived from the expected program, so a case cannot ask for an accepted reply
    // with an empty program.
    EXPECT_EQ(verdict.ok, !c.program.empty());
    EXPECT_EQ(std::string(verdict.program), c.program);
    EXPECT_EQ(verdict.reason, c.reason);
}

using namespace std::string_literals;
// The s suffix keeps the zero byte and what follows: 4 + 7 = 11 bytes, the Content-Length used
// below. A plain literal would end after three bytes.
const std::string kProgram = "MZ\x90\x00program"s;

// The declared lengths are worked out by hand: "abc " plus the program is 4 + 11 = 15, and
// "&lt;html&gt;M Z" is 9. ReceiveStoppedAtCap has a small body, so the flag alone must refuse it,
// whereas LargerThanCap has 1011 body bytes and no flag. A declared 1001 is refused for its size
// even though just 11 bytes arrived. Case names become test names, so they must be unique and free
// of spaces.
INSTANTIATE_TEST_SUITE_P(
    Replies, JudgeReplyTest,
    ::testing::Values(
        ReplyCase{"WithContentLength", "HTTP/1.0 200 OK\r\nContent-Length: 11\r\n\r\n" + kProgram,
                  false, false, kProgram, ""},
        ReplyCase{"WithoutContentLengthClosedByServer", "HTTP/1.1 200 OK\r\n\r\n" + kProgram, true,
                  false, kProgram, ""},
        ReplyCase{"StatusWithoutReasonPhrase", "HTTP/1.0 200\r\n\r\n" + kProgram, true, false,
                  kProgram, ""},
        ReplyCase{"HeaderNamesIgnoreCase",
                  "HTTP/1.0 200 OK\r\ncontent-length:11\r\nX: MZ in a header\r\n\r\n" + kProgram,
                  false, false, kProgram, ""},
        ReplyCase{"ProgramAfterLeadingBytes",
                  "HTTP/1.0 200 OK\r\nContent-Length: 15\r\n\r\nabc " + kProgram, false, false,
                  kProgram, ""},
        ReplyCase{"BytesAfterContentLengthAreNotBody",
                  "HTTP/1.0 200 OK\r\nContent-Length: 11\r\n\r\n" + kProgram + "trailing", true,
                  false, kProgram, ""},
        ReplyCase{"RepeatedEqualContentLength",
                  "HTTP/1.0 200 OK\r\nContent-Length: 11\r\nContent-Length: 11\r\n\r\n" + kProgram,
                  false, false, kProgram, ""},
        ReplyCase{"NotFound", "HTTP/1.0 404 Not Found\r\nContent-Length: 11\r\n\r\n" + kProgram,
                  true, false, "", "The server answered HTTP/1.0 404 Not Found"},
        ReplyCase{"Redirect", "HTTP/1.1 301 Moved\r\nLocation: x\r\n\r\n", true, false, "",
                  "The server answered HTTP/1.1 301 Moved"},
        ReplyCase{"StatusThatStartsWith200", "HTTP/1.0 2000 OK\r\n\r\n" + kProgram, true, false, "",
                  "The server answered HTTP/1.0 2000 OK"},
        ReplyCase{"NoStatusLine", kProgram, true, false, "",
                  "The server's reply is not an HTTP reply"},
        ReplyCase{"HeadersNeverEnd", "HTTP/1.0 200 OK\r\nContent-Length: 11\r\n", true, false, "",
                  "The server's reply is not an HTTP reply"},
        ReplyCase{"CutShortOfContentLength",
                  "HTTP/1.0 200 OK\r\nContent-Length: 12\r\n\r\n" + kProgram, true, false, "",
                  "The download was cut short: 11 of 12 bytes arrived"},
        ReplyCase{"NoContentLengthAndStillOpen", "HTTP/1.0 200 OK\r\n\r\n" + kProgram, false, false,
                  "", "The download was cut short: the server did not end its reply"},
        ReplyCase{"ConflictingContentLengths",
                  "HTTP/1.0 200 OK\r\nContent-Length: 11\r\nContent-Length: 12\r\n\r\n" + kProgram,
                  true, false, "", "The server's reply has an invalid Content-Length"},
        ReplyCase{"ContentLengthNotANumber",
                  "HTTP/1.0 200 OK\r\nContent-Length: 1l\r\n\r\n" + kProgram, true, false, "",
                  "The server's reply has an invalid Content-Length"},
        ReplyCase{"ChunkedBody",
                  "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nb\r\n" + kProgram +
                      "\r\n0\r\n\r\n",
                  true, false, "", "The server's reply uses a transfer coding"},
        ReplyCase{"ErrorPageWithoutProgram",
                  "HTTP/1.0 200 OK\r\nContent-Length: 9\r\n\r\n<html>M Z", false, false, "",
                  "The server's reply holds no program"},
        ReplyCase{"ProgramOnlyBeyondContentLength",
                  "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nab" + kProgram, false, false, "",
                  "The server's reply holds no program"},
        ReplyCase{"ReceiveStoppedAtCap", "HTTP/1.0 200 OK\r\n\r\n" + kProgram, true, true, "",
                  "The download is larger than 1000 bytes"},
        ReplyCase{"LargerThanCap", "HTTP/1.0 200 OK\r\n\r\n" + kProgram + std::string(kCap, 'x'),
                  true, false, "", "The download is larger than 1000 bytes"},
        ReplyCase{"ContentLengthLargerThanCap",
                  "HTTP/1.0 200 OK\r\nContent-Length: 1001\r\n\r\n" + kProgram, false, false, "",
                  "The download is larger than 1000 bytes"}),
    [](const auto& info) { return info.param.name; });

struct WholeCase {
    const char* name;
    std::string bytes;
    bool closedByServer;
    // True means that waiting longer is pointless, not that the reply is good: a 404 or an invalid
    // Content-Length counts as whole while the connection is still open.
    bool whole;
    // Stays last with a default because the cases are filled by position, and all but PastTheCap
    // leave it out.
    bool overCap = false;
};

void PrintTo(const WholeCase& c, std::ostream* os) { *os << c.name; }

class ReplyIsWholeTest : public ::testing::TestWithParam<WholeCase> {};

// Past the first ten seconds the receive phase waits on for a reply that is not whole.
TEST_P(ReplyIsWholeTest, SaysWhetherMoreBytesCanStillMakeTheReplyUsable) {
    const WholeCase& c = GetParam();
    // No cap is passed here, so an oversized receive is made known through the overCap flag.
    EXPECT_EQ(ReplyIsWhole(ReceivedReply{c.bytes, c.closedByServer, c.overCap}), c.whole);
}

// Promises exactly the 11 bytes of kProgram, so 10 bytes of it are one short and an extra "x" is
// one beyond.
const std::string kHead = "HTTP/1.0 200 OK\r\nContent-Length: 11\r\n\r\n";

// CutShortAndClosed has 2 of 11 bytes yet is whole, since a closed connection brings no more.
INSTANTIATE_TEST_SUITE_P(
    Replies, ReplyIsWholeTest,
    ::testing::Values(
        WholeCase{"Nothing", "", false, false},
        WholeCase{"HalfAHeader", "HTTP/1.0 200 OK\r\nContent-Le", false, false},
        WholeCase{"HeaderOnly", kHead, false, false},
        WholeCase{"OneByteShort", kHead + kProgram.substr(0, 10), false, false},
        WholeCase{"AllOfContentLength", kHead + kProgram, false, true},
        WholeCase{"MoreThanContentLength", kHead + kProgram + "x", false, true},
        WholeCase{"NoContentLengthStillOpen", "HTTP/1.0 200 OK\r\n\r\n" + kProgram, false, false},
        WholeCase{"NoContentLengthClosed", "HTTP/1.0 200 OK\r\n\r\n" + kProgram, true, true},
        WholeCase{"CutShortAndClosed", kHead + "MZ", true, true},
        WholeCase{"NotFoundStillOpen", "HTTP/1.0 404 Not Found\r\n\r\n", false, true},
        WholeCase{"InvalidContentLength", "HTTP/1.0 200 OK\r\nContent-Length: x\r\n\r\n", false,
                  true},
        WholeCase{"TransferCoding", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", false,
                  true},
        WholeCase{"PastTheCap", kHead, false, true, true}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace quippet
