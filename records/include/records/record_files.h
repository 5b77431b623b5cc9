// The client's record files in ProgramFolder and the records its chat log holds.
#pragma once

#include <string>
#include <string_view>

#include "platform/code_page.h"

namespace quippet {

inline constexpr std::string_view kSettingsFile = "QuippetC1.cfg";
inline constexpr std::string_view kLogFile = "QUIPPETLOG.TXT";
inline constexpr std::string_view kBackupFile = "QUIPPETLOG_BAK.TXT";

inline constexpr std::string_view kScratchFile = "SCRATCH.TXT";

// One received block as the chat log keeps it: "date time block" and CR LF.
// The block is its bytes as they came; the client's own texts, the date and
// time, go in by the send rule (SendRule::Bytes), as do NewLogText's.
std::string LogRecord(std::string_view date, std::string_view time, std::string_view block);

// What a chat log holds once it is started again.
std::string NewLogText(std::string_view date, std::string_view time);

// The scratch file's bytes for Notepad, of a UTF-8 text: in the code page
// when the text fits it, else UTF-8 behind a byte-order mark, by which
// Notepad tells UTF-8.
std::string ScratchFileBytes(const CodePage& codePage, std::string_view text);

}  // namespace quippet
