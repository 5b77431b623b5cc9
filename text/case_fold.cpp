#include "text/case_fold.h"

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

// The final sigma folds to sigma.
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

}  // namespace

char32_t FoldedCase(char32_t c) {
    for (const CaseRun& run : kCaseRuns) {
        if (c >= run.first && c <= run.last && (!run.alternates || (c - run.first) % 2 == 0)) {
            return static_cast<char32_t>(static_cast<int>(c) + run.toSmall);
        }
    }
    return c;
}

// A chat is mostly ASCII: its bytes fold without a look at the table.
FoldedText FoldCase(std::string_view text) {
    FoldedText folded;
    folded.characters.reserve(text.size());
    folded.starts.reserve(text.size() + 1);
    for (std::size_t at = 0; at < text.size();) {
        if (const auto byte = static_cast<unsigned char>(text[at]); byte < 0x80) {
            folded.characters +=
                static_cast<char32_t>(byte >= 'A' && byte <= 'Z' ? byte + 32 : byte);
            folded.starts.push_back(at++);
            continue;
        }
        const Utf8Read read = ReadUtf8(text.substr(at));
        const bool whole = read.step == Utf8Step::Character;
        folded.characters += FoldedCase(whole ? read.code : static_cast<unsigned char>(text[at]));
        folded.starts.push_back(at);
        at += whole ? read.length : 1;
    }
    folded.starts.push_back(text.size());
    return folded;
}

}  // namespace quippet
