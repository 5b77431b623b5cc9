// The operator's files of a running room: the ban file and the message of the
// day, read again when they change, and the history file, written when the
// history has changed.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "server/chat_room.h"
#include "server/log.h"
#include "server/options.h"
#include "server/watched_file.h"

namespace quippet::server {

// A file the server cannot start with; the text names the file and the line.
class FileProblem : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class OperatorFiles {
public:
    // Reads every file the options name into the room; throws FileProblem
    // for the first that cannot be read or taken. A history file that is not
    // there yet is an empty history.
    OperatorFiles(const ServerOptions& options, ChatRoom& room, Logger log);

    // Whether there is a file to watch or to write.
    bool Any() const { return bans_ || motd_ || !historyFile_.empty(); }

    // Reads the ban file and the message of the day again, each once it has
    // changed and then stood still (WatchedFile); with `asked` (SIGHUP), also
    // one that did not change, as soon as it stands still. One that cannot be
    // read or taken is logged, and what the room had from it stays.
    void Reload(bool asked);
    // Takes the ban file and the message of the day the settings name now: a
    // file newly named is read, one no longer named is let go of (its rules
    // lifted, its message gone), and one named as before is read again as on
    // SIGHUP.
    void Configure(const ServerOptions& options);
    // Writes the history when it has changed since it was last read or
    // written.
    void SaveHistory();

private:
    // Gives a file's text to the room; the problems, each naming the file
    // (and the line), when it cannot take it.
    using Problems = std::vector<std::string>;
    using Load = Problems (OperatorFiles::*)(const std::string& path, std::string_view text);

    void Start(std::optional<WatchedFile>& file, const std::string& path, Load load);
    Problems LoadBans(const std::string& path, std::string_view text);
    Problems LoadMotd(const std::string& path, std::string_view text);
    void Reload(std::optional<WatchedFile>& file, bool asked, Load load);
    // Reads a file newly named; false when the room cannot take it.
    bool ReadAnew(const std::string& path, Load load, Problems& problems);
    void Configure(std::optional<WatchedFile>& file, const std::string& path, Load load,
                   std::string_view without);

    ChatRoom& room_;
    Logger log_;
    std::optional<WatchedFile> bans_;
    std::optional<WatchedFile> motd_;
    std::string historyFile_;
    std::uint64_t savedHistory_ = 0;  // the history's count of added lines when last saved
    bool saveFailed_ = false;         // logged once until a save works again
};

}  // namespace quippet::server
