// Away messages and the away history window.
#include <array>

#include "window/client.h"

namespace quippet {

namespace {

// Entry n is shown at awayIndex n + 1, since index 0 stands for the user's own text.
constexpr std::array<std::string_view, 5> kAwayTexts{"Back", "BRB ", "AFK ", "BBL ", "Away"};

}  // namespace

void Client::CycleAwayMessage() {
    ++state_.awayIndex;
    if (state_.awayIndex >= 1 && state_.awayIndex <= 5) {
        controls_.SetText(Control::AwayBox, kAwayTexts[state_.awayIndex - 1]);
        controls_.SetReadOnly(Control::AwayBox, true);
    } else {
        state_.awayIndex = 0;
        controls_.SetReadOnly(Control::AwayBox, false);
    }
    controls_.Focus(Control::InputPane);
}

void Client::SendAwayMessage() {
    if (!session_.SendAwayLine(controls_.Text(Control::AwayBox))) {
        controls_.SetText(Control::StatusBar, "Server not Connected");
    }
    controls_.Focus(Control::InputPane);
}

void Client::AwayFlashClick() {
    if (SendIsHeld()) {
        return;
    }
    ToggleAwayWindow();
    controls_.SetText(Control::InputPane, "/away");
    SendLine(LineFrom::Client);
}

void Client::ToggleAwayWindow() {
    if (!state_.awayWindowShown.IsOn()) {
        state_.awayWindowShown = 1;
        forms_.Show(Control::AwayWindow, ShowMode::Normal);
    } else {
        state_.awayWindowShown = 0;
        forms_.Show(Control::AwayWindow, ShowMode::Hide);
    }
}

void Client::HideAwayWindow() {
    forms_.Show(Control::AwayWindow, ShowMode::Hide);
    state_.awayWindowShown = 0;
}

void Client::ClearAwayHistory() { controls_.SetText(Control::AwayHistoryText, ""); }

void Client::HideHotKeysWindow() { forms_.Show(Control::HotKeysWindow, ShowMode::Hide); }

}  // namespace quippet
