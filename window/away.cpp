// Away messages and the away history window.
#include <array>

#include "window/client.h"

namespace quippet {

namespace {

constexpr std::array<std::string_view, 5> kAwayTexts{"Back", "BRB ", "AFK ", "BBL ", "Away"};

}  // namespace

void Client::CycleAwayMessage() {
    ++state_.awayIndex;
    if (state_.awayIndex >= 1 && state_.awayIndex <= 5) {
        widgets_.SetText(Control::AwayBox, kAwayTexts[state_.awayIndex - 1]);
        widgets_.SetReadOnly(Control::AwayBox, true);
    } else {
        state_.awayIndex = 0;
        widgets_.SetReadOnly(Control::AwayBox, false);
    }
    widgets_.Focus(Control::InputPane);
}

void Client::SendAwayMessage() {
    if (!session_.SendAwayLine(widgets_.Text(Control::AwayBox))) {
        widgets_.SetText(Control::StatusBar, "Server not Connected");
    }
    widgets_.Focus(Control::InputPane);
}

void Client::AwayFlashClick() {
    if (SendIsHeld()) {
        return;
    }
    ToggleAwayWindow();
    widgets_.SetText(Control::InputPane, "/away");
    SendClick();
}

void Client::ToggleAwayWindow() {
    if (!state_.awayWindowShown.IsOn()) {
        state_.awayWindowShown = 1;
        widgets_.Show(Control::AwayWindow, ShowMode::Normal);
    } else {
        state_.awayWindowShown = 0;
        widgets_.Show(Control::AwayWindow, ShowMode::Hide);
    }
}

void Client::HideAwayWindow() {
    widgets_.Show(Control::AwayWindow, ShowMode::Hide);
    state_.awayWindowShown = 0;
}

void Client::ClearAwayHistory() { widgets_.SetText(Control::AwayHistoryText, ""); }

void Client::HideHotKeysWindow() { widgets_.Show(Control::HotKeysWindow, ShowMode::Hide); }

}  // namespace quippet
