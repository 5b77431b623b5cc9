/*
 * Turns received bytes into UTF-8 for display, choosing the encoding line by line. ShownBlock
 * splits at line ends and passes each line to ShownLine, which converts the ID part by code page
 * and leaves the rest to ShownText. ReceivedText wraps this for a stream: Shown must get the
 * blocks in order, since held_ carries a cut character from one call to the next, and AtLinkEnd
 * empties it.
 */
#include "text/receive_rule.h"

#include <algorithm>

#include "protocol/wire.h"
#include "text/utf8.h"

namespace quippet {

namespace {

bool ReadsAsUtf8(std::string_view text) {
    return std::ranges::any_of(text, [](char c) { return static_cast<unsigned char>(c) > 0x7F; }) &&
           IsUtf8(text);
}

// Where the text after "<" + ID + "> " starts; 0 for a line that does not
// start so.
std::size_t TextAfterId(std::string_view line) {
    if (!line.starts_with('<')) {
        return 0;
    }
    // The search window fits the longest ID and its "> ", so a later "> " in the text is not taken
    // for the ID's end. "<Bob> hi" gives idEnd 4 and returns 6; "<> " has no ID and returns 0.
    const std::size_t idEnd = line.substr(0, 1 + protocol::kMaxIdLength + 2).find("> ");
    return idEnd == std::string_view::npos || idEnd < 2 ? 0 : idEnd + 2;
}

std::string_view LastLine(std::string_view block) {
    const std::size_t end = block.rfind(protocol::kLineEnd);
    return end == std::string_view::npos ? block : block.substr(end + protocol::kLineEnd.size());
}

}  // namespace

std::string ShownText(const CodePage& codePage, std::string_view text) {
    return ReadsAsUtf8(text) ? std::string(text) : codePage.ToUtf8(text);
}

std::string ShownLine(const CodePage& codePage, std::string_view line) {
    const std::size_t text = TextAfterId(line);
    return codePage.ToUtf8(line.substr(0, text)) + ShownText(codePage, line.substr(text));
}

std::string ShownBlock(const CodePage& codePage, std::string_view block) {
    std::string shown;
    for (std::size_t first = 0;;) {
        const std::size_t end = block.find(protocol::kLineEnd, first);
        shown += ShownLine(codePage, block.substr(first, end - first));
        if (end == std::string_view::npos) {
            return shown;
        }
        shown += protocol::kLineEnd;
        first = end + protocol::kLineEnd.size();
    }
}

std::string ReceivedText::Shown(std::string_view block) {
    std::string before;
    std::string joined;
    if (!held_.empty()) {
        // Three more bytes are enough: a UTF-8 character has at most four, and at least one is
        // held.
        joined = held_ + std::string(block.substr(0, 3));
        if (const Utf8Read read = ReadUtf8(joined);
            read.step == Utf8Step::Character && read.length > held_.size()) {
            joined = held_ + std::string(block);
            // block now views joined, which therefore has to live until the return.
            block = joined;
        } else {
            before = codePage_.ToUtf8(held_);
        }
        held_.clear();
    }
    if (const std::size_t cut = CutCharacterAtEnd(block); cut > 0) {
        const std::string_view kept = block.substr(0, block.size() - cut);
        const std::string_view lastLine = LastLine(kept);
        // The ID is skipped because its code-page bytes would make a UTF-8 line fail the test.
        if (block.size() >= protocol::kMaxTextBytes ||
            ReadsAsUtf8(lastLine.substr(TextAfterId(lastLine)))) {
            // Copy the tail before block shrinks to kept, or it would be lost.
            held_ = block.substr(kept.size());
            block = kept;
        }
    }
    return before + ShownBlock(codePage_, block);
}

std::string ReceivedText::AtLinkEnd() {
    std::string shown = codePage_.ToUtf8(held_);
    held_.clear();
    return shown;
}

}  // namespace quippet
