#include "records/text_bound.h"

#include <algorithm>

namespace quippet {

std::size_t KeptTextStart(std::string_view text, std::size_t bound, std::string_view lineEnd) {
    if (text.size() <= bound) {
        return 0;
    }
    const std::size_t cut = text.size() - bound;
    // A line end just before the cut makes the cut a line start already.
    const std::size_t end = text.find(lineEnd, cut - std::min(cut, lineEnd.size()));
    return end == std::string_view::npos ? text.size() : end + lineEnd.size();
}

namespace {

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// A byte that continues a UTF-8 character: no piece starts with it.
bool ContinuesACharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::vector<std::size_t> PieceBreaks(std::string_view text, std::size_t longest) {
    std::vector<std::size_t> breaks;
    std::size_t piece = 0;  // where the piece being measured starts
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (IsLineEnd(text[at])) {
            piece = at + 1;
            continue;
        }
        if (at - piece < longest) {
            continue;
        }
        // `at` would be the piece's (longest + 1)-th byte.
        const std::size_t blank = text.find_last_of(" \t", at - 1);
        std::size_t cut = at;
        if (blank != std::string_view::npos && blank + 1 > piece &&
            blank - piece >= longest * 3 / 4) {
            cut = blank + 1;
        } else {
            while (cut > piece + 1 && ContinuesACharacter(text[cut])) {
                --cut;
            }
        }
        breaks.push_back(cut);
        piece = cut;
    }
    return breaks;
}

std::string InPieces(std::string_view text, std::size_t longest) {
    std::string pieces;
    std::size_t from = 0;
    for (std::size_t cut : PieceBreaks(text, longest)) {
        pieces.append(text.substr(from, cut - from)).append("\r\n");
        from = cut;
    }
    return pieces.append(text.substr(from));
}

void KeepNewestLines(std::string& text, std::size_t bound) {
    text.erase(0, KeptTextStart(text, bound, "\r\n"));
}

std::string LogShownInBound(std::string_view newest, std::uint64_t logSize, std::size_t bound) {
    if (logSize <= bound) {
        return std::string(newest);
    }
    // The notice is sized for the largest count, so the notice and the lines
    // after it never pass the bound together.
    const auto notice = [](std::uint64_t older) {
        return "[QUIPPETLOG.TXT holds " + std::to_string(older) +
               " more characters of older chat, not shown here]\r\n";
    };
    const std::size_t room = bound - std::min(bound, notice(logSize).size());
    const std::size_t start = KeptTextStart(newest, room, "\r\n");
    return notice(logSize - newest.size() + start) + std::string(newest.substr(start));
}

std::optional<std::string> ReadLogShownInBound(Files& files, const std::string& path,
                                               std::size_t bound) {
    const std::optional<std::uint64_t> size = files.FileSize(path);
    if (!size) {
        return std::nullopt;
    }
    const std::uint64_t from = *size - std::min<std::uint64_t>(*size, bound);
    const std::optional<std::string> newest = files.ReadFilePart(path, from, bound);
    if (!newest) {
        return std::nullopt;
    }
    return LogShownInBound(*newest, from + newest->size(), bound);
}

}  // namespace quippet
