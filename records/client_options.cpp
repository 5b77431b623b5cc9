#include "records/client_options.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

#include "records/built_in_addresses.h"

namespace quippet {

namespace {

bool IsWebAddress(std::string_view value) {
    const bool schemeKnown = value.starts_with("http://") || value.starts_with("https://");
    return schemeKnown && value.find("://") + 3 < value.size() && !value.ends_with('/') &&
           std::ranges::none_of(value, [](char c) {
               const auto byte = static_cast<unsigned char>(c);
               return byte <= ' ' || byte == 0x7f || c == '"';
           });
}

std::optional<std::size_t> ChatPaneLimitOf(std::string_view value) {
    std::size_t limit = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), limit);
    if (error != std::errc() || end != value.data() + value.size() ||
        limit < kSmallestChatPaneLimit || limit > kLargestChatPaneLimit) {
        return std::nullopt;
    }
    return limit;
}

}  // namespace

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
    for (const ClientOption& option : ClientOptionTable()) {
        options.*option.value = option.builtIn;
    }
    return options;
}

std::variant<ClientOptions, SettingsError> ParseClientOptions(std::string_view text) {
    auto lines = ReadNameValueLines(text);
    if (auto* error = std::get_if<SettingsError>(&lines)) {
        return *error;
    }
    ClientOptions options = DefaultClientOptions();
    for (const auto& [line, name, value] : std::get<std::vector<NameValueLine>>(lines)) {
        if (name == kAutoReconnectName) {
            if (value != "0" && value != "1") {
                return SettingsError{line, std::string(name) + " must be 0 (off) or 1 (on)"};
            }
            options.autoReconnect = value == "1";
            continue;
        }
        if (name == kChatPaneLimitName) {
            const std::optional<std::size_t> limit = ChatPaneLimitOf(value);
            if (!limit) {
                return SettingsError{line, std::string(name) + " must be a whole number from " +
                                               std::to_string(kSmallestChatPaneLimit) + " to " +
                                               std::to_string(kLargestChatPaneLimit)};
            }
            options.chatPaneLimit = *limit;
            continue;
        }
        const std::span<const ClientOption> table = ClientOptionTable();
        const auto option = std::ranges::find(table, name, &ClientOption::name);
        if (option == table.end()) {
            return SettingsError{line, "unknown setting " + std::string(name)};
        }
        if (!IsWebAddress(value)) {
            return SettingsError{line, std::string(name) +
                                           " must be http:// or https:// and a host, without "
                                           "blanks or a trailing slash"};
        }
        options.*option->value = value;
    }
    return options;
}

}  // namespace quippet
