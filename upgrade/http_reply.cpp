/*
 * Decides whether the bytes gathered from the server are a usable reply, and where the program in
 * them starts. Both public functions split the same bytes into status line, headers and body:
 * ReplyIsWhole tells during the transfer whether waiting longer could help, JudgeReply gives the
 * final yes or no with a reason. The pieces are views into the caller's bytes, so the reply must
 * outlive the head and the verdict's program.
 */
#include "upgrade/http_reply.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

namespace quippet {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kHeaderEnd = "\r\n\r\n";

// The casts are needed because std::tolower is undefined for a negative char, which a byte above
// 127 can be.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

std::string_view TrimSpaces(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// "HTTP/1.0 200 OK" and "HTTP/1.1 200" pass.
bool IsSuccessStatusLine(std::string_view line) {
    if (line.size() < 12 || !line.starts_with("HTTP/1.") ||
        !std::isdigit(static_cast<unsigned char>(line[7]))) {
        return false;
    }
    // The version takes bytes 0 to 7 and the code bytes 8 to 11; a thirteenth byte must be a
    // blank, so "HTTP/1.1 2000" fails.
    return line.substr(8, 4) == " 200" && (line.size() == 12 || line[12] == ' ');
}

struct Headers {
    std::optional<std::uint64_t> contentLength;
    bool invalid = false;
    bool encoded = false;  // a transfer coding this utility does not undo
};

Headers ReadHeaders(std::string_view lines) {
    Headers headers;
    while (!lines.empty()) {
        const auto end = lines.find(kLineEnd);
        const std::string_view line = lines.substr(0, end);
        lines = end == std::string_view::npos ? std::string_view{} : lines.substr(end + 2);
        const auto colon = line.find(':');
        if (colon == std::string_view::npos) {
            continue;
        }
        const std::string_view name = TrimSpaces(line.substr(0, colon));
        const std::string_view value = TrimSpaces(line.substr(colon + 1));
        if (EqualsIgnoringCase(name, "Content-Length")) {
            std::uint64_t length = 0;
            const auto [last, error] =
                std::from_chars(value.data(), value.data() + value.size(), length);
            // The number must fill the whole value: "12a" stops at the "a", and an empty, signed
            // or too large one fails as well. A repeated header passes only with the same number.
            if (value.empty() || error != std::errc() || last != value.data() + value.size() ||
                (headers.contentLength && *headers.contentLength != length)) {
                headers.invalid = true;
            }
            headers.contentLength = length;
        } else if (EqualsIgnoringCase(name, "Transfer-Encoding") &&
                   !EqualsIgnoringCase(value, "identity")) {
            headers.encoded = true;
        }
    }
    return headers;
}

// The status line, the headers and what follows them; nothing while the
// header's end has not arrived.
struct ReplyHead {
    std::string_view statusLine;
    Headers headers;
    std::string_view body;  // every byte after the header, Content-Length or not
};

std::optional<ReplyHead> ReadHead(std::string_view bytes) {
    const auto headerEnd = bytes.find(kHeaderEnd);
    if (headerEnd == std::string_view::npos) {
        return std::nullopt;
    }
    ReplyHead head;
    head.statusLine = bytes.substr(0, bytes.find(kLineEnd));
    // The range keeps the last header's CR LF. For "HTTP/1.0 200 OK" with no headers the start is
    // 15 + 2 = 17 and the length 15 + 2 - 17 = 0; without the added 2 it would fall below zero and
    // wrap.
    const std::size_t headersStart = head.statusLine.size() + kLineEnd.size();
    head.headers =
        ReadHeaders(bytes.substr(headersStart, headerEnd + kLineEnd.size() - headersStart));
    head.body = bytes.substr(headerEnd + kHeaderEnd.size());
    return head;
}

ReplyVerdict Refuse(std::string reason) { return {false, {}, std::move(reason)}; }

}  // namespace

bool ReplyIsWhole(const ReceivedReply& reply) {
    if (reply.closedByServer || reply.overCap) {
        return true;
    }
    // With no Content-Length a good head is not enough: the reply then counts as whole only once
    // the server closes or the cap is passed.
    const std::optional<ReplyHead> head = ReadHead(reply.bytes);
    if (!head) {
        return false;
    }
    const Headers& headers = head->headers;
    // A head that makes the reply unusable stays so, whatever follows.
    return !IsSuccessStatusLine(head->statusLine) || headers.invalid || headers.encoded ||
           (headers.contentLength && head->body.size() >= *headers.contentLength);
}

ReplyVerdict JudgeReply(const ReceivedReply& reply, std::uint64_t maxBytes) {
    const std::string tooLarge =
        "The download is larger than " + std::to_string(maxBytes) + " bytes";
    if (reply.overCap || reply.bytes.size() > maxBytes) {
        return Refuse(tooLarge);
    }
    const std::optional<ReplyHead> head = ReadHead(reply.bytes);
    if (!head) {
        return Refuse("The server's reply is not an HTTP reply");
    }
    if (!IsSuccessStatusLine(head->statusLine)) {
        return Refuse("The server answered " + std::string(head->statusLine.substr(0, 80)));
    }
    const Headers& headers = head->headers;
    if (headers.invalid) {
        return Refuse("The server's reply has an invalid Content-Length");
    }
    if (headers.encoded) {
        return Refuse("The server's reply uses a transfer coding");
    }
    std::string_view body = head->body;
    if (headers.contentLength) {
        // Tested before the length is compared with what arrived, so a reply announced as too big
        // is called too large, not cut short.
        if (*headers.contentLength > maxBytes) {
            return Refuse(tooLarge);
        }
        if (body.size() < *headers.contentLength) {
            return Refuse("The download was cut short: " + std::to_string(body.size()) + " of " +
                          std::to_string(*headers.contentLength) + " bytes arrived");
        }
        body = body.substr(0, *headers.contentLength);
    } else if (!reply.closedByServer) {
        // Without a length, the close is the only sign that the body is complete.
        return Refuse("The download was cut short: the server did not end its reply");
    }
    // "MZ" opens a Windows executable. Bytes before it are dropped: in a body "abcMZ..." the
    // program starts at 3.
    const auto program = body.find("MZ");
    if (program == std::string_view::npos) {
        return Refuse("The server's reply holds no program");
    }
    return {true, body.substr(program), {}};
}

}  // namespace quippet
