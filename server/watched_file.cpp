/*
 * Stamps a file by modification time and size, and reports it due once a stamp that is new, or a
 * read that was asked for, has stood unchanged for kSteadyFor.
 */
#include "server/watched_file.h"

#include <system_error>

namespace quippet::server {

std::optional<WatchedFile::Stamp> WatchedFile::Look() const {
    std::error_code error;
    Stamp stamp{std::filesystem::last_write_time(path_, error), 0};
    if (!error) {
        stamp.size = std::filesystem::file_size(path_, error);
    }
    if (error) {
        return std::nullopt;
    }
    return stamp;
}

bool WatchedFile::Due(Clock::time_point now) {
    const auto stamp = Look();
    // An absent file has no stamp, so vanishing or appearing also counts as a change and restarts
    // the wait.
    if (stamp != looked_) {
        looked_ = stamp;
        lookedSince_ = now;
        return false;
    }
    return (asked_ || stamp != taken_) && now - lookedSince_ >= kSteadyFor;
}

void WatchedFile::TakeNow(Clock::time_point now) {
    looked_ = Look();
    lookedSince_ = now;
    TookLastLook();
}

bool WatchedFile::StillAsLooked() const { return Look() == looked_; }

void WatchedFile::TookLastLook() {
    taken_ = looked_;
    asked_ = false;
}

}  // namespace quippet::server
