// The operator's log: one line per connect, login, refusal, departure and
// error.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <string_view>

namespace quippet::server {

using Logger = std::function<void(std::string_view line)>;

// A time, local, in a strftime format.
std::string LocalTimeText(const char* format, std::time_t time = std::time(nullptr));

// Whether stderr goes to systemd's journal, which stamps each line itself:
// systemd names the stream it gives a service in JOURNAL_STREAM.
bool WritesToTheJournal();

// Writes each line to stderr, behind the local date and time when asked.
Logger StderrLogger(bool timeStamps);

}  // namespace quippet::server
