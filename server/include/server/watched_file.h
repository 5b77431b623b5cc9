// A file looked at now and then, read again only once it has changed and
// then stopped changing, so that a file caught while it is written is never
// taken.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace quippet::server {

class WatchedFile {
public:
    using Clock = std::chrono::steady_clock;

    // How long a file must have kept its size and modification time, over
    // two looks in a row, before it is read.
    static constexpr std::chrono::seconds kSteadyFor{1};

    explicit WatchedFile(std::string path) : path_(std::move(path)) {}

    const std::string& Path() const { return path_; }

    // Looks at the file now and gives whether to read it: it differs from
    // what was read last (or a read was asked for) and has stood still since
    // a look at least kSteadyFor ago.
    bool Due(Clock::time_point now);
    // A read is wanted whether the file changed or not (SIGHUP): the first
    // look that finds it standing still reads it.
    void AskToRead() { asked_ = true; }
    bool Asked() const { return asked_; }
    // Looks at the file and takes what the look found as what the room has
    // from it: at the start, which reads every file at once.
    void TakeNow(Clock::time_point now);
    // Whether the file is still as the last look found it: a read that ends
    // with it changed took a file in the middle of a write.
    bool StillAsLooked() const;
    // What the last look found is what the room now has from the file, or
    // tried to take.
    void TookLastLook();

private:
    struct Stamp {
        std::filesystem::file_time_type time;
        std::uintmax_t size = 0;
        bool operator==(const Stamp&) const = default;
    };

    // None while the file is not there.
    std::optional<Stamp> Look() const;

    std::string path_;
    std::optional<Stamp> looked_;      // at the last look
    Clock::time_point lookedSince_{};  // since when the looks have found that
    std::optional<Stamp> taken_;       // what the room has from the file
    bool asked_ = false;
};

}  // namespace quippet::server
