// How received bytes are shown: a block is split at CR LF; in a line that
// starts with "<" + ID + "> " the ID is read in the code page (IDs are
// single-byte) and the text after it apart; a text that is UTF-8 and holds a
// byte above 0x7F is UTF-8, any other text is in the code page. So a room of
// UTF-8 clients and code-page clients reads right, line by line. The same
// rule reads the settings file and the chat log, line by line.
#pragma once

#include <string>
#include <string_view>

#include "platform/code_page.h"

namespace quippet {

// A text by the rule, as UTF-8.
std::string ShownText(const CodePage& codePage, std::string_view text);

// One line (without its line end) by the rule, its "<ID> " read apart.
std::string ShownLine(const CodePage& codePage, std::string_view line);

// A block by the rule, line by line, its CR LF line ends kept.
std::string ShownBlock(const CodePage& codePage, std::string_view block);

// The blocks of one link as they are shown, one by one. A character cut
// between two receives is held back from the block it ends and put before
// the next one; when the next block does not complete it, or the link ends,
// the bytes held are read on their own in the code page, so they never spoil
// the next line. Bytes are held only where a cut is what they show: at the
// end of a full receive (more was waiting), or of a last line that reads as
// UTF-8 without them. A code-page line that ends in a letter whose byte
// starts a UTF-8 character (the é of "café" in Windows-1252) is shown whole.
class ReceivedText {
public:
    explicit ReceivedText(const CodePage& codePage) : codePage_(codePage) {}

    // The block as shown, after what was held of the block before it.
    std::string Shown(std::string_view block);
    // What is held when the link ends, read on its own in the code page;
    // empty when nothing is.
    std::string AtLinkEnd();

private:
    const CodePage& codePage_;
    std::string held_;
};

}  // namespace quippet
