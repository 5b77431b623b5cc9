#include "connection/block_meaning.h"

#include <algorithm>

#include "protocol/phrases.h"

namespace quippet {

namespace {

using namespace protocol;

bool Contains(std::string_view text, std::string_view phrase) {
    return text.find(phrase) != std::string_view::npos;
}

std::size_t Occurrences(std::string_view text, std::string_view phrase) {
    std::size_t count = 0;
    for (auto at = text.find(phrase); at != std::string_view::npos;
         at = text.find(phrase, at + phrase.size())) {
        ++count;
    }
    return count;
}

std::string RemoveAll(std::string text, std::string_view phrase) {
    for (auto at = text.find(phrase); at != std::string::npos; at = text.find(phrase, at)) {
        text.erase(at, phrase.size());
    }
    return text;
}

// What StatusBar shows of an away entry: from the second character after
// its first "]" up to and including ">>" and one more character.
std::string AwayStatusText(const std::string& entry) {
    const auto bracket = entry.find(']');
    std::string status =
        entry.substr(std::min(entry.size(), bracket == std::string::npos ? 1 : bracket + 2));
    const auto close = status.find(">>");
    return status.substr(0, close == std::string::npos ? 2 : close + 3);
}

// What may stand around "Users on Server" in the header line: punctuation,
// blanks and tabs, but no "<" or ">", so that no chat line ("<ID> ...") and
// no letter or digit of someone's text can make one.
constexpr std::string_view kHeaderMarks = "!\"#$%&'()*+,-./:;=?@[\\]^_`{|}~ \t";

bool OnlyHeaderMarks(std::string_view text) {
    return text.find_first_not_of(kHeaderMarks) == std::string_view::npos;
}

// A users list is a block whose first line (after any empty ones) is the
// header; the list is everything after that line.
std::optional<std::string> UsersListOf(std::string_view block) {
    const auto start = block.find_first_not_of("\r\n");
    if (start == std::string_view::npos) {
        return std::nullopt;
    }
    const auto end = std::min(block.find_first_of("\r\n", start), block.size());
    const std::string_view line = block.substr(start, end - start);
    const auto at = line.find(kUsersPhrase);
    if (at == std::string_view::npos || !OnlyHeaderMarks(line.substr(0, at)) ||
        !OnlyHeaderMarks(line.substr(at + kUsersPhrase.size()))) {
        return std::nullopt;
    }
    std::size_t next = end;
    next += static_cast<std::size_t>(block.substr(next).starts_with("\r"));
    next += static_cast<std::size_t>(block.substr(next).starts_with("\n"));
    return std::string(block.substr(next));
}

}  // namespace

BlockMeaning MeaningOf(std::string_view block) {
    BlockMeaning meaning;
    meaning.userListRequests = static_cast<int>(Contains(block, kJoinedPhrase)) +
                               static_cast<int>(Contains(block, kLeftPhrase));
    meaning.usersText = UsersListOf(block);

    // A history replay holds other users' away lines: they are not news.
    bool awayTest = !(Contains(block, kHistoryStart) && Contains(block, kHistoryEnd));
    std::string entry(block);
    if (awayTest) {
        if (Contains(entry, kFlashPhrase)) {
            entry = RemoveAll(entry, kAwayHeader);
            meaning.flashMessages = true;
        } else if (Occurrences(entry, kAwayEntryStart) > 1) {
            awayTest = false;
        }
    }
    if (awayTest && Contains(entry, kAwayEntryStart) && Contains(entry, kAwayEntryEnd)) {
        meaning.away = AwayEntry{entry, AwayStatusText(entry)};
    }
    return meaning;
}

}  // namespace quippet
