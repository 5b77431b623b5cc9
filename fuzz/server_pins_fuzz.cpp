// "quippet_pins.txt" as a user could leave it: whatever the file holds, every pin read
// is one, every line is read or named, and what is read, once written, reads back the
// same.
#include <algorithm>
#include <string>

#include "fuzz_check.h"
#include "protocol/key_pin.h"
#include "records/server_pins.h"

using namespace quippet;
using quippet::fuzz::Expect;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view file = fuzz::AsText(data, size);
    const RememberedPins read = ParseRememberedPins(file);
    const auto lines = static_cast<int>(std::ranges::count(file, '\n')) + 1;
    std::string written;
    for (const RememberedPin& pin : read.pins) {
        Expect(protocol::IsKeyPin(pin.pin), "every pin read is a pin");
        Expect(pin.line >= 1 && pin.line <= lines, "every pin read is on a line of the file");
        written += RememberedPinLine(pin.server, pin.pin);
    }
    for (const SettingsError& error : read.errors) {
        Expect(error.line >= 1 && error.line <= lines, "every line named is a line of the file");
    }
    const RememberedPins again = ParseRememberedPins(written);
    Expect(again.errors.empty() && again.pins.size() == read.pins.size(),
           "what was read is read whole once written");
    for (std::size_t i = 0; i < again.pins.size(); ++i) {
        Expect(again.pins[i].server == read.pins[i].server && again.pins[i].pin == read.pins[i].pin,
               "what was read reads back the same once written");
    }
    return 0;
}
