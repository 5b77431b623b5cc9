/*
 * Compares a fresh stamp of the path with the remembered one, then remembers the fresh one, so
 * that a change is reported once.
 */
#include "server/watched_file.h"

#include <system_error>

namespace quippet::server {

bool WatchedFile::Changed() {
    std::error_code error;
    std::optional<Stamp> now = Stamp{std::filesystem::last_write_time(path_, error), 0};
    if (!error) {
        now->size = std::filesystem::file_size(path_, error);
    }
    // A failure of either call leaves no stamp: two failures in a row count as no change.
    if (error) {
        now.reset();
    }
    const bool changed = now != seen_;
    seen_ = now;
    return changed;
}

}  // namespace quippet::server
