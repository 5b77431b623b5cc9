// What the window does with each received block, and the status clock.
#include <utility>

#include "records/text_bound.h"
#include "window/client.h"

namespace quippet {

namespace {

bool Contains(std::string_view text, std::string_view phrase) {
    return text.find(phrase) != std::string_view::npos;
}

// The poll keeps controls in a state they mostly have already: a control is
// written only when its state changes, as each write costs a window call.
void SetEnabled(Controls& controls, Control c, bool enabled) {
    if (controls.IsEnabled(c) != enabled) {
        controls.Enable(c, enabled);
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
            SetEnabled(controls_, kChatControls[i], enabled);
        }
    }
}

void Client::EnableConnectionSettings(bool enabled) {
    for (Control c : {Control::UpgradeButton, Control::PortBox, Control::IdBox, Control::IpBox,
                      Control::FqdnBox}) {
        SetEnabled(controls_, c, enabled);
    }
}

void Client::OnBlockArrived(const Arrival& arrival) {
    const std::string stamp = state_.timeStamps.IsSet() ? scheduler_.TimeText() + ": " : "";
    const std::vector<ColouredTextSpan> marked = MarkLines(arrival, stamp.size());
    if (state_.pollingSuspended.IsSet()) {
        state_.heldText += stamp + arrival.block + "\r\n";
        KeepNewestLines(state_.heldText, options_.chatPaneLimit);
    } else {
        AppendChatLine(stamp + arrival.block, marked);
    }

    if (arrival.usersList) {
        // The list, a full block at a busy server, is shown in UsersPane by a
        // task of its own: the window answers between the block in ChatPane
        // and the list. A newer list that comes meanwhile takes its place.
        if (!usersListDue_) {
            scheduler_.Post([this] { ShowUsersList(); });
        }
        usersListDue_ = *arrival.usersList;
    }
    if (arrival.away) {
        panes_.ColourAll(Control::AwayHistoryText, state_.textColour);
        panes_.CaretToEnd(Control::AwayHistoryText);
        panes_.InsertAtSelection(Control::AwayHistoryText, arrival.away->text + "\r\n");
        panes_.DropOldestLines(Control::AwayHistoryText, options_.chatPaneLimit);
        if (controls_.IsChecked(Control::AwayListCheck)) {
            // It tells of the entry; the keyboard stays where the user types.
            forms_.Show(Control::AwayWindow, ShowMode::NormalInactive);
        }
        // The entry's time holds colons: it is the clock's base itself, not a
        // text the clock replaces.
        controls_.SetText(Control::StatusBar, arrival.away->status);
        state_.statusBase = arrival.away->status;
    }

    if (state_.popUp.IsSet()) {
        PopUpMainWindow();
    }
    if (state_.sound.IsSet()) {
        shell_.PlayWave("echo.wav");
    }
}

void Client::ShowUsersList() {
    if (!usersListDue_) {
        return;  // the pane was emptied since
    }
    const std::string list = *std::exchange(usersListDue_, std::nullopt);
    // Each step would lay the pane out and draw it again.
    panes_.HoldDrawing(Control::UsersPane);
    controls_.SetText(Control::UsersPane, "");
    SetFont(Control::UsersPane, state_.usersAltFont.IsSet() ? state_.altFont : state_.chatFont);
    const Colour background = controls_.Background(Control::ChatPane);
    controls_.SetBackground(Control::UsersPane, background);
    panes_.ColourAll(Control::UsersPane, state_.textColour);
    panes_.InsertAtSelection(Control::UsersPane, list);
    panes_.DrawOnce(Control::UsersPane);
}

void Client::EmptyUsersPane() {
    usersListDue_.reset();
    controls_.SetText(Control::UsersPane, "");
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
    const std::string status = controls_.Text(Control::StatusBar);
    if (!Contains(status, ":") && status != state_.statusClock) {
        state_.statusBase = status;
    }
    state_.statusClock = scheduler_.TimeText() + "  |  " + state_.statusBase;
    if (state_.statusClock != status) {
        controls_.SetText(Control::StatusBar, state_.statusClock);
    }
    ArmTimer(scheduler_, clock_);
}

}  // namespace quippet
