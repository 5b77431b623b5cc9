// How the panes follow the main window's size.
#include "window/layout.h"

#include <algorithm>
#include <cmath>

#include "window/client.h"

namespace quippet {

Rect KeepMinimumSize(Rect mainWindow, int clientWidth, int clientHeight) {
    // The outer size 420 x 420 has a client area smaller than 419: a window
    // kept at it is moved again only when its size changes.
    if (clientWidth < 419) {
        mainWindow.width = 420;
    }
    if (clientHeight < 419) {
        mainWindow.height = 420;
    }
    return mainWindow;
}

FollowingPanes FollowSize(FollowingPanes panes, int mainWidth, int clientWidth, int clientHeight,
                          int split) {
    constexpr int kInputPaneBottomGap = 30;
    panes.chat.height = std::max(0, clientHeight - 245 + split);
    panes.chat.width = clientWidth - 20;
    panes.input.top = RuledInputPaneTop(clientHeight) + split;
    panes.input.height = std::max(0, clientHeight - kInputPaneBottomGap - panes.input.top);
    panes.input.width = clientWidth - 20;
    panes.users.width = static_cast<int>(std::nearbyint(mainWidth / 2.0)) - 80;
    panes.splitter.top = panes.input.top - kBarAboveInputPane;
    panes.splitter.width = panes.input.width - 4;
    return panes;
}

void Client::LayoutMainWindow(int cw, int ch) {
    Rect main = forms_.WindowRect(Control::MainWindow);
    const Rect kept = KeepMinimumSize(main, cw, ch);
    if (kept != main) {
        forms_.Move(Control::MainWindow, kept);
        main = forms_.WindowRect(Control::MainWindow);
        // The panes follow the size the window ended at, not the refused one.
        forms_.ClientSize(Control::MainWindow, cw, ch);
    }
    const FollowingPanes now{
        forms_.WindowRect(Control::ChatPane), forms_.WindowRect(Control::InputPane),
        forms_.WindowRect(Control::UsersPane), forms_.WindowRect(Control::SplitterBar)};
    KeepSplitInRange(ch);
    const FollowingPanes next = FollowSize(now, main.width, cw, ch, splitOffset_);
    forms_.Move(Control::ChatPane, next.chat);
    forms_.Move(Control::InputPane, next.input);
    forms_.Move(Control::UsersPane, next.users);
    forms_.Move(Control::SplitterBar, next.splitter);

    RecordGeometry();
}

void Client::RecordGeometry() {
    geometry_.mainWindow = forms_.WindowRect(Control::MainWindow);
    const Rect chat = forms_.WindowRect(Control::ChatPane);
    geometry_.chatPaneHeight = chat.height;
    geometry_.chatPaneWidth = chat.width;
    const Rect input = forms_.WindowRect(Control::InputPane);
    geometry_.inputPaneTop = input.top;
    geometry_.inputPaneWidth = input.width;
}

// From ChatPane's top down to where the layout keeps the lower limit, already
// before the first size event: InputPane never goes under StatusBar.
SplitterSpec Client::MainSplitterSpec() {
    int cw = 0;
    int ch = 0;
    forms_.ClientSize(Control::MainWindow, cw, ch);
    SplitterSpec record;
    record.minY = forms_.WindowRect(Control::ChatPane).top;
    record.maxX = cw - 10;
    record.maxY = ch - kBarRoomBelow;
    record.first[0] = Control::ChatPane;
    record.second[0] = Control::InputPane;
    return record;
}

int Client::SplitOffsetNow(int ch) {
    return forms_.WindowRect(Control::InputPane).top - RuledInputPaneTop(ch);
}

void Client::KeepSplitInRange(int ch) {
    const auto record = splitterSpecs_.find(Control::SplitterBar);
    if (record == splitterSpecs_.end()) {
        return;
    }
    record->second.maxY = ch - kBarRoomBelow;
    const SplitRange range = RangeOf(record->second, record->second.maxY);
    const int ruledBarTop = RuledInputPaneTop(ch) - kBarAboveInputPane;
    splitOffset_ =
        std::clamp(ruledBarTop + splitOffset_, range.lowest, range.highest) - ruledBarTop;
}

// InputPane and the bar follow the split the settings left; ChatPane keeps the
// height they gave it, and the widths stay, until the next size event.
void Client::RestoreSplit() {
    int cw = 0;
    int ch = 0;
    forms_.ClientSize(Control::MainWindow, cw, ch);
    splitOffset_ = SplitOffsetNow(ch);
    KeepSplitInRange(ch);
    const Rect main = forms_.WindowRect(Control::MainWindow);
    const FollowingPanes next =
        FollowSize({forms_.WindowRect(Control::ChatPane), forms_.WindowRect(Control::InputPane),
                    forms_.WindowRect(Control::UsersPane), forms_.WindowRect(Control::SplitterBar)},
                   main.width, cw, ch, splitOffset_);
    Rect input = forms_.WindowRect(Control::InputPane);
    input.top = next.input.top;
    input.height = next.input.height;
    forms_.Move(Control::InputPane, input);
    Rect bar = forms_.WindowRect(Control::SplitterBar);
    bar.top = next.splitter.top;
    forms_.Move(Control::SplitterBar, bar);
}

}  // namespace quippet
