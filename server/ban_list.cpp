/*
 * Reads a ban file into rules and finds the first rule, in file order, that bans an ID or an
 * address. Addresses are held as 16 bytes, IPv4 in its mapped form, so one prefix comparison
 * serves both families. A rule with an idLook bans an ID; one without bans a network. Parse gives
 * either the full list or the errors, not a partial list, and the rules found are pointers into
 * the list, valid until it is changed or replaced.
 */
#include "server/ban_list.h"

#include <algorithm>
#include <charconv>

#if defined(_WIN32)
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#endif

#include "server/shown_line.h"
#include "server/user_id_fold.h"

namespace quippet::server {

namespace {

constexpr unsigned kIpv6Bits = 128;
constexpr unsigned kIpv4Bits = 32;
// Where an IPv4 address sits in its IPv4-mapped form, ::ffff:a.b.c.d.
constexpr std::size_t kMappedIpv4At = 12;

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == text.npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool SameNetwork(const IpAddress& a, const IpAddress& b, unsigned bits) {
    const std::size_t whole = bits / 8;
    if (!std::equal(a.bytes.begin(), a.bytes.begin() + static_cast<std::ptrdiff_t>(whole),
                    b.bytes.begin())) {
        return false;
    }
    // Returning here also keeps a full 128-bit prefix from reading a 17th byte.
    if (bits % 8 == 0) {
        return true;
    }
    // For 20 bits, two whole bytes are compared above and the mask for the third is 0xf0, its
    // upper four bits.
    const auto mask = static_cast<std::uint8_t>(0xff << (8 - bits % 8));
    return (a.bytes[whole] & mask) == (b.bytes[whole] & mask);
}

// "A" or "A/N".
std::optional<BanRule> ParseRange(std::string_view text) {
    const auto slash = text.find('/');
    const auto address = ParseIpAddress(text.substr(0, slash));
    // ParseIpAddress drops a zone such as "%eth0", so a rule naming one is refused here rather
    // than read as a wider ban than was written.
    if (!address || text.substr(0, slash).find('%') != text.npos) {
        return std::nullopt;
    }
    const bool v4 = text.substr(0, slash).find(':') == text.npos;
    const unsigned most = v4 ? kIpv4Bits : kIpv6Bits;
    unsigned bits = most;
    if (slash != text.npos) {
        const auto digits = text.substr(slash + 1);
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), bits);
        if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size() ||
            bits > most) {
            return std::nullopt;
        }
    }
    BanRule rule;
    rule.network = *address;
    // An IPv4 prefix counts from the start of the mapped form: /24 becomes 24 + 96 = 120. An IPv6
    // prefix gains 0.
    rule.prefixBits = bits + (kIpv6Bits - most);
    return rule;
}

}  // namespace

std::optional<IpAddress> ParseIpAddress(std::string_view text) {
    // inet_pton needs a terminated string, hence the copy.
    const std::string address(text.substr(0, text.find('%')));
    IpAddress parsed;
    if (inet_pton(AF_INET6, address.c_str(), parsed.bytes.data()) == 1) {
        return parsed;
    }
    if (inet_pton(AF_INET, address.c_str(), parsed.bytes.data() + kMappedIpv4At) == 1) {
        // These two bytes make the mapped form; without them the address would not match the same
        // one written as ::ffff:a.b.c.d.
        parsed.bytes[10] = parsed.bytes[11] = 0xff;
        return parsed;
    }
    return std::nullopt;
}

std::variant<BanList, BanFileErrors> BanList::Parse(std::string_view text) {
    BanList list;
    BanFileErrors errors;
    int number = 0;
    text = WithoutByteOrderMark(text);
    while (!text.empty()) {
        ++number;
        const auto end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        text = end == text.npos ? std::string_view{} : text.substr(end + 1);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        const auto space = line.find_first_of(" \t");
        const std::string_view kind = line.substr(0, space);
        // The value is the whole rest of the line, so an ID may hold blanks.
        const std::string_view value = space == line.npos ? "" : Trim(line.substr(space));
        std::optional<BanRule> rule;
        if (kind == "id" && !value.empty()) {
            rule.emplace().idLook = LookOfUserId(value);
        } else if (kind == "address") {
            rule = ParseRange(value);
            if (!rule) {
                errors.push_back(
                    {number, "not an IPv4 or IPv6 address or CIDR range: " + ShownLine(line)});
                continue;
            }
        } else {
            errors.push_back({number, "expected \"id NAME\" or \"address A\": " + ShownLine(line)});
            continue;
        }
        rule->line = number;
        rule->text = line;
        list.rules_.push_back(std::move(*rule));
    }
    if (!errors.empty()) {
        return errors;
    }
    return list;
}

const BanRule* BanList::ForId(std::string_view id) const {
    const std::string folded = LookOfUserId(id);
    // The empty check skips address rules, whose idLook is empty.
    const auto found = std::ranges::find_if(
        rules_, [&](const BanRule& rule) { return !rule.idLook.empty() && rule.idLook == folded; });
    return found == rules_.end() ? nullptr : &*found;
}

const BanRule* BanList::ForAddress(std::string_view address) const {
    const auto parsed = ParseIpAddress(address);
    if (!parsed) {
        return nullptr;
    }
    const auto found = std::ranges::find_if(rules_, [&](const BanRule& rule) {
        return rule.idLook.empty() && SameNetwork(rule.network, *parsed, rule.prefixBits);
    });
    return found == rules_.end() ? nullptr : &*found;
}

}  // namespace quippet::server
