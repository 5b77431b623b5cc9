// Reading the client's own settings file, quippet.cfg, at start-up.
#include <string>

#include "window/client.h"

namespace quippet {

void Client::LoadClientOptions() {
    const std::string path = programFolder_ + std::string(kClientOptionsFile);
    if (!files_.FileExists(path)) {
        return;
    }
    const std::optional<std::string> text = files_.ReadFile(path);
    const auto parsed = text ? ParseClientOptions(*text)
                             : std::variant<ClientOptions, SettingsError>(
                                   SettingsError{0, "the file could not be read"});
    if (const auto* read = std::get_if<ClientOptions>(&parsed)) {
        options_ = *read;
        session_.SetAutoReconnect(options_.autoReconnect);
        return;
    }
    const SettingsError& error = std::get<SettingsError>(parsed);
    AppendChatLine("Error! " + std::string(kClientOptionsFile) + " line " +
                   std::to_string(error.line) + ": " + error.reason +
                   " - the built-in settings are used");
}

}  // namespace quippet
