/*
 * Turns the text of the operator's file into the message of the day, or into the reason it cannot
 * be shown. The text is first tidied line by line and then checked, so comment lines and trailing
 * blank lines count for none of the checks.
 */
#include "server/motd.h"

#include "protocol/wire.h"
#include "server/history.h"
#include "server/message.h"
#include "server/shown_line.h"

namespace quippet::server {

std::variant<std::string, MotdError> MotdText(std::string_view fileText) {
    std::string text;
    bool first = true;
    fileText = WithoutByteOrderMark(fileText);
    for (std::size_t start = 0; start < fileText.size();) {
        const auto end = std::min(fileText.find('\n', start), fileText.size());
        std::string_view line = fileText.substr(start, end - start);
        start = end + 1;
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (line.starts_with('#')) {
            continue;  // the operator's comment
        }
        // `first`, not an empty `text`, decides on the line end, so that a blank line at the top
        // is kept.
        text.append(first ? "" : protocol::kLineEnd).append(line);
        first = false;
    }
    while (text.ends_with(protocol::kLineEnd)) {
        text.resize(text.size() - protocol::kLineEnd.size());
    }
    if (HoldsForbiddenControl(text)) {
        return MotdError{"it holds control characters (only tabs and line ends may be used)"};
    }
    if (SpeaksAsServer(text)) {
        return MotdError{"it holds words the chat program reads as a message of the server"};
    }
    if (text.size() > MostMotdBytes()) {
        return MotdError{"it has " + std::to_string(text.size()) + " bytes, more than the " +
                         std::to_string(MostMotdBytes()) + " that fit in the welcome"};
    }
    return text;
}

}  // namespace quippet::server
