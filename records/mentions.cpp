#include "records/mentions.h"

#include <algorithm>
#include <cctype>

#include "protocol/phrases.h"
#include "protocol/wire.h"
#include "text/utf8.h"

namespace quippet {

namespace {

// A run of capital letters and the distance to their small ones; in a run
// that alternates, every other code point from the first is a capital.
struct CaseRun {
    char32_t first;
    char32_t last;
    int toSmall;
    bool alternates;
};

// The capitals of the scripts a single-byte code page gives an ID: Latin,
// Greek and Cyrillic (the final sigma folds to sigma).
constexpr CaseRun kCaseRuns[] = {
    {0x41, 0x5A, 32, false},   {0xC0, 0xD6, 32, false},     {0xD8, 0xDE, 32, false},
    {0x100, 0x12E, 1, true},   {0x132, 0x136, 1, true},     {0x139, 0x147, 1, true},
    {0x14A, 0x176, 1, true},   {0x178, 0x178, -121, false}, {0x179, 0x17D, 1, true},
    {0x386, 0x386, 38, false}, {0x388, 0x38A, 37, false},   {0x38C, 0x38C, 64, false},
    {0x38E, 0x38F, 63, false}, {0x391, 0x3A1, 32, false},   {0x3A3, 0x3AB, 32, false},
    {0x3C2, 0x3C2, 1, false},  {0x400, 0x40F, 80, false},   {0x410, 0x42F, 32, false},
    {0x460, 0x480, 1, true},   {0x48A, 0x4BE, 1, true},     {0x4C0, 0x4C0, 15, false},
    {0x4C1, 0x4CD, 1, true},   {0x4D0, 0x52E, 1, true},
};

char32_t Folded(char32_t c) {
    for (const CaseRun& run : kCaseRuns) {
        if (c >= run.first && c <= run.last && (!run.alternates || (c - run.first) % 2 == 0)) {
            return static_cast<char32_t>(static_cast<int>(c) + run.toSmall);
        }
    }
    return c;
}

// The characters of a UTF-8 text, case folded; a byte that starts none
// stands for itself.
std::u32string FoldedCharacters(std::string_view text) {
    std::u32string characters;
    while (!text.empty()) {
        const Utf8Read read = ReadUtf8(text);
        const bool whole = read.step == Utf8Step::Character;
        characters += Folded(whole ? read.code : static_cast<unsigned char>(text.front()));
        text.remove_prefix(whole ? read.length : 1);
    }
    return characters;
}

bool IsWordCharacter(char32_t c) {
    if (c < 0x80) {
        return std::isalnum(static_cast<int>(c)) != 0 || c == '_';
    }
    // The letters of those scripts; other characters (punctuation, symbols,
    // scripts without spaces between words) part words.
    return (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x370 && c <= 0x52F);
}

// `word` stands in `text` with no letter, digit or underscore touching it.
bool NamesAsAWord(const std::u32string& text, const std::u32string& word) {
    for (std::size_t at = text.find(word); at != std::u32string::npos;
         at = text.find(word, at + 1)) {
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
    const std::u32string id = FoldedCharacters(ownId);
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
            const std::size_t idEnd = line.find("> ");
            const std::string_view sender =
                idEnd == std::string_view::npos ? std::string_view{} : line.substr(1, idEnd - 1);
            if (!sender.empty() && FoldedCharacters(sender) != id &&
                NamesAsAWord(FoldedCharacters(line.substr(idEnd + 2)), id)) {
                mentions.push_back({first, lineEnd, std::string(sender)});
            }
        }
        first = lineEnd + protocol::kLineEnd.size();
    }
    return mentions;
}

}  // namespace quippet
