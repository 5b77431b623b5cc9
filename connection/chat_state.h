// The client's one state record, alive for the whole run.
#pragma once

#include <cstdint>
#include <string>

#include "common/socket_api.h"
#include "records/font_spec.h"
#include "records/text_bound.h"
#include "window/controls.h"

namespace quippet {

// Flags are 32-bit integers that count as set only when they hold exactly 1.
inline bool IsSet(std::int32_t flag) { return flag == 1; }

struct ChatState {
    // Connection.
    SocketHandle socket = 0;
    std::int32_t connectTries = 0;
    std::string serverAddress;
    std::string serverPort;
    std::int32_t lastSendResult = 0;
    std::int32_t pollDelayMs = 100;
    std::int32_t pollingSuspended = 0;
    std::string heldText;
    // The most characters ChatPane, the away history and heldText each keep.
    std::size_t textBound = kDefaultTextBound;
    std::string lastLine;
    std::int32_t awayIndex = 0;
    std::int32_t awayWindowShown = 0;
    std::string statusBase;
    std::string statusClock;  // the clock text this client last put in StatusBar

    // Display preferences.
    std::int32_t timeStamps = 0;
    std::int32_t autoRecord = 0;
    std::int32_t sound = 0;
    std::int32_t popUp = 0;
    std::int32_t usersAltFont = 0;
    std::int32_t onTop = 0;
    // The failure to record has been told since the last record that worked.
    bool recordFailureShown = false;
    Colour textColour = kPaneText;
    FontSpec chatFont;
    FontSpec altFont;
};

}  // namespace quippet
