/*
 * Drops nested drains instead of queueing them.
 */
#include "common/pump_messages.h"

namespace quippet {

void PumpMessages(const std::function<void()>& drain) {
    static bool draining = false;
    if (draining) {
        return;
    }
    draining = true;
    // Clears the flag even if drain throws.
    struct Reset {
        ~Reset() { draining = false; }
    } reset;
    drain();
}

}  // namespace quippet
