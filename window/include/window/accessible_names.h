// The names a screen reader speaks for the controls whose captions say too
// little or nothing: the short buttons by their hints, the boxes and panes
// by their roles. The captions themselves stay as they are; the front end
// gives these names to the system's accessibility interface.
#pragma once

#include <algorithm>
#include <array>
#include <string_view>

#include "window/controls.h"

namespace quippet {

struct AccessibleName {
    Control control;
    std::string_view name;
};

inline constexpr std::array kAccessibleNames{
    AccessibleName{Control::ChatPane, "Conversation"},
    AccessibleName{Control::InputPane, "Your message"},
    AccessibleName{Control::UsersPane, "Users on the server"},
    AccessibleName{Control::SplitterBar, "Splitter between the conversation and your message"},
    AccessibleName{Control::IpBox, "Server address"},
    AccessibleName{Control::PortBox, "Port"},
    AccessibleName{Control::IdBox, "Your ID"},
    AccessibleName{Control::FqdnBox, "Host name"},
    AccessibleName{Control::AwayBox, "Away text"},
    AccessibleName{Control::AwayFlashButton, SpecOf(Control::AwayFlashButton).hint},
    AccessibleName{Control::SearchButton, SpecOf(Control::SearchButton).hint},
    AccessibleName{Control::CommandsButton, SpecOf(Control::CommandsButton).hint},
    AccessibleName{Control::AwayCycleButton, SpecOf(Control::AwayCycleButton).hint},
    AccessibleName{Control::AwaySendButton, SpecOf(Control::AwaySendButton).hint},
    AccessibleName{Control::AwayListCheck, SpecOf(Control::AwayListCheck).hint},
    AccessibleName{Control::DumpLogButton, SpecOf(Control::DumpLogButton).hint},
    AccessibleName{Control::AwayPopupButton, SpecOf(Control::AwayPopupButton).hint},
    AccessibleName{Control::AwayHistoryText, "Away message history"},
    AccessibleName{Control::HotKeysText, "Hot keys"},
};

// The control's name from the table; empty when its caption or title
// serves.
constexpr std::string_view AccessibleNameOf(Control c) {
    const auto found =
        std::find_if(kAccessibleNames.begin(), kAccessibleNames.end(),
                     [c](const AccessibleName& entry) { return entry.control == c; });
    return found != kAccessibleNames.end() ? found->name : std::string_view{};
}

}  // namespace quippet
