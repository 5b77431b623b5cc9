/*
 * Looks a pin up by exact text among the server's pins; an empty list gives Unknown rather than
 * NotPinned.
 */
#include "connection/server_key.h"

#include <algorithm>

namespace quippet {

KeyCheck CheckServerKey(std::string_view pin, std::span<const std::string> serverPins) {
    if (serverPins.empty()) {
        return KeyCheck::Unknown;
    }
    return std::ranges::find(serverPins, pin) != serverPins.end() ? KeyCheck::Pinned
                                                                  : KeyCheck::NotPinned;
}

}  // namespace quippet
