// Away messages and the away history window.
#include <array>

#include "window/client.h"

namespace quippet {

namespace {

constexpr std::array<std::string_view, 5> kAwayTexts{"Back", "BRB ", "AFK ", "BBL ", "Away"};

}  // namespace

// From 0, five calls step awayIndex through 1 to 5, each showing a fixed, read-only text. The
// sixth returns it to 0 and unlocks the box, which still holds "Away" for editing.
void Client::CycleAwayMessage() {
    ++state.awayIndex;
    if (state.awayIndex >= 1 && state.awayIndex <= 5) {
        fe_.SetText(Control::AwayBox, kAwayTexts[state.awayIndex - 1]);
        fe_.SetReadOnly(Control::AwayBox, true);
    } else {
        state.awayIndex = 0;
        fe_.SetReadOnly(Control::AwayBox, false);
    }
    fe_.Focus(Control::InputPane);
    PumpMessages();
}

// The poll timer is stopped for the first wait and the send, then armed again whether or not the
// line went out.
void Client::SendAwayMessage() {
    StopTimer(fe_, pollTimer);
    fe_.Wait(200);
    const std::string line = fe_.TimeText() + " <" + fe_.Text(Control::IdBox) + "> <<" +
                             fe_.Text(Control::AwayBox) + ">>";
    // A test result of 0 skips the send and takes the same path as a failed one.
    state.lastSendResult = WritableTest(state.socket, 0) != 0 ? fe_.Send(state.socket, line) : 0;
    if (state.lastSendResult <= 0) {
        fe_.SetText(Control::StatusBar, "Server not Connected");
        PumpMessages();
    }
    ArmTimer(fe_, pollTimer);
    fe_.Wait(200);
    fe_.Focus(Control::InputPane);
}

void Client::AwayFlashClick() {
    ToggleAwayWindow();
    // This replaces whatever was typed in InputPane, and must come before SendClick.
    fe_.SetText(Control::InputPane, "/away");
    PumpMessages();
    SendClick();
}

void Client::ToggleAwayWindow() {
    if (state.awayWindowShown == 0) {
        state.awayWindowShown = 1;
        fe_.Show(Control::AwayWindow, ShowMode::Normal);
    } else {
        state.awayWindowShown = 0;
        fe_.Show(Control::AwayWindow, ShowMode::Hide);
    }
}

void Client::HideAwayWindow() {
    fe_.Show(Control::AwayWindow, ShowMode::Hide);
    // Without this reset the next ToggleAwayWindow would hide the window again instead of showing
    // it.
    state.awayWindowShown = 0;
}

void Client::ClearAwayHistory() { fe_.SetText(Control::AwayHistoryText, ""); }

void Client::HideHotKeysWindow() { fe_.Show(Control::HotKeysWindow, ShowMode::Hide); }

}  // namespace quippet
