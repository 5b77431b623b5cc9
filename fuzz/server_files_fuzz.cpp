// The server operator's files, whatever they hold: a config file, a ban file, a message
// of the day and a history file. Each is taken or refused with its line; a history
// read back from what was written is the same, and a message of the day that is taken
// fits in the welcome and speaks nowhere as the server.
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "server/ban_list.h"
#include "server/history.h"
#include "server/history_file.h"
#include "server/message.h"
#include "server/motd.h"
#include "server/options.h"

using namespace quippet;
using namespace quippet::server;
using quippet::fuzz::Expect;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view file = fuzz::AsText(data, size);

    const std::vector<std::string_view> arguments = {"--config", "server.conf"};
    const CommandLine config = ParseCommandLine(
        arguments, [file](const std::string&) -> std::variant<std::string, FileError> {
            return std::string(file);
        });
    Expect(std::holds_alternative<ServerOptions>(config) ||
               std::get<CommandLineError>(config).message.starts_with("server.conf:"),
           "a config file's problem names the file and the line");

    const auto bans = BanList::Parse(file);
    if (const auto* list = std::get_if<BanList>(&bans)) {
        for (const char* who : {"127.0.0.1", "::ffff:10.0.0.1", "2001:db8::1", "Ann"}) {
            if (const BanRule* rule = list->ForAddress(who)) {
                Expect(rule->line >= 1, "a rule names its line");
            }
            list->ForId(who);
        }
    }

    const auto motd = MotdText(file);
    if (const auto* text = std::get_if<std::string>(&motd)) {
        Expect(text->size() <= MostMotdBytes(), "a message of the day fits in the welcome");
        Expect(!SpeaksAsServer(*text) && !HoldsForbiddenControl(*text),
               "a message of the day speaks nowhere as the server");
    }

    const auto history = ParseHistoryFile(file);
    if (const auto* lines = std::get_if<std::vector<std::string>>(&history)) {
        const std::string written =
            HistoryFileText(std::deque<std::string>(lines->begin(), lines->end()));
        const auto reread = ParseHistoryFile(written);
        Expect(std::holds_alternative<std::vector<std::string>>(reread) &&
                   std::get<std::vector<std::string>>(reread) == *lines,
               "a history read back from what was written is the same");
    }
    return 0;
}
