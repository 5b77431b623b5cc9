#include "server/log.h"

#include <cstdio>
#include <ctime>

namespace quippet::server {

std::string LocalTimeText(const char* format) {
    const std::time_t now = std::time(nullptr);
    char text[64];
    // The server runs on one thread, so localtime's shared result is safe.
    const std::size_t length = std::strftime(text, sizeof text, format, std::localtime(&now));
    return std::string(text, length);
}

Logger StderrLogger() {
    return [](std::string_view line) {
        const std::string entry = LocalTimeText("%Y-%m-%d %H:%M:%S ") + std::string(line) + "\n";
        std::fwrite(entry.data(), 1, entry.size(), stderr);
        std::fflush(stderr);
    };
}

}  // namespace quippet::server
