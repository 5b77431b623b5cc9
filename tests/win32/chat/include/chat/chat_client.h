// One running quippet.exe, in a folder of its own, operated the way its user operates
// it: the connection fields, the buttons, typing into InputPane and Enter, hot keys.
#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/client.h"
#include "driver/loopback.h"
#include "driver/program.h"
#include "driver/test_folder.h"
#include "driver/wait.h"
#include "driver/window.h"

namespace quippet::chat_test {

using driver::Window;

inline constexpr std::string_view kSettingsFile = "QuippetC1.cfg";
inline constexpr std::string_view kClientOptionsFile = "quippet.cfg";
inline constexpr std::string_view kChatLogFile = "QUIPPETLOG.TXT";

// A settings file text: 25 lines, each ended by CR LF, as the client saves them after
// a first start when nothing was changed, with `changes` (line number to text) applied.
std::string SettingsText(const std::map<int, std::string>& changes = {});
// Line `number` (from 1) of a settings file text; empty beyond its end.
std::string SettingsLine(std::string_view text, int number);

// A user of the chat server played by the test itself: connected to 127.0.0.1:`port`
// and logged in as `id`. Nothing when the server does not announce the login.
std::optional<driver::LoopbackConnection> LogInAs(std::uint16_t port, std::string_view id);

class ChatClient {
public:
    // Copies quippet.exe into a new folder (into its folder `home`, a UTF-8 name, when
    // given), writes `settings` there as the settings file and `options` as
    // quippet.cfg when given, starts it and waits for MainWindow. The client of a test
    // that starts another one must be made multi-instance first (MakeMultiInstance).
    explicit ChatClient(std::optional<std::string> settings = std::nullopt,
                        std::optional<std::string> options = std::nullopt, std::string home = {});

    const driver::TestFolder& Folder() const { return folder_; }
    // The name of a file beside quippet.exe, for Folder().
    std::string InHome(std::string_view name) const;
    driver::Program& Process() { return program_; }
    DWORD Id() const { return program_.Id(); }
    // MainWindow under either of its titles.
    Window Main() const;
    Window operator[](Control control) const;

    // Restarts the client from the same folder after it has ended.
    void Restart();

    // The hot key Ctrl+`key` typed in ChatPane; false when the keys were refused.
    bool PressHotKey(char key) const;
    // Ctrl+W: the client's title becomes the multi-instance one, so that a second
    // copy may start beside it.
    bool MakeMultiInstance() const;

    // Fills IdBox, IpBox (127.0.0.1) and PortBox, clicks "1. CONNECT" and waits for
    // "Connected!".
    bool Connect(std::uint16_t port, std::string_view id) const;
    // Clicks "1. CONNECT" with the fields as they are and waits for "Connected!".
    bool ClickConnect() const;
    // Clicks "2. LOGIN" and waits until the client is in the logged-in state.
    bool LogIn() const;
    // Replaces InputPane's text by `text` and presses Enter.
    bool Say(std::string_view text) const;
    // Types `text` at the end of what InputPane holds.
    void Type(std::string_view text) const;
    // Enter in InputPane: waits until the line is sent, the pane is empty and
    // SendButton takes the next line.
    bool PressEnter() const;
    // Clicks SendButton and waits until the line is sent and the pane is empty.
    bool ClickSend() const;

    std::string ChatText() const { return (*this)[Control::ChatPane].Text(); }
    // A position in ChatPane's text: later waits look only at what came after it.
    std::size_t ChatMark() const { return ChatText().size(); }
    // Waits until ChatPane shows `text` after `mark`.
    bool WaitForChat(std::string_view text, std::size_t mark = 0,
                     std::chrono::milliseconds timeout = driver::kDefaultTimeout) const;
    // The IDs UsersPane lists, one per line of the form "<ID> 127.0.0.1 [...";
    // a line of another form is given whole, behind "?".
    std::vector<std::string> ListedUsers() const;
    // Waits until UsersPane lists exactly `ids`, in that order.
    bool WaitForUsers(const std::vector<std::string>& ids) const;

    std::string Status() const { return (*this)[Control::StatusBar].Text(); }
    bool WaitForStatus(std::string_view text,
                       std::chrono::milliseconds timeout = driver::kDefaultTimeout) const;
    // Waits until `control`'s text is `text`.
    bool WaitForText(Control control, std::string_view text,
                     std::chrono::milliseconds timeout = driver::kDefaultTimeout) const;

private:
    void Start();

    driver::TestFolder folder_;  // outlives the program started in it
    std::string home_;           // quippet.exe's folder in it; empty: the folder itself
    driver::Program program_;
    Window main_;
};

}  // namespace quippet::chat_test
