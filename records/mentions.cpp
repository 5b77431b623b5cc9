/*
 * Finds the chat lines in a block that name the user's own ID. MentionsIn walks the block line by
 * line, keeps one flag for being inside the history part, and takes the sender from the angle
 * brackets. The rest of the line goes to NamesAsAWord, which compares without regard to case.
 */
#include "records/mentions.h"

#include <algorithm>
#include <cctype>

#include "protocol/phrases.h"
#include "protocol/wire.h"

namespace quippet {

namespace {

char Folded(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return Folded(x) == Folded(y);
           });
}

bool IsWordCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// `word` stands in `text` with no letter, digit or underscore touching it.
bool NamesAsAWord(std::string_view text, std::string_view word) {
    // With the word ann, "Hi Ann!" matches at 3, while in "Joanna" the hit at 2 fails because the
    // o touches it, and the search moves on by one character.
    for (std::size_t at = 0; at + word.size() <= text.size(); ++at) {
        if (!SameIgnoringCase(text.substr(at, word.size()), word)) {
            continue;
        }
        // An edge of the word that is itself no word character needs no gap beside it.
        const bool startsAWord =
            at == 0 || !IsWordCharacter(text[at - 1]) || !IsWordCharacter(word.front());
        const std::size_t after = at + word.size();
        const bool endsAWord =
            after == text.size() || !IsWordCharacter(text[after]) || !IsWordCharacter(word.back());
        if (startsAWord && endsAWord) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::vector<Mention> MentionsIn(std::string_view block, std::string_view ownId) {
    std::vector<Mention> mentions;
    if (ownId.empty()) {
        return mentions;
    }
    bool inHistory = false;
    for (std::size_t first = 0; first <= block.size();) {
        const std::size_t lineEnd = std::min(block.find(protocol::kLineEnd, first), block.size());
        const std::string_view line = block.substr(first, lineEnd - first);
        if (line.find(protocol::kHistoryStart) != std::string_view::npos) {
            inHistory = true;
        } else if (line.find(protocol::kHistoryEnd) != std::string_view::npos) {
            inHistory = false;
        } else if (!inHistory && line.starts_with('<') &&
                   line.find(protocol::kJoinedPhrase) == std::string_view::npos) {
            // Without a closing bracket the sender stays empty, and that is tested first below, so
            // idEnd + 2 is not computed from npos.
            const std::size_t idEnd = line.find("> ");
            const std::string_view sender =
                idEnd == std::string_view::npos ? std::string_view{} : line.substr(1, idEnd - 1);
            if (!sender.empty() && !SameIgnoringCase(sender, ownId) &&
                NamesAsAWord(line.substr(idEnd + 2), ownId)) {
                mentions.push_back({first, lineEnd, std::string(sender)});
            }
        }
        first = lineEnd + protocol::kLineEnd.size();
    }
    return mentions;
}

}  // namespace quippet
