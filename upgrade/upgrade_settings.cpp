/*
 * Turns the text of the settings file into an UpgradeSettings value, or into a single error with
 * its line number and message. ReadNameValueLines splits the text, then the loop checks each value
 * by the rule of its name; ParseNumber and ParsePin write their result only on success. All
 * changes go into a copy of the defaults, so an error on a later line hands out no half-applied
 * settings.
 */
#include "upgrade/upgrade_settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace quippet {

namespace {

template <typename Number>
bool ParseNumber(std::string_view text, Number min, Number max, Number& out) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing text: "80x" parses as 80 but stops before the x. A number too
    // large for the type, such as 70000 for a 16-bit port, comes back as an error code and is not
    // wrapped around.
    if (error != std::errc() || end != text.data() + text.size() || value < min || value > max) {
        return false;
    }
    out = value;
    return true;
}

// No host name holds one; a NUL would even end the name early.
bool IsBlankOrControl(char c) {
    // Where char is signed, a byte above 0x7f would be negative and pass for a control character
    // without this cast.
    const auto byte = static_cast<unsigned char>(c);
    return byte <= ' ' || byte == 0x7f;
}

// Accepts the digest as openssl prints it too: upper case, with colons.
bool ParsePin(std::string_view text, std::string& pin) {
    std::string digits;
    for (const char c : text) {
        // Colons are dropped wherever they stand, so "AB:CD" adds the four digits "abcd" and only
        // the digit count below decides.
        if (c == ':') {
            continue;
        }
        if (!std::isxdigit(static_cast<unsigned char>(c))) {
            return false;
        }
        digits += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (digits.size() != 64) {
        return false;
    }
    pin = std::move(digits);
    return true;
}

}  // namespace

std::variant<UpgradeSettings, SettingsError> ParseUpgradeSettings(std::string_view text,
                                                                  const UpgradeSettings& defaults) {
    auto lines = ReadNameValueLines(text);
    if (auto* error = std::get_if<SettingsError>(&lines)) {
        return *error;
    }
    UpgradeSettings settings = defaults;
    bool pinsGiven = false;
    for (const auto& [lineNumber, name, value] : std::get<std::vector<NameValueLine>>(lines)) {
        if (name == "UpgradeServerHost") {
            // any_of is false for an empty value, so emptiness needs its own test.
            if (value.empty() || std::ranges::any_of(value, IsBlankOrControl)) {
                return SettingsError{lineNumber, "UpgradeServerHost needs one host name"};
            }
            settings.serverHost = value;
        } else if (name == "UpgradeServerPort") {
            if (!ParseNumber<std::uint16_t>(value, 1, 65535, settings.serverPort)) {
                return SettingsError{lineNumber,
                                     "UpgradeServerPort must be a port from 1 to 65535"};
            }
        } else if (name == "MaxDownloadBytes") {
            // The reply is held in memory whole, and read in 32-bit counts.
            if (!ParseNumber<std::uint64_t>(value, 1, 0x7fffffff, settings.maxDownloadBytes)) {
                return SettingsError{lineNumber,
                                     "MaxDownloadBytes must be a byte count from 1 to 2147483647"};
            }
        } else if (name == "MaxDownloadSeconds") {
            // At least the ten seconds that every download lasts.
            if (!ParseNumber<std::uint32_t>(value, 10, 86400, settings.maxDownloadSeconds)) {
                return SettingsError{lineNumber,
                                     "MaxDownloadSeconds must be a number of seconds from 10 to "
                                     "86400"};
            }
        } else if (name == "DownloadIdleSeconds") {
            if (!ParseNumber<std::uint32_t>(value, 1, 86400, settings.downloadIdleSeconds)) {
                return SettingsError{lineNumber,
                                     "DownloadIdleSeconds must be a number of seconds from 1 to "
                                     "86400"};
            }
        } else if (name == "SignerPin") {
            std::string pin;
            if (!ParsePin(value, pin)) {
                return SettingsError{lineNumber,
                                     "SignerPin must be a SHA-256 digest of 64 hex digits"};
            }
            // Only the first SignerPin line clears the default pins; without the flag each further
            // line would wipe out the one before it. Two such lines leave exactly those two pins.
            // For the other settings a repeated line simply overwrites the earlier value.
            if (!pinsGiven) {
                settings.signerPins.clear();
                pinsGiven = true;
            }
            settings.signerPins.push_back(std::move(pin));
        } else {
            // An unknown name fails the whole text, so a misspelt setting is reported instead of
            // silently leaving its default in force.
            return SettingsError{lineNumber, "unknown setting " + std::string(name)};
        }
    }
    return settings;
}

}  // namespace quippet
