// The operator's bans: rules naming an ID, or an address or range of
// addresses, that may not use the server.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/name_value_lines.h"

namespace quippet::server {

// An IPv4 or IPv6 address, IPv4 held as its IPv4-mapped IPv6 form, so that a
// rule for 192.0.2.1 also matches ::ffff:192.0.2.1 (an IPv4 client of a
// server listening on [::]).
struct IpAddress {
    std::array<std::uint8_t, 16> bytes{};
};

// Dotted IPv4 or IPv6 text; a zone ("%eth0") is not part of the address.
std::optional<IpAddress> ParseIpAddress(std::string_view text);

struct BanRule {
    int line = 0;        // of the ban file
    std::string text;    // as the file gives it, for the log
    std::string idLook;  // an ID rule's ID as it reads; empty for an address rule
    IpAddress network;
    unsigned prefixBits = 0;  // of the IPv6 form
};

// Every bad line of a ban file, in the order of the file.
using BanFileErrors = std::vector<SettingsError>;

class BanList {
public:
    // One rule a line, "id NAME" or "address A" with A an address or a CIDR
    // range ("198.51.100.0/24", "2001:db8::/32"); blank lines and lines
    // starting with "#" are skipped. A file with a bad line gives no rules.
    static std::variant<BanList, BanFileErrors> Parse(std::string_view text);

    // The first rule that bans a user of this ID, or a connection from this
    // address (as the room keeps it), if any.
    const BanRule* ForId(std::string_view id) const;
    const BanRule* ForAddress(std::string_view address) const;

private:
    std::vector<BanRule> rules_;
};

}  // namespace quippet::server
