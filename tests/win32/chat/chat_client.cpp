/*
 * Runs one copy of the client program from a test folder and works its controls as a user would.
 * Construction puts the program and any settings in the folder, starts it and waits for the main
 * window, which later control lookups build on. Actions go in the order connect, log in, then send
 * lines; most finish by polling the controls until the result shows, and report failure as false.
 * Chat output is told from older text by a mark taken before the action. Free functions build and
 * read settings text, and log a user in over a bare connection without a client.
 */
#include "chat/chat_client.h"

#include "driver/keyboard.h"

#include <limits>
#include <regex>
#include <stdexcept>

namespace quippet::chat_test {

namespace {

// Has to equal the highest key in DefaultSettings: SettingsText looks up each number from 1 to
// this one, and a missing key throws.
constexpr int kSettingsLines = 25;
constexpr std::string_view kLineEnd = "\r\n";

// `name` in the folder `home` of `folder` (the folder itself when empty).
std::string InFolder(const std::string& home, std::string_view name) {
    return home.empty() ? std::string(name) : home + "/" + std::string(name);
}

driver::Program StartIn(const driver::TestFolder& folder, const std::string& home) {
    return driver::Program::Start(folder / InFolder(home, driver::kClientProgram));
}

// The files are written before the start, so that they are in place when the program comes up.
// Without a value no file is written, which differs from an empty string: that creates an empty
// file.
driver::Program CopyAndStart(const driver::TestFolder& folder, const std::string& home,
                             const std::optional<std::string>& settings,
                             const std::optional<std::string>& options) {
    folder.CopyProgram(driver::kClientProgram, home);
    if (settings) {
        folder.WriteFile(InFolder(home, kSettingsFile), *settings);
    }
    if (options) {
        folder.WriteFile(InFolder(home, kClientOptionsFile), *options);
    }
    return StartIn(folder, home);
}

// The lines of the settings file a first start saves, by line number.
std::map<int, std::string> DefaultSettings() {
    return {
        {1, "127.0.0.1"}, {2, "Visitor"}, {3, "54537"},  {4, "80"},   {5, "80"},
        {6, "420"},       {7, "420"},     {8, "129"},    {9, "392"},  {10, "234"},
        {11, "392"},      {12, "0"},      {13, "0"},     {14, "0"},   {15, ""},
        {16, "0"},        {17, "0"},      {18, "Arial"}, {19, "-16"}, {20, "700"},
        {21, "11860990"}, {22, "128"},    {23, "0"},     {24, "0"},   {25, "0"},
    };
}

}  // namespace

// Changes replace whole lines by number: {{3, "6000"}} alters the third line and leaves the other
// 24 at their defaults. A number outside 1 to 25 throws std::out_of_range instead of adding a
// line. The last line gets a line end too.
std::string SettingsText(const std::map<int, std::string>& changes) {
    std::map<int, std::string> lines = DefaultSettings();
    for (const auto& [number, text] : changes) {
        lines.at(number) = text;
    }
    std::string file;
    for (int number = 1; number <= kSettingsLines; ++number) {
        file.append(lines.at(number)).append(kLineEnd);
    }
    return file;
}

std::string SettingsLine(std::string_view text, int number) {
    std::size_t start = 0;
    for (int line = 1; line < number; ++line) {
        const std::size_t end = text.find(kLineEnd, start);
        if (end == text.npos) {
            return {};
        }
        start = end + kLineEnd.size();
    }
    // For a last line without a line end, find gives npos and the count becomes huge; substr clips
    // it to the rest of the text.
    return std::string(text.substr(start, text.find(kLineEnd, start) - start));
}

// Waits for the server's login announcement before handing over the connection, so the caller can
// rely on the user being logged in. A failed connect, send or wait all give nullopt.
std::optional<driver::LoopbackConnection> LogInAs(std::uint16_t port, std::string_view id) {
    auto connection = driver::ConnectLoopback(port);
    const std::string joined = "<" + std::string(id) + "> just Logged In!";
    if (!connection || !connection->Send("<" + std::string(id) + "> /LOGIN") ||
        !connection->WaitForReceived(
            [&](const std::string& r) { return r.find(joined) != std::string::npos; })) {
        return std::nullopt;
    }
    return connection;
}

// Starting the program uses folder_ and home_, so both must be declared before program_ in the
// class. It reads home_ because the parameter has been moved from by then.
ChatClient::ChatClient(std::optional<std::string> settings, std::optional<std::string> options,
                       std::string home)
    : home_(std::move(home)), program_(CopyAndStart(folder_, home_, settings, options)) {
    Start();
}

std::string ChatClient::InHome(std::string_view name) const { return InFolder(home_, name); }

// Copies and writes nothing, so the new process finds the folder as the last run left it. Start
// then replaces main_, which still refers to the earlier process's window.
void ChatClient::Restart() {
    program_ = StartIn(folder_, home_);
    Start();
}

void ChatClient::Start() {
    main_ = driver::WaitForMainWindow(program_.Id());
    if (!main_) {
        throw std::runtime_error("quippet.exe showed no main window");
    }
}

Window ChatClient::Main() const { return main_; }

// Looks the window up on each call. Forms are searched by process, direct children of the main
// window through main_, and controls on other forms across the process.
Window ChatClient::operator[](Control control) const {
    if (SpecOf(control).kind == ControlKind::Form) {
        return driver::FindForm(program_.Id(), control);
    }
    if (SpecOf(control).parent == Control::MainWindow) {
        return driver::ControlOf(main_, control);
    }
    return driver::FindControl(program_.Id(), control);
}

// The character doubles as the virtual key code, which holds for capitals and digits; a lowercase
// 'w' would be the code of F8.
bool ChatClient::PressHotKey(char key) const {
    // Through the keyboard: the client runs a Ctrl command only while the keyboard
    // holds Ctrl, which posted key messages leave up.
    return driver::SendChord((*this)[Control::ChatPane], {VK_CONTROL, static_cast<WORD>(key)});
}

bool ChatClient::MakeMultiInstance() const {
    return PressHotKey('W') &&
           driver::WaitUntil([&] { return main_.Text() == kMultiInstanceTitle; });
}

bool ChatClient::Connect(std::uint16_t port, std::string_view id) const {
    (*this)[Control::IdBox].SetText(id);
    (*this)[Control::IpBox].SetText("127.0.0.1");
    (*this)[Control::PortBox].SetText(std::to_string(port));
    return ClickConnect();
}

bool ChatClient::ClickConnect() const {
    // Taken before the click, so a "Connected!" left from an earlier connection does not count.
    const std::size_t mark = ChatMark();
    // Connecting takes its completion tests of a second each: post the click.
    (*this)[Control::ConnectButton].PostClick();
    return WaitForChat("Connected!", mark);
}

// True means the controls reached their logged-in state; whether the server answered is not
// checked here.
bool ChatClient::LogIn() const {
    // As a user can: a click on LOGIN once it is enabled, after the connect has ended.
    if (!driver::WaitUntil([&] { return (*this)[Control::LoginButton].Enabled(); })) {
        return false;
    }
    (*this)[Control::LoginButton].PostClick();
    // The last step of the login enables these.
    return driver::WaitUntil([&] {
        return (*this)[Control::InputPane].Enabled() &&
               (*this)[Control::AwayFlashButton].Enabled() &&
               (*this)[Control::SendButton].Enabled() &&
               (*this)[Control::SendButton].Text() == "Send";
    });
}

bool ChatClient::Say(std::string_view text) const {
    (*this)[Control::InputPane].SetText(text);
    return PressEnter();
}

// Adds to what the pane holds, where Say replaces it: with an empty selection, the replacement is
// a plain insertion.
void ChatClient::Type(std::string_view text) const {
    const Window input = (*this)[Control::InputPane];
    // A position beyond the end puts the caret after the last character.
    constexpr int kBeyondTheEnd = std::numeric_limits<int>::max();
    input.Select(kBeyondTheEnd, kBeyondTheEnd);
    input.ReplaceSelection(text);
}

// Needs text in the pane beforehand, since its disappearance is the sign that the posted key was
// handled.
bool ChatClient::PressEnter() const {
    const Window input = (*this)[Control::InputPane];
    input.PostKeyDown(VK_RETURN);
    input.PostKeyUp(VK_RETURN);
    // The line goes out on the key-down and the pane is emptied; the key itself is
    // kept from the pane.
    return driver::WaitUntil(
        [&] { return input.Text().empty() && (*this)[Control::SendButton].Enabled(); });
}

bool ChatClient::ClickSend() const {
    const Window input = (*this)[Control::InputPane];
    // The send button stays disabled until the line is out.
    (*this)[Control::SendButton].PostClick();
    return driver::WaitUntil(
        [&] { return input.Text().empty() && (*this)[Control::SendButton].Enabled(); });
}

bool ChatClient::WaitForChat(std::string_view text, std::size_t mark,
                             std::chrono::milliseconds timeout) const {
    return driver::WaitUntil(
        [&] {
            const std::string chat = ChatText();
            // The size test makes even an empty `text` wait for output beyond the mark.
            return chat.size() > mark && chat.find(text, mark) != std::string::npos;
        },
        timeout);
}

std::vector<std::string> ChatClient::ListedUsers() const {
    static const std::regex kUserLine(R"(<([^>]*)> 127\.0\.0\.1 \[.*)");
    const std::string text = (*this)[Control::UsersPane].Text();
    std::vector<std::string> ids;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(kLineEnd, start);
        if (end == text.npos) {
            end = text.size();
        }
        const std::string line = text.substr(start, end - start);
        std::smatch match;
        // A line of another form is kept with a "?" in front, so it spoils a comparison visibly
        // instead of vanishing from the list.
        ids.push_back(std::regex_match(line, match, kUserLine) ? match[1].str() : "?" + line);
        start = end + kLineEnd.size();
    }
    return ids;
}

// Order and duplicates count: the list must equal `ids` exactly.
bool ChatClient::WaitForUsers(const std::vector<std::string>& ids) const {
    return driver::WaitUntil([&] { return ListedUsers() == ids; });
}

bool ChatClient::WaitForStatus(std::string_view text, std::chrono::milliseconds timeout) const {
    return WaitForText(Control::StatusBar, text, timeout);
}

bool ChatClient::WaitForText(Control control, std::string_view text,
                             std::chrono::milliseconds timeout) const {
    return driver::WaitUntil([&] { return (*this)[control].Text() == text; }, timeout);
}

}  // namespace quippet::chat_test
