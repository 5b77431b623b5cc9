// F6 and Shift+F6: the focus goes round the controls a user types or reads
// in, top to bottom and left to right as they stand.
#include <algorithm>
#include <array>

#include "window/client.h"

namespace quippet {

namespace {

constexpr std::array kFocusOrder{Control::IpBox,    Control::IdBox,    Control::UsersPane,
                                 Control::PortBox,  Control::FqdnBox,  Control::AwayBox,
                                 Control::ChatPane, Control::InputPane};

}  // namespace

void Client::FocusNextControl() { MoveFocus(1); }

void Client::FocusPreviousControl() { MoveFocus(-1); }

// From a control outside the round, forward starts at its first and back at
// its last; a disabled control is passed over.
void Client::MoveFocus(int step) {
    const int count = static_cast<int>(kFocusOrder.size());
    const std::optional<Control> focused = controls_.FocusedControl();
    const auto at = std::find(kFocusOrder.begin(), kFocusOrder.end(), focused);
    int index = at != kFocusOrder.end() ? static_cast<int>(at - kFocusOrder.begin())
                : step > 0              ? -1
                                        : count;
    for (int tried = 0; tried < count; ++tried) {
        index = (index + step + count) % count;
        if (controls_.IsEnabled(kFocusOrder[index])) {
            controls_.Focus(kFocusOrder[index]);
            return;
        }
    }
}

}  // namespace quippet
