/*
 * Builds the texts clients are sent and the shorter wording for the log. The two lists are put
 * together from the caller's entries and cut at whole lines to stay within
 * protocol::kMaxTextBytes: the user list keeps its front and counts the rest, the away list keeps
 * its end and drops older entries without a word. Fixed answers are picked by Notice, once for the
 * client and once for the log, so a new notice needs a case in both switches.
 */
#include "server/replies.h"

#include <numeric>
#include <vector>

#include "protocol/lines.h"
#include "protocol/phrases.h"
#include "protocol/wire.h"

namespace quippet::server {

namespace {

// The longest run of whole lines from the front whose bytes add up to at most
// `budget`.
std::span<const std::string> FittingRun(std::span<const std::string> lines, std::size_t budget) {
    // Stops at the first line that does not fit, even if a shorter one follows, so the lines left
    // out are a plain difference of sizes. With lines of 40, 50 and 30 bytes and a budget of 100
    // it takes two. The span refers to the caller's strings.
    std::size_t count = 0;
    for (std::size_t used = 0; count < lines.size() && used + lines[count].size() <= budget;
         ++count) {
        used += lines[count].size();
    }
    return lines.first(count);
}

// Adds no separators, so each line has to bring its own line end.
std::string Joined(std::string_view head, std::span<const std::string> lines) {
    std::string text(head);
    for (const auto& line : lines) {
        text += line;
    }
    return text;
}

std::size_t TotalSize(std::span<const std::string> lines) {
    return std::accumulate(
        lines.begin(), lines.end(), std::size_t{0},
        [](std::size_t sum, const std::string& line) { return sum + line.size(); });
}

}  // namespace

std::string UserListText(std::span<const UserListing> users) {
    std::vector<std::string> lines;
    lines.reserve(users.size());
    for (const auto& user : users) {
        lines.push_back("<" + std::string(user.id) + "> " + std::string(user.address) + " [" +
                        std::string(user.since) + "]" + std::string(protocol::kLineEnd));
    }
    // The whole list is tried first without setting room aside for the trailer, so a list that
    // fills the text exactly is still sent complete. An empty list gives the header alone.
    if (protocol::kUsersHeader.size() + TotalSize(lines) <= protocol::kMaxTextBytes) {
        return Joined(protocol::kUsersHeader, lines);
    }
    // Room for "+ <count> more users" with any count a server can hold.
    constexpr std::size_t kTrailerRoom = 32;
    // The limit is 8182 bytes, so the lines get 8150 less the header. The trailer's fixed words
    // take 13 bytes, so a count of 256 makes 16 plus the line end, within the 32 set aside.
    const auto listed =
        FittingRun(lines, protocol::kMaxTextBytes - protocol::kUsersHeader.size() - kTrailerRoom);
    // At least one user is left out here, since the lines did not fit even without the trailer's
    // room, so the count is never 0.
    return Joined(protocol::kUsersHeader, listed) + "+ " +
           std::to_string(lines.size() - listed.size()) + " more users" +
           std::string(protocol::kLineEnd);
}

// Walks back from the newest entry to find how many fit, stopping at the first that does not, then
// writes that unbroken tail forwards, so the order stays oldest first. Unlike the user lines, the
// entries come without a line end, so its size is added for each.
std::string AwayListText(std::span<const std::string> entries) {
    const std::size_t lineEnd = protocol::kLineEnd.size();
    std::size_t size = protocol::kAwayHeader.size();
    std::size_t listed = 0;
    for (auto newest = entries.rbegin(); newest != entries.rend(); ++newest, ++listed) {
        if (size + newest->size() + lineEnd > protocol::kMaxTextBytes) {
            break;
        }
        size += newest->size() + lineEnd;
    }
    // An empty list ends here, with a sentence instead of a bare header.
    if (listed == 0) {
        return std::string(protocol::kAwayHeader) + "No away messages";
    }
    std::string text;
    text.reserve(size);
    text.append(protocol::kAwayHeader);
    for (const auto& entry : entries.last(listed)) {
        text.append(entry).append(protocol::kLineEnd);
    }
    return text;
}

std::string_view NoticeText(Notice notice) {
    // Changing the limit stops the build until the digits in the TooLong answer and here are
    // changed with it.
    static_assert(protocol::kMaxTextBytes == 8182, "the refusal of long lines names the limit");
    // There is no default label, so compilers that check switches over enums can warn about a
    // notice without a text.
    switch (notice) {
        case Notice::NotLoggedIn:
            return "Refused: log in first with <ID> /LOGIN";
        case Notice::BadId:
            return "Refused: an ID has 1 to 15 characters, no blank at either end, and no "
                   "control characters, characters that show nothing (such as no-break spaces "
                   "and soft hyphens), <, >, [ or ] (nor words the chat program reads as the "
                   "server's). Connection closed.";
        case Notice::IdTaken:
            return protocol::kIdTakenRefusal;
        case Notice::Impersonation:
            return "Refused: you may only send lines under your own ID.";
        case Notice::ServerPhrase:
            return "Refused: the line holds words the chat program reads as a message of the "
                   "server (such as the user list's title, the history's markers, a login or "
                   "departure notice, or the start of an away entry).";
        case Notice::TooLong:
            return "Refused: a line may be at most 8182 bytes long.";
        case Notice::AwayTooLong:
            return "Refused: that away message is too long to be listed; shorten it.";
        case Notice::ControlCharacters:
            return "Refused: the line holds control characters (only tab, CR and LF may be "
                   "used).";
        case Notice::NotUnderstood:
            return "Refused: not understood. Send <ID>, a space and your text.";
        case Notice::ServerFull:
            return "Refused: the server is full. Please try again later.";
        case Notice::AddressBusy:
            return "Refused: too many connections from your address have not logged in yet. "
                   "Please try again later.";
        case Notice::MadeRoom:
            return "Closed: the server is full, and this connection had not logged in.";
        case Notice::Banned:
            return "Closed: you are banned from this server.";
        case Notice::IdBanned:
            return "Refused: that ID is banned from this server. Connection closed.";
        case Notice::Flooding:
            return "Not relayed: you are sending faster than this server relays. Lines sent "
                   "before went out; wait a few seconds before sending more.";
        case Notice::LoginTimeout:
            return "Closed: no login in time.";
        case Notice::IdleTimeout:
            return "Closed: nothing received for too long.";
        case Notice::NoSuchUser:
            return "Not sent: nobody is logged in under that ID. /users lists who is.";
        case Notice::EmptyMessage:
            return "Not sent: write /msg, the ID, a space and the text.";
        case Notice::TooManyRefused:
            return "Closed: too many of the lines sent were refused.";
        case Notice::Stopping:
            return "Closed: the server is stopping.";
        case Notice::HeldOff:
            return "Refused: a connection from your address sent too many lines that were "
                   "refused. Please try again in a minute.";
    }
    return {};
}

// These phrases have no closing period, so Session::TimeOut can append the limit: 60,000 ms gives
// "no login in time (60 s)".
std::string_view NoticeLogText(Notice notice) {
    switch (notice) {
        case Notice::NotLoggedIn:
            return "line before login";
        case Notice::BadId:
            return "invalid ID";
        case Notice::IdTaken:
            return "ID already logged in";
        case Notice::Impersonation:
            return "line under another ID";
        case Notice::ServerPhrase:
            return "line holds a server phrase";
        case Notice::TooLong:
            return "line too long";
        case Notice::AwayTooLong:
            return "away line too long to list";
        case Notice::ControlCharacters:
            return "control characters";
        case Notice::NotUnderstood:
            return "not understood";
        case Notice::ServerFull:
            return "server full";
        case Notice::AddressBusy:
            return "too many connections from the address not logged in";
        case Notice::MadeRoom:
            return "not logged in, closed to make room";
        case Notice::Banned:
            return "banned";
        case Notice::IdBanned:
            return "ID banned";
        case Notice::Flooding:
            return "over the flood limit: lines not relayed until the sender slows down";
        case Notice::LoginTimeout:
            return "no login in time";
        case Notice::IdleTimeout:
            return "idle too long";
        case Notice::NoSuchUser:
            return "private message to nobody logged in";
        case Notice::EmptyMessage:
            return "private message without a text";
        case Notice::TooManyRefused:
            return "too many lines refused in a short time, closed";
        case Notice::Stopping:
            return "the server is stopping";
        case Notice::HeldOff:
            return "the address is held off for a while: a connection from it had too many "
                   "lines refused";
    }
    return {};
}

// Puts the recipient in front of the text, inside a chat line from the sender: for Bob, "hi"
// becomes "(to Bob) hi". That adds 6 bytes plus the ID's length, and nothing is cut here, so the
// caller must keep the text short enough.
std::string PrivateLineText(std::string_view from, std::string_view to, std::string_view text) {
    return protocol::ChatLineText(from, "(to " + std::string(to) + ") " + std::string(text));
}

std::string LookAlikeRefusal(std::string_view resembled) {
    return "Refused: that ID looks too much like " + std::string(resembled) +
           ", who is logged in. Please choose another. Connection closed.";
}

// The commands are spelled out by hand, so a command added or renamed elsewhere needs its words
// changed here too.
std::string_view HelpText() {
    return "Commands: /users lists who is on the server, /away lists the away messages, "
           "/msg ID text sends the text to that user alone. Any other line goes to everyone.";
}

}  // namespace quippet::server
