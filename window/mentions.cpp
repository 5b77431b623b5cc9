// The user's own lines and a line that names the user: drawn apart in
// ChatPane, and for a mention a call for the user's attention while the
// client is not in front.
#include <algorithm>

#include "text/utf8.h"
#include "window/client.h"

namespace quippet {

namespace {

// The most characters a tray balloon's text holds.
constexpr std::size_t kBalloonText = 200;

}  // namespace

std::vector<ColouredTextSpan> Client::MarkLines(const Arrival& arrival, std::size_t stampLength) {
    std::vector<ColouredTextSpan> spans;
    for (const Mention& own : arrival.ownLines) {
        spans.push_back({{stampLength + own.first, stampLength + own.end}, options_.ownLineColour});
    }
    const std::vector<Mention>& mentions = arrival.mentions;
    if (mentions.empty()) {
        return spans;
    }
    for (const Mention& mention : mentions) {
        spans.push_back(
            {{stampLength + mention.first, stampLength + mention.end}, options_.mentionColour});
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
    // In the order the lines stand.
    std::ranges::sort(spans, {}, [](const ColouredTextSpan& s) { return s.span.first; });
    return spans;
}

}  // namespace quippet
