// How the panes follow the main window's size.
#include <algorithm>
#include <cmath>

#include "window/client.h"

namespace quippet {

namespace {

// Where the rules put the split in a client area ch high: ChatPane's height,
// InputPane's top and its bottom, above StatusBar.
constexpr int kChatPaneRoom = 245;
constexpr int kInputPaneRise = 140;
constexpr int kInputPaneBottomGap = 30;
constexpr int kBarAboveInputPane = 6;
// The bar's range ends this far above the client area's bottom.
constexpr int kBarRoomBelow = 100;

}  // namespace

void Client::LayoutMainWindow(int cw, int ch) {
    // Shrinking stops at an outer size of 420 x 420 (whose client area is
    // smaller than 419: the window is then moved only when its size changes).
    Rect main = widgets_.WindowRect(Control::MainWindow);
    const Rect before = main;
    if (cw < 419) {
        main.width = 420;
    }
    if (ch < 419) {
        main.height = 420;
    }
    if (main != before) {
        widgets_.Move(Control::MainWindow, main);
        main = widgets_.WindowRect(Control::MainWindow);
        // The panes follow the size the window ended at, not the refused one.
        widgets_.ClientSize(Control::MainWindow, cw, ch);
    }
    Rect chat = widgets_.WindowRect(Control::ChatPane);
    Rect input = widgets_.WindowRect(Control::InputPane);
    Rect bar = widgets_.WindowRect(Control::SplitterBar);
    chat.width = cw - 20;
    input.width = cw - 20;
    bar.width = input.width - 4;
    PlaceSplit(ch, chat, input, bar);
    widgets_.Move(Control::ChatPane, chat);
    widgets_.Move(Control::InputPane, input);

    Rect users = widgets_.WindowRect(Control::UsersPane);
    users.width = static_cast<int>(std::nearbyint(main.width / 2.0)) - 80;
    widgets_.Move(Control::UsersPane, users);

    widgets_.Move(Control::SplitterBar, bar);

    RecordGeometry();
}

// From ChatPane's top down to where the layout keeps the lower limit, already
// before the first size event: InputPane never goes under StatusBar.
SplitterSpec Client::MainSplitterSpec() {
    int cw = 0;
    int ch = 0;
    widgets_.ClientSize(Control::MainWindow, cw, ch);
    SplitterSpec spec;
    spec.minY = widgets_.WindowRect(Control::ChatPane).top;
    spec.maxX = cw - 10;
    spec.maxY = ch - kBarRoomBelow;
    spec.first[0] = Control::ChatPane;
    spec.second[0] = Control::InputPane;
    return spec;
}

int Client::SplitOffsetNow(int ch) {
    return widgets_.WindowRect(Control::InputPane).top - (ch - kInputPaneRise);
}

void Client::PlaceSplit(int ch, Rect& chat, Rect& input, Rect& bar) {
    const int ruledBarTop = ch - kInputPaneRise - kBarAboveInputPane;
    const auto spec = splitterSpecs.find(Control::SplitterBar);
    if (spec != splitterSpecs.end()) {
        spec->second.maxY = ch - kBarRoomBelow;
        const SplitRange range = RangeOf(spec->second, spec->second.maxY);
        splitOffset_ =
            std::clamp(ruledBarTop + splitOffset_, range.lowest, range.highest) - ruledBarTop;
    }
    chat.height = std::max(0, ch - kChatPaneRoom + splitOffset_);
    input.top = ch - kInputPaneRise + splitOffset_;
    input.height = std::max(0, ch - kInputPaneBottomGap - input.top);
    bar.top = input.top - kBarAboveInputPane;
}

// ChatPane keeps the height the settings gave it until the next size event.
void Client::RestoreSplit() {
    int cw = 0;
    int ch = 0;
    widgets_.ClientSize(Control::MainWindow, cw, ch);
    splitOffset_ = SplitOffsetNow(ch);
    Rect chat = widgets_.WindowRect(Control::ChatPane);
    Rect input = widgets_.WindowRect(Control::InputPane);
    Rect bar = widgets_.WindowRect(Control::SplitterBar);
    PlaceSplit(ch, chat, input, bar);
    widgets_.Move(Control::InputPane, input);
    widgets_.Move(Control::SplitterBar, bar);
}

void Client::RecordGeometry() {
    geometry.mainWindow = widgets_.WindowRect(Control::MainWindow);
    const Rect chat = widgets_.WindowRect(Control::ChatPane);
    geometry.chatPaneHeight = chat.height;
    geometry.chatPaneWidth = chat.width;
    const Rect input = widgets_.WindowRect(Control::InputPane);
    geometry.inputPaneTop = input.top;
    geometry.inputPaneWidth = input.width;
}

}  // namespace quippet
