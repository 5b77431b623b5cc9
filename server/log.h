// The operator's log: one line per connect, login, refusal, departure and
// error.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace quippet::server {

using Logger = std::function<void(std::string_view line)>;

// The local time in a strftime format.
std::string LocalTimeText(const char* format);

// Writes each line to stderr behind the local date and time.
Logger StderrLogger();

}  // namespace quippet::server
