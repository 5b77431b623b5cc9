/*
 * Builds each line by joining its parts, taking the markers from phrases.h so that writer and
 * reader share one spelling. Nothing is checked, escaped or cut here.
 */
#include "protocol/lines.h"

#include "protocol/phrases.h"

namespace quippet::protocol {

std::string ChatLineText(std::string_view id, std::string_view text) {
    std::string line;
    // The 3 covers "<" and "> ".
    line.reserve(id.size() + text.size() + 3);
    return line.append("<").append(id).append("> ").append(text);
}

std::string AwayLineText(std::string_view time, std::string_view id, std::string_view away) {
    std::string line(time);
    return line.append(" <").append(id).append(kAwayEntryStart).append(away).append(kAwayEntryEnd);
}

// The phrase brings its own ">": "Ann" gives "<Ann> just Logged In!".
std::string JoinedText(std::string_view id) {
    return std::string("<").append(id).append(kJoinedPhrase);
}

std::string LeftText(std::string_view id) {
    return std::string("[").append(id).append(kLeftPhrase);
}

std::string AwayRelayText(std::string_view id, std::string_view awayLine) {
    std::string line;
    line.reserve(id.size() + awayLine.size() + 3);
    return line.append("[").append(id).append("] ").append(awayLine);
}

}  // namespace quippet::protocol
