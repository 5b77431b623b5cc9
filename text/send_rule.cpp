#include "text/send_rule.h"

#include <utility>

#include "protocol/lines.h"

namespace quippet {

std::string SendRule::Bytes(std::string_view text) const {
    if (!allUtf8) {
        if (std::optional<std::string> inCodePage = codePage.FromUtf8(text)) {
            return std::move(*inCodePage);
        }
    }
    return std::string(text);
}

std::string SendRule::ChatLine(std::string_view idBytes, std::string_view text) const {
    return protocol::ChatLineText(idBytes, Bytes(text));
}

std::string SendRule::AwayLine(std::string_view time, std::string_view idBytes,
                               std::string_view away) const {
    std::optional<std::string> timeBytes = allUtf8 ? std::nullopt : codePage.FromUtf8(time);
    std::optional<std::string> awayBytes = allUtf8 ? std::nullopt : codePage.FromUtf8(away);
    if (timeBytes && awayBytes) {
        return protocol::AwayLineText(*timeBytes, idBytes, *awayBytes);
    }
    return protocol::AwayLineText(time, idBytes, away);
}

std::optional<std::string> IdBytes(const CodePage& codePage, std::string_view id) {
    return codePage.FromUtf8(id);
}

}  // namespace quippet
