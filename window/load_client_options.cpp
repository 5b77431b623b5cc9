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
    if (!text) {
        AppendChatLine("Error! " + std::string(kClientOptionsFile) +
                       " could not be read - the built-in settings are used");
        return;
    }
    // A line that is refused costs only its own setting.
    const ClientOptionsRead read = ParseClientOptions(*text);
    options_ = read.options;
    session_.SetAutoReconnect(options_.autoReconnect);
    session_.UseTls(options_.useTls, options_.serverKeyPin);
    session_.SetSendUtf8(options_.sendUtf8);
    for (const std::string& line : SettingsErrorLines(kClientOptionsFile, read.errors)) {
        AppendChatLine(line);
    }
}

}  // namespace quippet
