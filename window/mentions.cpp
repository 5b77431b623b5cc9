// A line that names the user: drawn apart in ChatPane, and a call for the
// user's attention while the client is not in front.
#include "text/utf8.h"
#include "window/client.h"

namespace quippet {

namespace {

// The most characters a tray balloon's text holds.
constexpr std::size_t kBalloonText = 200;

}  // namespace

std::vector<TextSpan> Client::MarkMentions(const Arrival& arrival, std::size_t stampLength) {
    const std::vector<Mention>& mentions = arrival.mentions;
    if (mentions.empty()) {
        return {};
    }
    std::vector<TextSpan> spans;
    spans.reserve(mentions.size());
    for (const Mention& mention : mentions) {
        spans.push_back({stampLength + mention.first, stampLength + mention.end});
    }
    if (options_.flashOnMention) {
        const Mention& first = mentions.front();
        if (inTray_.IsSet()) {
            tray_.ShowTrayBalloon(
                first.sender + " mentioned you",
                FirstCharacters(
                    std::string_view(arrival.block).substr(first.first, first.end - first.first),
                    kBalloonText));
        } else if (!forms_.IsForeground(Control::MainWindow)) {
            forms_.FlashUntilForeground(Control::MainWindow);
        }
    }
    return spans;
}

}  // namespace quippet
