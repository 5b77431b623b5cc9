// The client's record files in ProgramFolder and the records its chat log holds.
#pragma once

#include <string>
#include <string_view>

namespace quippet {

inline constexpr std::string_view kSettingsFile = "QuippetC1.cfg";
inline constexpr std::string_view kLogFile = "QUIPPETLOG.TXT";
inline constexpr std::string_view kBackupFile = "QUIPPETLOG_BAK.TXT";

// One received block as the chat log keeps it: "date time block" and CR LF.
std::string LogRecord(std::string_view date, std::string_view time, std::string_view block);

// What a chat log holds once it is started again.
std::string NewLogText(std::string_view date, std::string_view time);

}  // namespace quippet
