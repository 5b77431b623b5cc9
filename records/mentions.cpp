/*
 * Walks a received block line by line and picks out the chat lines that name the user or that the
 * user sent. One template splits the block and keeps track of history replays; the two public
 * functions each pass it a lambda that decides on the sender and, for mentions, the text. IDs and
 * text are compared case-folded, while the positions handed back are byte offsets into the block
 * as it came.
 */
#include "records/mentions.h"

#include <algorithm>
#include <cctype>

#include "protocol/phrases.h"
#include "protocol/wire.h"
#include "text/case_fold.h"

namespace quippet {

namespace {

bool IsWordCharacter(char32_t c) {
    // isalnum takes only values that fit an unsigned char, so it is asked about ASCII alone.
    if (c < 0x80) {
        return std::isalnum(static_cast<int>(c)) != 0 || c == '_';
    }
    // The letters of those scripts; other characters (punctuation, symbols,
    // scripts without spaces between words) part words.
    return (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x370 && c <= 0x52F);
}

// `word` stands in `text` with no letter, digit or underscore touching it.
bool NamesAsAWord(const std::u32string& text, const std::u32string& word) {
    // The search goes on one character after a failed hit, so a later whole word still counts: for
    // "ann" in "joann, ann" the hit at 2 fails on the "o" before it and the one at 7 succeeds.
    // `word` must not be empty, since front() and back() read it.
    for (std::size_t at = text.find(word); at != std::u32string::npos;
         at = text.find(word, at + 1)) {
        // An ID that itself begins with punctuation needs no boundary on that side.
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

// Calls `take(first, end, sender, text)` for each chat line of a block
// outside a history replay.
template <typename Take>
void ForEachChatLine(std::string_view block, Take take) {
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
            // For "<Ann> hi" idEnd is 4, which gives the sender "Ann" and the text "hi"; a line
            // with an empty name, "<> hi", is passed over.
            const std::size_t idEnd = line.find("> ");
            if (idEnd != std::string_view::npos && idEnd > 1) {
                take(first, lineEnd, line.substr(1, idEnd - 1), line.substr(idEnd + 2));
            }
        }
        first = lineEnd + protocol::kLineEnd.size();
    }
}

}  // namespace

std::vector<Mention> MentionsIn(std::string_view block, std::string_view ownId) {
    std::vector<Mention> mentions;
    if (ownId.empty()) {
        return mentions;
    }
    const std::u32string id = FoldCase(ownId).characters;
    ForEachChatLine(block, [&](std::size_t first, std::size_t end, std::string_view sender,
                               std::string_view text) {
        if (FoldCase(sender).characters != id && NamesAsAWord(FoldCase(text).characters, id)) {
            mentions.push_back({first, end, std::string(sender)});
        }
    });
    return mentions;
}

std::vector<Mention> OwnLinesIn(std::string_view block, std::string_view ownId) {
    std::vector<Mention> own;
    if (ownId.empty()) {
        return own;
    }
    const std::u32string id = FoldCase(ownId).characters;
    ForEachChatLine(block, [&](std::size_t first, std::size_t end, std::string_view sender, auto) {
        if (FoldCase(sender).characters == id) {
            own.push_back({first, end, std::string(sender)});
        }
    });
    return own;
}

}  // namespace quippet
