// The keys of the servers the user trusted at their first TLS connection:
// the client's own file "quippet_pins.txt" beside the programs, one line
// "ADDRESS:PORT = PIN" per server, which the user may edit ("#" starts a
// comment) and read as quippet.cfg is read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/name_value_lines.h"

namespace quippet {

inline constexpr std::string_view kServerPinsFile = "quippet_pins.txt";

// What a key pin looks like, for the texts that refuse one.
inline constexpr std::string_view kKeyPinForm = "sha256// and 44 characters of Base64";

struct RememberedPin {
    int line = 0;        // 1-based line of the file
    std::string server;  // as ServerName writes it
    std::string pin;
    friend bool operator==(const RememberedPin&, const RememberedPin&) = default;
};

struct RememberedPins {
    std::vector<RememberedPin> pins;    // in the file's order
    std::vector<SettingsError> errors;  // the lines ignored, in the file's order
};

// How the file names a server: "192.0.2.7:54538".
std::string ServerName(std::string_view address, std::uint16_t port);

// Reads the file's text. A line is ignored and reported when its server is
// not an address and a port from 1 to 65535, or its pin is not a key pin; the
// others still count. A server may have several lines: each pin counts.
RememberedPins ParseRememberedPins(std::string_view text);

// The pins the file keeps for `server`.
std::vector<const RememberedPin*> PinsOf(const RememberedPins& file, std::string_view server);

// The comment that opens a new file, and the line that remembers `pin` for
// `server`, each with its CR LF.
std::string RememberedPinsHeader();
std::string RememberedPinLine(std::string_view server, std::string_view pin);

}  // namespace quippet
