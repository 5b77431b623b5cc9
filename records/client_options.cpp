/*
 * Turns the text of the client's settings file into a filled ClientOptions plus a list of the
 * lines it had to ignore. Parsing starts from the built-in defaults, splits the text into name and
 * value pairs, and hands each pair to one routine that finds the setting by name, checks the value
 * and only then stores it. A bad line therefore costs only itself. The refusals are merged with
 * the splitter's own errors in line order, and a separate function words them for display. Nothing
 * here reads a file or keeps changing state between calls.
 */
#include "records/client_options.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <optional>
#include <utility>

#include "protocol/key_pin.h"
#include "records/built_in_addresses.h"
#include "records/server_pins.h"

namespace quippet {

namespace {

// The scheme is matched in lower case only, and at least one character must follow "://". A path
// is accepted as long as it does not end in a slash.
bool IsWebAddress(std::string_view value) {
    const bool schemeKnown = value.starts_with("http://") || value.starts_with("https://");
    return schemeKnown && value.find("://") + 3 < value.size() && !value.ends_with('/') &&
           std::ranges::none_of(value, [](char c) {
               // Where char is signed, a byte from 0x80 up would be negative and count as a
               // control character without this cast.
               const auto byte = static_cast<unsigned char>(c);
               return byte <= ' ' || byte == 0x7f || c == '"';
           });
}

std::optional<std::size_t> ChatPaneLimitOf(std::string_view value) {
    std::size_t limit = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), limit);
    // Parsing must consume the whole value, so "20000x" is refused although its digits parse. An
    // empty, signed or overflowing value fails too.
    if (error != std::errc() || end != value.data() + value.size() ||
        limit < kSmallestChatPaneLimit || limit > kLargestChatPaneLimit) {
        return std::nullopt;
    }
    return limit;
}

// "#RRGGBB", as web pages write a colour.
std::optional<Colour> ColourOf(std::string_view value) {
    if (value.size() != 7 || !value.starts_with('#') ||
        !std::ranges::all_of(value.substr(1), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c)) != 0;
        })) {
        return std::nullopt;
    }
    unsigned rgb = 0;
    // This cannot fail, because the checks above leave exactly six hex digits. "#0000A0" gives
    // 160, which splits into red 0, green 0 and blue 160.
    std::from_chars(value.data() + 1, value.data() + value.size(), rgb, 16);
    return Rgb(static_cast<int>(rgb >> 16), static_cast<int>((rgb >> 8) & 0xFF),
               static_cast<int>(rgb & 0xFF));
}

std::optional<bool> SwitchOf(std::string_view value) {
    if (value != "0" && value != "1") {
        return std::nullopt;
    }
    return value == "1";
}

// Sets the option the line names; the reason when the line is refused.
std::optional<std::string> ApplyOption(ClientOptions& options, std::string_view name,
                                       std::string_view value) {
    // Member pointers let one lookup serve every setting of a type; a new switch needs just its
    // row here.
    static constexpr std::array<std::pair<std::string_view, bool ClientOptions::*>, 4> kSwitches{{
        {kAutoReconnectName, &ClientOptions::autoReconnect},
        {kFlashOnMentionName, &ClientOptions::flashOnMention},
        {kSendUtf8Name, &ClientOptions::sendUtf8},
        {kUseTlsName, &ClientOptions::useTls},
    }};
    if (const auto entry =
            std::ranges::find(kSwitches, name, &decltype(kSwitches)::value_type::first);
        entry != kSwitches.end()) {
        const std::optional<bool> on = SwitchOf(value);
        if (!on) {
            return std::string(name) + " must be 0 (off) or 1 (on)";
        }
        // Stored only after the check, so a refused line leaves the default or an earlier line's
        // value in place.
        options.*(entry->second) = *on;
        return std::nullopt;
    }
    static constexpr std::array<std::pair<std::string_view, Colour ClientOptions::*>, 2> kColours{{
        {kMentionColourName, &ClientOptions::mentionColour},
        {kOwnLineColourName, &ClientOptions::ownLineColour},
    }};
    if (const auto entry =
            std::ranges::find(kColours, name, &decltype(kColours)::value_type::first);
        entry != kColours.end()) {
        const std::optional<Colour> colour = ColourOf(value);
        if (!colour) {
            return std::string(name) + " must be a colour #RRGGBB";
        }
        options.*(entry->second) = *colour;
        return std::nullopt;
    }
    if (name == kServerKeyPinName) {
        if (!protocol::IsKeyPin(value)) {
            return std::string(name) + " must be " + std::string(kKeyPinForm);
        }
        options.serverKeyPin = value;
        return std::nullopt;
    }
    if (name == kChatPaneLimitName) {
        const std::optional<std::size_t> limit = ChatPaneLimitOf(value);
        if (!limit) {
            return std::string(name) + " must be a whole number from " +
                   std::to_string(kSmallestChatPaneLimit) + " to " +
                   std::to_string(kLargestChatPaneLimit);
        }
        options.chatPaneLimit = *limit;
        return std::nullopt;
    }
    // The address table is searched last, so a name missing here matches no setting at all.
    const std::span<const ClientOption> table = ClientOptionTable();
    const auto option = std::ranges::find(table, name, &ClientOption::name);
    if (option == table.end()) {
        return "unknown setting " + std::string(name);
    }
    if (!IsWebAddress(value)) {
        return std::string(name) +
               " must be http:// or https:// and a host, without blanks or a trailing slash";
    }
    options.*option->value = value;
    return std::nullopt;
}

}  // namespace

// The table is static because the returned span only points at it and must stay valid after the
// call.
std::span<const ClientOption> ClientOptionTable() {
    // clang-format off
    static const std::array kOptions{
        ClientOption{"HelpServerAddress", &ClientOptions::helpServerAddress, kBuiltInHelpServerAddress},
        ClientOption{"SearchServiceAddress", &ClientOptions::searchServiceAddress, "https://www.google.com"},
        ClientOption{"IpTracerAddress", &ClientOptions::ipTracerAddress, kBuiltInIpTracerAddress},
        ClientOption{"CallSignLookupAddress", &ClientOptions::callSignLookupAddress, "https://www.qrz.com"},
    };
    // clang-format on
    return kOptions;
}

ClientOptions DefaultClientOptions() {
    ClientOptions options;
    // Only the addresses are filled from the table; the other options already hold their member
    // initialisers.
    for (const ClientOption& option : ClientOptionTable()) {
        options.*option.value = option.builtIn;
    }
    return options;
}

ClientOptionsRead ParseClientOptions(std::string_view text) {
    NameValueLines lines = ReadEveryNameValueLine(text);
    ClientOptionsRead read{DefaultClientOptions(), std::move(lines.errors)};
    // Pairs are applied in turn, so when a name is repeated the last accepted value wins.
    for (const auto& [line, name, value] : lines.lines) {
        if (std::optional<std::string> refused = ApplyOption(read.options, name, value)) {
            read.errors.push_back({line, std::move(*refused)});
        }
    }
    std::ranges::stable_sort(read.errors, {}, &SettingsError::line);
    return read;
}

std::vector<std::string> SettingsErrorLines(std::string_view fileName,
                                            const std::vector<SettingsError>& errors) {
    std::vector<std::string> shown;
    for (const SettingsError& error : errors) {
        // Seven errors give five named lines and one saying 2 more; exactly five give no such
        // closing line.
        if (shown.size() == kReportedOptionErrors) {
            shown.push_back("Error! " + std::string(fileName) + " has " +
                            std::to_string(errors.size() - kReportedOptionErrors) +
                            " more such lines, ignored too");
            break;
        }
        shown.push_back("Error! " + std::string(fileName) + " line " + std::to_string(error.line) +
                        ": " + error.reason + " - the line is ignored");
    }
    return shown;
}

}  // namespace quippet
