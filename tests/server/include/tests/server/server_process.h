// quippet-server run as a program, with its standard output and error read
// through pipes.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace quippet::server::testing {

class ServerProcess {
public:
    // With `journal`, its environment says that its standard error is the
    // journal's stream, as systemd says it to a service.
    explicit ServerProcess(const std::vector<std::string>& arguments, bool journal = false);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Reads the error stream until it holds `text`; returns all of it so far.
    std::string WaitForError(std::string_view text);
    void Signal(int signal);
    // Waits for the end of the program and returns its exit code (-1 when a
    // signal ended it). Both streams are then read to their end.
    int WaitForExit();

    const std::string& Output() const { return output_; }
    const std::string& Error() const { return error_; }

private:
    // Reads what is there on either stream; false when both have ended.
    bool ReadSome();

    pid_t pid_ = -1;
    int outputFd_ = -1;
    int errorFd_ = -1;
    std::string output_;
    std::string error_;
};

}  // namespace quippet::server::testing
