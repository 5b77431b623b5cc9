/*
 * Reads and writes the lines that tie a server's address and port to the key it was trusted with.
 * Parsing goes on past a bad line, so the result holds the good pins beside the errors. Names read
 * from the file are rewritten by ServerName, and PinsOf compares them byte for byte, so a lookup
 * needs a name in that same form.
 */
#include "records/server_pins.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "protocol/key_pin.h"

namespace quippet {

namespace {

// The server's name as ServerName writes it, from "ADDRESS:PORT".
std::optional<std::string> ServerOf(std::string_view text) {
    // The last colon divides the two, so an IPv6 address keeps its own: "::1:54538" is "::1" and
    // 54538.
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0) {
        return std::nullopt;
    }
    const std::string_view address = text.substr(0, colon);
    const std::string_view digits = text.substr(colon + 1);
    unsigned port = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    const bool addressPlain = std::ranges::all_of(address, [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte > ' ' && byte < 0x7f;
    });
    if (error != std::errc() || end != digits.data() + digits.size() || port == 0 || port > 65535 ||
        !addressPlain) {
        return std::nullopt;
    }
    // Written anew from the number, so "host:0080" and "host:80" name the same server.
    return ServerName(address, static_cast<std::uint16_t>(port));
}

}  // namespace

std::string ServerName(std::string_view address, std::uint16_t port) {
    return std::string(address) + ":" + std::to_string(port);
}

RememberedPins ParseRememberedPins(std::string_view text) {
    NameValueLines lines = ReadEveryNameValueLine(text);
    RememberedPins read{{}, std::move(lines.errors)};
    for (const auto& [line, name, value] : lines.lines) {
        const std::optional<std::string> server = ServerOf(name);
        if (!server) {
            read.errors.push_back(
                {line, "the server must be an address and a port, as 192.0.2.7:54538"});
        } else if (!protocol::IsKeyPin(value)) {
            read.errors.push_back({line, "the key must be " + std::string(kKeyPinForm)});
        } else {
            read.pins.push_back({line, *server, std::string(value)});
        }
    }
    // Errors of the line grammar were put in first; sorting merges them with the ones found here,
    // in file order.
    std::ranges::stable_sort(read.errors, {}, &SettingsError::line);
    return read;
}

// The pointers lead into file.pins and hold while that vector is unchanged. A server listed twice
// gives two pins, in file order.
std::vector<const RememberedPin*> PinsOf(const RememberedPins& file, std::string_view server) {
    std::vector<const RememberedPin*> pins;
    for (const RememberedPin& pin : file.pins) {
        if (pin.server == server) {
            pins.push_back(&pin);
        }
    }
    return pins;
}

std::string RememberedPinsHeader() {
    return "# The keys of the servers quippet trusted: one line ADDRESS:PORT = KEY per server.\r\n"
           "# Remove a server's line to be asked again at its next connection.\r\n";
}

std::string RememberedPinLine(std::string_view server, std::string_view pin) {
    return std::string(server) + " = " + std::string(pin) + "\r\n";
}

}  // namespace quippet
