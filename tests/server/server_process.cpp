/*
 * Starts a program with its output and error on two pipes and gathers both texts as they come.
 * ReadSome does the reading: WaitForError calls it until a text turns up, WaitForExit until both
 * streams have ended. The constructor closes its own copies of the write ends, as a read sees the
 * end of a pipe only when no writer is left. The destructor kills and reaps a program that
 * WaitForExit has not reaped already.
 */
#include "tests/server/server_process.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string_view>

extern char** environ;

namespace quippet::server::testing {

ServerProcess::ServerProcess(const std::vector<std::string>& arguments, bool journal) {
    int output[2];
    int error[2];
    if (::pipe(output) != 0 || ::pipe(error) != 0) {
        throw std::runtime_error("pipe failed");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, error[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    posix_spawn_file_actions_addclose(&actions, error[0]);

    std::vector<std::string> argv = {QUIPPET_SERVER_PATH};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // posix_spawn wants arrays of char* closed by a null pointer. These point into the strings of
    // `argv`, which must stay unchanged until the call.
    std::vector<char*> pointers;
    pointers.reserve(argv.size() + 1);
    for (auto& argument : argv) {
        pointers.push_back(argument.data());
    }
    pointers.push_back(nullptr);
    std::vector<std::string> environment;
    // An inherited JOURNAL_STREAM is left out, so that `journal` alone decides, even when the
    // tests themselves run under systemd.
    for (char** variable = environ; *variable != nullptr; ++variable) {
        if (!std::string_view(*variable).starts_with("JOURNAL_STREAM=")) {
            environment.emplace_back(*variable);
        }
    }
    // The value is the device and inode number of the pipe that becomes the program's standard
    // error, as in "JOURNAL_STREAM=13:4711".
    if (journal) {
        struct stat stream {};
        ::fstat(error[1], &stream);
        environment.push_back("JOURNAL_STREAM=" + std::to_string(stream.st_dev) + ":" +
                              std::to_string(stream.st_ino));
    }
    std::vector<char*> variables;
    for (auto& variable : environment) {
        variables.push_back(variable.data());
    }
    variables.push_back(nullptr);
    const int spawned = posix_spawn(&pid_, QUIPPET_SERVER_PATH, &actions, nullptr, pointers.data(),
                                    variables.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    ::close(error[1]);
    outputFd_ = output[0];
    errorFd_ = error[0];
    if (spawned != 0) {
        throw std::runtime_error("cannot start " + std::string(QUIPPET_SERVER_PATH));
    }
}

ServerProcess::~ServerProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    ::close(outputFd_);
    ::close(errorFd_);
}

bool ServerProcess::ReadSome() {
    // poll skips an entry with a negative descriptor, so a stream that has ended can stay in the
    // array.
    pollfd streams[2] = {{outputFd_, POLLIN, 0}, {errorFd_, POLLIN, 0}};
    if (outputFd_ < 0 && errorFd_ < 0) {
        return false;
    }
    if (::poll(streams, 2, 30'000) == 0) {
        throw std::runtime_error("the server said nothing more; its errors so far: " + error_);
    }
    for (auto& stream : streams) {
        if (stream.revents == 0) {
            continue;
        }
        char buffer[4096];
        const auto got = ::read(stream.fd, buffer, sizeof buffer);
        std::string& text = stream.fd == outputFd_ ? output_ : error_;
        if (got > 0) {
            text.append(buffer, static_cast<std::size_t>(got));
        } else {
            // At the end of a stream read returns 0. The descriptor becomes -1, which is how the
            // next call knows that this stream is done.
            int& fd = stream.fd == outputFd_ ? outputFd_ : errorFd_;
            ::close(fd);
            fd = -1;
        }
    }
    return true;
}

std::string ServerProcess::WaitForError(std::string_view text) {
    while (error_.find(text) == std::string::npos) {
        if (!ReadSome()) {
            throw std::runtime_error("the server ended before saying \"" + std::string(text) +
                                     "\": " + error_);
        }
    }
    return error_;
}

void ServerProcess::Signal(int signal) { ::kill(pid_, signal); }

int ServerProcess::WaitForExit() {
    // Reading comes before waitpid: a program blocked on a full pipe would never exit.
    while (ReadSome()) {
    }
    int status = 0;
    ::waitpid(pid_, &status, 0);
    // Once reaped, the process ID may be given to another process; -1 keeps the destructor from
    // killing that one.
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace quippet::server::testing
