// The client's one state record, alive for the whole run.
#pragma once

#include <cstdint>
#include <string>

#include "platform/font_spec.h"
#include "window/controls.h"
#include "window/flag.h"

namespace quippet {

struct ChatState {
    // The chat.
    Flag pollingSuspended = 0;
    std::string heldText;
    std::string lastLine;
    std::int32_t awayIndex = 0;
    Flag awayWindowShown = 0;
    std::string statusBase;
    std::string statusClock;  // the clock text this client last put in StatusBar

    // Display preferences.
    Flag timeStamps = 0;
    Flag autoRecord = 0;
    Flag sound = 0;
    Flag popUp = 0;
    Flag usersAltFont = 0;
    Flag onTop = 0;
    Colour textColour = kPaneText;
    FontSpec chatFont;
    FontSpec altFont;
};

}  // namespace quippet
