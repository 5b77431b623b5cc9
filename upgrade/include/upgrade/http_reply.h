// Tells a complete, successful download from everything else the server's
// reply can be, and finds the program in it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quippet {

// What the receive phase gathered.
struct ReceivedReply {
    std::string bytes;
    // The server ended the connection in order (a receive gave 0 bytes).
    bool closedByServer = false;
    // More than the size cap arrived; the rest was not read.
    bool overCap = false;
    // The time limit ended the download while bytes were still arriving.
    bool overTime = false;
    // Past the first ten seconds, the server fell silent before the reply was
    // whole.
    bool idle = false;
};

struct ReplyVerdict {
    bool ok = false;
    // The program: the entity body from its first "MZ" on (when ok).
    std::string_view program;
    // Why the reply is refused (when not ok), for the user.
    std::string reason;
};

// Nothing more is to come, or nothing more could make the reply usable: the
// server ended the connection, the size cap was passed, the body holds as many
// bytes as Content-Length says, or the header is one JudgeReply refuses
// whatever follows it.
bool ReplyIsWhole(const ReceivedReply& reply);

// A reply is used only when it is an HTTP/1.x reply with status 200, holds
// its whole body (as many bytes as Content-Length says, or, without one, a
// connection the server closed), is not larger than `maxBytes`, and its body
// holds "MZ". Bytes after the Content-Length are not part of the body.
ReplyVerdict JudgeReply(const ReceivedReply& reply, std::uint64_t maxBytes);

}  // namespace quippet
