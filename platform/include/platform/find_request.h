// What the user asks the Find dialog to find in the conversation.
#pragma once

#include <string>

namespace quippet {

struct FindRequest {
    std::string text;
    bool down = true;  // towards the end
    bool matchCase = false;
    friend bool operator==(const FindRequest&, const FindRequest&) = default;
};

}  // namespace quippet
