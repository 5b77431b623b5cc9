// The utility's settings file "upgrade_qp.cfg" beside the programs: which
// server to ask, how large a download may be, how long it may take and how
// long the server may fall silent, and whose signature counts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/name_value_lines.h"

namespace quippet {

inline constexpr std::string_view kUpgradeSettingsFile = "upgrade_qp.cfg";

struct UpgradeSettings {
    std::string serverHost;
    std::uint16_t serverPort = 0;
    std::uint64_t maxDownloadBytes = 0;
    // SHA-256 of the maker's code-signing certificate or of its public key,
    // as 64 lower-case hex digits; any one of them identifies the maker.
    std::vector<std::string> signerPins;
    // A download still arriving this long after the request has failed.
    std::uint32_t maxDownloadSeconds = 0;
    // A download past its first ten seconds, still incomplete, fails when no
    // byte has arrived for this long.
    std::uint32_t downloadIdleSeconds = 0;
};

// Reads "Name = value" lines over `defaults`: a setting the text gives
// replaces the default (SignerPin lines, together, replace the default pins).
// Blank lines and lines starting with "#" are skipped.
std::variant<UpgradeSettings, SettingsError> ParseUpgradeSettings(std::string_view text,
                                                                  const UpgradeSettings& defaults);

// The settings shipped with the utility, built into it from the settings
// file of the source tree.
const UpgradeSettings& BuiltInUpgradeSettings();

}  // namespace quippet
