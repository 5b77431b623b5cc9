// The dump of the chat log into its backup, made so that neither a step that
// fails nor the end of the program in the middle of one (a crash, a power
// cut) leaves a torn backup, a new empty one or a log saved twice, at a cost
// that does not grow with the backup: the backup's length is recorded before
// the log is appended to it, and a dump that did not finish is undone, at the
// next start or dump, by cutting the backup back to that length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace quippet {

// Beside the backup while a dump is under way: the backup's length before the
// dump, the length of the log it appends and the log the dump starts again.
inline constexpr std::string_view kDumpMarkFile = "QUIPPETLOG_BAK.LEN";

// The most of the log a dump holds in memory at once: it is copied in pieces
// of this size, so that a log of any size can be dumped.
inline constexpr std::size_t kDumpPieceBytes = std::size_t{4} << 20;

struct DumpMark {
    std::uint64_t backupLength = 0;
    std::uint64_t logLength = 0;
    std::string newLog;
};

std::string DumpMarkText(const DumpMark& mark);
// Nothing when the text is not a mark DumpMarkText wrote.
std::optional<DumpMark> ParseDumpMark(std::string_view text);

enum class DumpOutcome { NoLog, Dumped, LogUnreadable, BackupUnwritable, LogNotCleared };

// What the status bar says after a dump.
std::string_view DumpStatusText(DumpOutcome outcome);

// Appends the chat log in `folder` to its backup, a piece of `pieceBytes` at
// a time, and starts the log again as `newLog`. Whatever fails, the log keeps
// all it held and the backup is as it was; a backup that did not exist is
// left whole or not at all.
DumpOutcome DumpLogIntoBackup(Files& files, const std::string& folder, std::string_view newLog,
                              std::size_t pieceBytes = kDumpPieceBytes);

// Undoes a dump that was cut off before it had started the log again, and
// forgets one that had: false when an unfinished dump is still on record.
bool RepairLogBackup(Files& files, const std::string& folder);

}  // namespace quippet
