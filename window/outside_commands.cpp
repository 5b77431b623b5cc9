// The commands that reach outside the chat: the maker's pages, links, the web
// search, the scratch file, the voice programs, a user's address and the
// About box.
#include <memory>
#include <string>

#include "records/record_files.h"
#include "window/client.h"

namespace quippet {

namespace {

// Keeps a path with spaces as one item of a command line. Quotes inside the text are not escaped;
// Windows file names cannot hold them.
std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

void Client::ShowCommandsPage() {
    shell_.OpenAddress(options_.helpServerAddress + "/qp/chelp.php");
}

void Client::ShowHelpPage() { shell_.OpenAddress(options_.helpServerAddress + "/qp/qpdocs.php"); }

// The link is cut from ChatPane's text by the given range. Only what OpenableAddress returns
// reaches the shell; when it turns the link down, the link is written to the chat instead.
void Client::OpenChatLink(long first, long end) {
    const std::string link = LinkText(controls_.Text(Control::ChatPane), first, end);
    if (const std::optional<std::string> address = OpenableAddress(link)) {
        shell_.OpenAddress(*address);
    } else {
        AppendChatLine(
            "\r\nLink NOT opened (only http, https, mailto and www. links are): " + link + "\r\n");
    }
}

void Client::SearchSelection() {
    const std::string selected = panes_.SelectedText(Control::ChatPane);
    if (selected.empty()) {
        AppendChatLine("\r\nError! Nothing was Selected (Highlighted) to Google!\r\n");
    } else {
        shell_.OpenAddress(SearchAddress(options_.searchServiceAddress, selected));
        panes_.CollapseSelection(Control::ChatPane);
    }
    controls_.Focus(Control::InputPane);
}

// The selection is collapsed only after the data is written, so after a failed write it still
// stands and the command can be given again. The file is already complete when NOTEPAD is started,
// so that call's result changes nothing here.
void Client::SaveScratch() {
    const std::string selected = panes_.SelectedText(Control::ChatPane);
    const std::string scratch = programFolder_ + std::string(kScratchFile);
    if (selected.empty()) {
        AppendChatLine("\r\nError! Nothing was Selected (Highlighted) to save!\r\n");
    } else if (!files_.RewriteFile(
                   scratch, ScratchFileBytes(codePage_, "Data saved in " + scratch +
                                                            "\r\nEdit or SaveAs data below as "
                                                            "required!\r\n\r\n" +
                                                            selected))) {
        AppendChatLine("\r\nError! " + scratch + " could not be written!\r\n");
    } else {
        // SystemFolder's text is joined directly to the program name, so it has to end in a
        // separator.
        shell_.StartProgram(Quoted(shell_.SystemFolder() + "NOTEPAD.EXE") + " " + Quoted(scratch),
                            programFolder_);
        panes_.CollapseSelection(Control::ChatPane);
    }
    controls_.Focus(Control::InputPane);
}

void Client::RunVoip1() { RunVoip("VOIP.EXE"); }

void Client::RunVoip2() { RunVoip("VOIP2.EXE"); }

// An empty problem means the program was started. Only then does the window go to the tray; after
// a failure a message box tells of it, and InputPane gets the focus either way.
void Client::RunVoip(std::string_view program) {
    const std::string path = programFolder_ + std::string(program);
    std::string problem;
    if (!files_.FileExists(path)) {
        problem = std::string(program) + " NOT Found!";
    } else if (shell_.StartProgram(Quoted(path), "")) {
        MinimiseToTray();
    } else {
        problem = "Error! " + std::string(program) + " could not be started!";
    }
    if (!problem.empty()) {
        dialogs_.ShowMessageBox(Control::MainWindow, problem, "quippet", MessageBoxKind::Ok);
    }
    controls_.Focus(Control::InputPane);
}

void Client::ResolveUserIp() {
    // The resolver's broadcast answer is no host's name.
    constexpr std::string_view kBroadcast = "255.255.255.255";
    if (controls_.Text(Control::UsersPane).empty()) {
        AppendChatLine("\r\nError: Users Window empty!\r\n");
    } else if (const std::optional<UsersLine> user =
                   ParseUsersLine(panes_.LineAtSelection(Control::UsersPane).substr(0, 255))) {
        if (IsDottedIPv4(user->address) && user->address != kBroadcast) {
            // A name server may take seconds: the window answers meanwhile.
            auto name = std::make_shared<std::string>();
            // The work can outlast this method, so address and user are copied and name is shared:
            // the first function fills it, the second reads it for the chat lines. The second also
            // uses this, so the client must still exist when it runs.
            scheduler_.RunElsewhere([&shell = shell_, address = user->address,
                                     name] { *name = shell.HostNameOf(address); },
                                    [this, user = *user, name] { WriteUserLinks(user, *name); });
        } else {
            WriteUserLinks(*user, "");
        }
    } else {
        AppendChatLine(
            "\r\nError: that line of the Users Window holds no <ID> and IP address!\r\n");
    }
    controls_.Focus(Control::InputPane);
}

// With an empty hostName the line simply ends after "resolves to"; for an address that is not
// IPv4, hostName is not used. The call sign link is written in both cases.
void Client::WriteUserLinks(const UsersLine& user, std::string_view hostName) {
    if (IsDottedIPv4(user.address)) {
        AppendChatLine("\r\nIP: " + user.address + " resolves to " + std::string(hostName));
        AppendChatLine("Want more Info? click: " + options_.ipTracerAddress + "/ip_tracer/" +
                       user.address + "\r\n");
    } else {
        AppendChatLine("\r\nIP: " + user.address + " is not an IPv4 address\r\n");
    }
    AppendChatLine("For HAM Radio calls only! Edit this link if needed");
    // The ID becomes part of the address, so characters with a meaning there must be encoded; a
    // space, for one, becomes %20.
    AppendChatLine("then click: " + options_.callSignLookupAddress + "/db/" +
                   PercentEncode(user.id) + "\r\n");
}

void Client::ShowAbout() {
    dialogs_.ShowMessageBox(Control::MainWindow, "Quippet Version " + std::string(kVersionText),
                            "quippet", MessageBoxKind::Ok);
}

}  // namespace quippet
