// The client's place among the system's programs, as one role of the front
// end: the instance search, the command line, the end of the process, sounds,
// other programs, addresses and host names. A pure interface;
// testing/null_roles.h has one that answers "no".
#pragma once

#include <string>
#include <string_view>

namespace quippet {

class Shell {
public:
    virtual ~Shell() = default;

    // Is a top-level window with exactly this title open (any process)?
    virtual bool FindTopLevelWindow(std::string_view title) = 0;
    // The command line the program was started with.
    virtual std::string CommandLine() = 0;
    // Ends the process; never returns.
    [[noreturn]] virtual void ExitProcess(int code) = 0;
    // Starts a program without waiting for it (an empty folder: the client's
    // own working folder); false when it could not be started.
    virtual bool StartProgram(const std::string& commandLine, const std::string& workingFolder) = 0;
    // Plays a sound file without waiting for it.
    virtual void PlayWave(std::string_view name) = 0;
    virtual void Beep(unsigned frequency, unsigned milliseconds) = 0;
    // The folder of the system's own programs, with a trailing backslash.
    virtual std::string SystemFolder() = 0;
    // Opens the address with the program registered for its scheme, handing
    // it over as one argument that is never read as a command line.
    virtual void OpenAddress(const std::string& address) = 0;
    // The resolver's official name of a dotted IPv4 address, empty when there
    // is none. It waits for a name server, so callers make it off the GUI
    // thread; any thread may.
    virtual std::string HostNameOf(const std::string& address) = 0;
};

}  // namespace quippet
