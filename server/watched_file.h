// A file looked at now and then, to tell when it has changed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace quippet::server {

class WatchedFile {
public:
    explicit WatchedFile(std::string path) : path_(std::move(path)) {}

    const std::string& Path() const { return path_; }

    // Whether the file's modification time or size differ from when this was
    // last asked (the first time: whether it is there at all). Asked before
    // the file is read, so that a change made while it is read is seen the
    // next time.
    bool Changed();

private:
    struct Stamp {
        std::filesystem::file_time_type time;
        std::uintmax_t size = 0;
        bool operator==(const Stamp&) const = default;
    };

    std::string path_;
    std::optional<Stamp> seen_;  // none while the file is not there
};

}  // namespace quippet::server
