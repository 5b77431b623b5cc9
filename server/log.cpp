#include "server/log.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace quippet::server {

std::string LocalTimeText(const char* format, std::time_t time) {
    char text[64];
    // The server runs on one thread, so localtime's shared result is safe.
    const std::size_t length = std::strftime(text, sizeof text, format, std::localtime(&time));
    return std::string(text, length);
}

// JOURNAL_STREAM holds the device and inode of the stream ("8:12345"): only
// when stderr is still that stream does it go to the journal.
bool WritesToTheJournal() {
#if defined(_WIN32)
    return false;
#else
    const char* stream = std::getenv("JOURNAL_STREAM");
    struct stat error {};
    if (stream == nullptr || fstat(fileno(stderr), &error) != 0) {
        return false;
    }
    return std::to_string(error.st_dev) + ":" + std::to_string(error.st_ino) == stream;
#endif
}

Logger StderrLogger(bool timeStamps) {
    return [timeStamps](std::string_view line) {
        const std::string entry =
            (timeStamps ? LocalTimeText("%Y-%m-%d %H:%M:%S ") : "") + std::string(line) + "\n";
        std::fwrite(entry.data(), 1, entry.size(), stderr);
        std::fflush(stderr);
    };
}

}  // namespace quippet::server
