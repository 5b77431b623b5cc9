// The client's place among the system's programs and its conversations with the
// user outside its own windows: the instance search, the command line, the end of
// the process, message boxes, the colour and font dialogs, sounds and other
// programs. A pure interface; testing/null_roles.h has one that answers "no".
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "records/font_spec.h"
#include "window/controls.h"
#include "window/print_target.h"

namespace quippet {

enum class MessageBoxKind { Ok, YesNo, YesNoCancel };
enum class MessageBoxAnswer { Ok, Yes, No, Cancel };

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

    virtual MessageBoxAnswer ShowMessageBox(std::optional<Control> owner, std::string_view text,
                                            std::string_view caption, MessageBoxKind kind) = 0;
    // The colour dialog; the chosen colour, or nothing on Cancel.
    virtual std::optional<Colour> ChooseColour(Colour initial, const Colour (&custom)[16]) = 0;
    // The font dialog, starting on the font and colour given; writes the
    // chosen ones, false on Cancel.
    virtual bool PickFont(FontSpec& font, Colour& colour) = 0;
    // Plays a sound file without waiting for it.
    virtual void PlayWave(std::string_view name) = 0;
    virtual void Beep(unsigned frequency, unsigned milliseconds) = 0;

    // --- Outside programs, addresses, name look-ups and printers -------------
    // The folder of the system's own programs, with a trailing backslash.
    virtual std::string SystemFolder() = 0;
    // Opens the address with the program registered for its scheme, handing
    // it over as one argument that is never read as a command line.
    virtual void OpenAddress(const std::string& address) = 0;
    // The resolver's official name of a dotted IPv4 address, empty when there
    // is none. It waits for a name server, so callers make it off the GUI
    // thread; any thread may.
    virtual std::string HostNameOf(const std::string& address) = 0;
    // The print dialog; the chosen printer, or nothing when the user cancels
    // or there is no printer.
    virtual std::unique_ptr<PrintTarget> ChoosePrinter() = 0;
};

}  // namespace quippet
