// "upgrade_qp.cfg" as a user could leave it: either a fault named by a line of the
// file, or settings the check can use as they are.
#include <algorithm>
#include <variant>

#include "fuzz_check.h"
#include "upgrade/upgrade_settings.h"

using namespace quippet;
using quippet::fuzz::Expect;

namespace {

// Exactly 64 characters, each 0-9 or a-f; one upper-case 'A' is enough to fail.
bool IsPin(const std::string& pin) {
    return pin.size() == 64 && std::all_of(pin.begin(), pin.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    const auto parsed = ParseUpgradeSettings(text, BuiltInUpgradeSettings());
    if (const auto* error = std::get_if<SettingsError>(&parsed)) {
        const auto lines = std::count(text.begin(), text.end(), '\n') + 1;
        Expect(error->line >= 1 && error->line <= lines, "a fault names a line of the file");
        Expect(!error->reason.empty(), "a fault says what is wrong");
        return 0;
    }
    const auto& settings = std::get<UpgradeSettings>(parsed);
    // The cast matters where char is signed: byte 0xC3 would be negative, compare below ' ' and
    // pass for a control character.
    Expect(
        !settings.serverHost.empty() &&
            std::none_of(settings.serverHost.begin(), settings.serverHost.end(),
                         [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7f; }),
        "the host is one name, without blanks or control characters");
    Expect(settings.serverPort >= 1, "the port is a port");
    // The upper bound is 2147483647, the largest value a signed 32-bit integer holds.
    Expect(settings.maxDownloadBytes >= 1 && settings.maxDownloadBytes <= 0x7fffffff,
           "the size cap is a 31-bit count");
    // Both ends are allowed: 10 seconds, and 86400, which is one day.
    Expect(settings.maxDownloadSeconds >= 10 && settings.maxDownloadSeconds <= 86400,
           "the time limit is within its range");
    // std::all_of is true for an empty list, so the emptiness test is what rejects settings
    // without a pin.
    Expect(!settings.signerPins.empty() &&
               std::all_of(settings.signerPins.begin(), settings.signerPins.end(), IsPin),
           "every pin is 64 lower-case hex digits");
    return 0;
}
