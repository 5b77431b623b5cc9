// What the window does with each received block, and the status clock.
#include "records/text_bound.h"
#include "window/client.h"

namespace quippet {

namespace {

bool Contains(std::string_view text, std::string_view phrase) {
    return text.find(phrase) != std::string_view::npos;
}

// The poll keeps controls in a state they mostly have already: a control is
// written only when its state changes, as each write costs a window call.
void SetEnabled(Widgets& widgets, Control c, bool enabled) {
    if (widgets.IsEnabled(c) != enabled) {
        widgets.Enable(c, enabled);
    }
}

}  // namespace

void Client::SetChatControls(const ChatControlsRow& row) {
    for (std::size_t i = 0; i < kChatControls.size(); ++i) {
        const bool enabled = row[i] == Enabling::On;
        if (row[i] == Enabling::Keep) {
            continue;
        }
        if (kChatControls[i] == Control::SendButton) {
            EnableSendButton(enabled);
        } else {
            SetEnabled(widgets_, kChatControls[i], enabled);
        }
    }
}

void Client::EnableConnectionSettings(bool enabled) {
    for (Control c : {Control::UpgradeButton, Control::PortBox, Control::IdBox, Control::IpBox,
                      Control::FqdnBox}) {
        SetEnabled(widgets_, c, enabled);
    }
}

void Client::OnBlockArrived(const Arrival& arrival) {
    const std::string stamp = state_.timeStamps.IsSet() ? scheduler_.TimeText() + ": " : "";
    const std::vector<TextSpan> mentions = MarkMentions(arrival, stamp.size());
    if (state_.pollingSuspended.IsSet()) {
        state_.heldText += stamp + arrival.block + "\r\n";
        KeepNewestLines(state_.heldText, options_.chatPaneLimit);
    } else {
        AppendChatLine(stamp + arrival.block, mentions);
    }

    if (arrival.usersList) {
        widgets_.SetText(Control::UsersPane, "");
        widgets_.SetFont(Control::UsersPane,
                         state_.usersAltFont.IsSet() ? state_.altFont : state_.chatFont);
        const Colour background = widgets_.Background(Control::ChatPane);
        widgets_.SetBackground(Control::UsersPane, background);
        widgets_.ColourAll(Control::UsersPane, state_.textColour);
        widgets_.InsertAtSelection(Control::UsersPane, *arrival.usersList);
    }
    if (arrival.away) {
        widgets_.ColourAll(Control::AwayHistoryText, state_.textColour);
        widgets_.CaretToEnd(Control::AwayHistoryText);
        widgets_.InsertAtSelection(Control::AwayHistoryText, arrival.away->text + "\r\n");
        widgets_.DropOldestLines(Control::AwayHistoryText, options_.chatPaneLimit);
        if (widgets_.IsChecked(Control::AwayListCheck)) {
            widgets_.Show(Control::AwayWindow, ShowMode::Normal);
        }
        widgets_.SetText(Control::StatusBar, arrival.away->status);
    }

    if (state_.popUp.IsSet()) {
        PopUpMainWindow();
    }
    if (state_.sound.IsSet()) {
        shell_.PlayWave("echo.wav");
    }
}

// While the link is open, StatusBar shows the clock before the latest text
// that holds no colon, once a second.
void Client::ShowClock() {
    if (!session_.IsOpen()) {
        StopTimer(scheduler_, clock_);
        return;
    }
    // A time format without a colon must not make the clock its own base,
    // which would grow it by one clock text per tick.
    const std::string status = widgets_.Text(Control::StatusBar);
    if (!Contains(status, ":") && status != state_.statusClock) {
        state_.statusBase = status;
    }
    state_.statusClock = scheduler_.TimeText() + "  |  " + state_.statusBase;
    if (state_.statusClock != status) {
        widgets_.SetText(Control::StatusBar, state_.statusClock);
    }
    ArmTimer(scheduler_, clock_);
}

}  // namespace quippet
