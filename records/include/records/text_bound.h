// How much of the conversation the client holds in memory: ChatPane, the away
// history and the text held while polling is suspended each keep at most a
// bound of characters, dropping their oldest whole lines past it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace quippet {

// About a thousand chat lines. The rich-edit pane pays for each line it drops
// in proportion to the lines it holds, and a pane kept at its bound drops
// lines at every block that comes in: at this bound a full block at every poll
// costs a poll some 30 ms more and stays so, at 100 000 characters some 100 ms
// more, rising under load, at a million characters seconds, rising with time.
inline constexpr std::size_t kDefaultTextBound = 50'000;

// The most of a larger log that DisplayChatLog shows: a rich-edit pane takes
// a few microseconds and a few hundred bytes for each character put into it,
// so this much shows in about half a second and some 50 MB.
inline constexpr std::size_t kShownLogBound = 200'000;

// The longest line a pane is given. A rich-edit pane lays a line out again
// at each change in a time that grows with the square of its length: under
// Wine a block of 8182 characters without a line end cost a quarter to half
// a second to put in and as much to drop, lines of 256 characters a few
// milliseconds a block. A longer line is shown in pieces, each on a line of
// its own, as it wraps anyway.
inline constexpr std::size_t kLongestPaneLine = 256;

// Where line ends break the lines of `text` (ended by CR, LF or both) that
// are longer than `longest` bytes into pieces of at most that many: after the
// last blank in a piece's last quarter, where it has one, else where the
// piece is full, never inside a UTF-8 character. Ascending positions in
// `text`, each the start of a piece.
std::vector<std::size_t> PieceBreaks(std::string_view text, std::size_t longest);

// The text with a CR LF before each of those positions.
std::string InPieces(std::string_view text, std::size_t longest);

// Where the kept part of `text` starts when it may hold at most `bound`
// characters: 0 when it fits, else just past the line end (`lineEnd`) that
// ends the line the cut falls in, so only whole lines are dropped (the whole
// text when no line end follows the cut).
std::size_t KeptTextStart(std::string_view text, std::size_t bound, std::string_view lineEnd);

// Drops the oldest whole lines of a CR LF text past the bound.
void KeepNewestLines(std::string& text, std::size_t bound);

// What DisplayChatLog shows of a log of `logSize` bytes: the whole log when
// it fits in the bound, else one line telling how many older characters stay
// in the file, then the newest whole lines that fit with it. `newest` is the
// end of the log: all of it, or at least its last `bound` bytes.
std::string LogShownInBound(std::string_view newest, std::uint64_t logSize, std::size_t bound);

// What DisplayChatLog shows of the log at `path`, reading only its last
// `bound` bytes; nothing when it cannot be read.
std::optional<std::string> ReadLogShownInBound(Files& files, const std::string& path,
                                               std::size_t bound);

}  // namespace quippet
