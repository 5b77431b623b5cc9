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

}  // namespace

BlockMeaning MeaningOf(std::string_view block) {
    BlockMeaning meaning;
    meaning.userListRequests = static_cast<int>(Contains(block, kJoinedPhrase)) +
                               static_cast<int>(Contains(block, kLeftPhrase));
    // Blanks around the block cannot cut the phrase, which starts and ends
    // with a letter: finding it in the block is finding it in the trimmed one.
    if (Contains(block, kUsersPhrase)) {
        meaning.usersText =
            std::string(block.size() > kUsersHeaderLength ? block.substr(kUsersHeaderLength) : "");
    }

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
