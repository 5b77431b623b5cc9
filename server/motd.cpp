/*
 * Rewrites a file's text with the line ends of the protocol, then checks that it can be shown. The
 * checks come last, so they see exactly what a client would receive: added CRs count towards the
 * size, while blank lines at the end do not.
 */
#include "server/motd.h"

#include "protocol/wire.h"
#include "server/history.h"
#include "server/message.h"

namespace quippet::server {

std::variant<std::string, MotdError> MotdText(std::string_view fileText) {
    std::string text;
    for (std::size_t start = 0; start < fileText.size();) {
        const auto end = std::min(fileText.find('\n', start), fileText.size());
        std::string_view line = fileText.substr(start, end - start);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        // The line end goes before each line but the first, so "Hi\n\nBye\n" becomes "Hi", an
        // empty line and "Bye" with nothing after it.
        text.append(start == 0 ? "" : protocol::kLineEnd).append(line);
        start = end + 1;
    }
    // Only empty lines at the end of the file can leave line ends here; "Hi\n\n" is cut back to
    // "Hi".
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
