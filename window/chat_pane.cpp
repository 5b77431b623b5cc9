// The one way the client writes its own lines into ChatPane, a long one in
// pieces, and where the focus goes after it.
#include <algorithm>
#include <array>

#include "records/text_bound.h"
#include "text/pane_units.h"
#include "window/client.h"

namespace quippet {

namespace {

// The controls of MainWindow where a user types or selects: a line arriving
// leaves the focus with them.
constexpr std::array kTypedIn{Control::ChatPane, Control::UsersPane, Control::AwayBox,
                              Control::IpBox,    Control::PortBox,   Control::IdBox,
                              Control::FqdnBox};

}  // namespace

void Client::AppendChatLine(std::string_view line) { AppendChatLine(line, {}); }

void Client::AppendChatLine(std::string_view line, const std::vector<ColouredTextSpan>& marked) {
    // A long line goes in in pieces; the marks move with their text.
    const std::vector<std::size_t> breaks = PieceBreaks(line, kLongestPaneLine);
    const auto moved = [&breaks](std::size_t at, bool isEnd) {
        const auto before = isEnd ? std::lower_bound(breaks.begin(), breaks.end(), at)
                                  : std::upper_bound(breaks.begin(), breaks.end(), at);
        return at + 2 * static_cast<std::size_t>(before - breaks.begin());
    };
    const std::string text = InPieces(line, kLongestPaneLine) + "\r\n";
    std::vector<ColouredSpan> spans;
    spans.reserve(marked.size());
    for (const auto& [span, colour] : marked) {
        spans.push_back({PaneOffset(text, moved(span.first, false)),
                         PaneOffset(text, moved(span.end, true)), colour});
    }
    // The log Ctrl+J put in is taken out by Undo (or a cut): the bound is
    // the pane's own again. Until then the conversation stays whole beside
    // the log, until it outgrows the bound itself.
    if (logShare_ > 0 && panes_.TextLength(Control::ChatPane) < lengthWithLogShare_) {
        logShare_ = 0;
    }
    const std::size_t dropped =
        panes_.AppendText(Control::ChatPane, text, spans, options_.chatPaneLimit + logShare_);
    if (logShare_ > 0) {
        logShare_ = dropped > 0 ? 0 : logShare_;
        lengthWithLogShare_ = panes_.TextLength(Control::ChatPane);
    }
    FocusInputPaneIfFree();
}

// Only while the user works in the client: another program keeps the
// keyboard, and a control of the client the user types or selects in keeps
// the focus.
void Client::FocusInputPaneIfFree() {
    if (!forms_.IsForeground(Control::MainWindow)) {
        return;
    }
    const std::optional<Control> focused = controls_.FocusedControl();
    if (focused == Control::InputPane ||
        (focused && std::find(kTypedIn.begin(), kTypedIn.end(), *focused) != kTypedIn.end())) {
        return;
    }
    controls_.Focus(Control::InputPane);
}

}  // namespace quippet
