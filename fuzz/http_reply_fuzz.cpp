// Whatever a web server sends: the reply is refused with a reason, or the program it
// yields lies inside the reply, starts with "MZ" and respects the size cap, and the
// receive phase would have stopped waiting for it. The first byte picks how the receive
// phase ended and the cap.
#include <array>

#include "fuzz_check.h"
#include "upgrade/http_reply.h"

using namespace quippet;
using quippet::fuzz::Expect;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    constexpr std::array<std::uint64_t, 4> kCaps{16, 4096, 1 << 20, 0x7fffffff};
    const std::uint8_t how = data[0];
    ReceivedReply reply;
    reply.bytes = fuzz::AsText(data + 1, size - 1);
    reply.closedByServer = (how & 1) != 0;
    reply.overCap = (how & 2) != 0;
    const std::uint64_t cap = kCaps[(how >> 2) % kCaps.size()];

    const ReplyVerdict verdict = JudgeReply(reply, cap);
    const bool whole = ReplyIsWhole(reply);
    if (!verdict.ok) {
        Expect(!verdict.reason.empty() && verdict.program.empty(), "a refusal says why");
        return 0;
    }
    Expect(verdict.reason.empty(), "a reply used has no refusal");
    Expect(!reply.overCap && reply.bytes.size() <= cap, "a reply used is within the cap");
    Expect(fuzz::Inside(verdict.program, reply.bytes), "the program lies inside the reply");
    Expect(verdict.program.starts_with("MZ"), "the program starts with MZ");
    Expect(reply.bytes.starts_with("HTTP/1."), "a reply used is an HTTP reply");
    Expect(whole, "a reply used is whole");
    return 0;
}
