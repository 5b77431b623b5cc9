#include "upgrade/utility_under_test.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "driver/wait.h"
#include "win32/common/control_font.h"
#include "win32/upgrade_qp/upgrade_window_ids.h"

namespace quippet::upgrade_e2e {

namespace fs = std::filesystem;

namespace {

// Matched as whole lines to leave them out of the width check, so they must equal the utility's
// text exactly.
const std::array<std::string, 3> kStartUpLines{"Is Quippet currently running? If YES",
                                               "then, CLOSE Quippet BEFORE proceeding!",
                                               "Then click -Check for UPGRADE- button"};

}  // namespace

std::string BuiltFile(const std::string& name) {
    const fs::path path = driver::BuildOutputFolder() / name;
    // Binary mode keeps CR LF pairs and program bytes as they are.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // Throws, so that a missing fixture cannot pass for an empty program.
        throw std::runtime_error("missing build output " + path.string());
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Fixture(const std::string& name) { return BuiltFile("upgrade_fixtures/" + name); }

std::string MakerPin() {
    std::string pin = Fixture("maker.pin");
    // The settings file adds its own CR LF after the pin, so the one from the file is dropped.
    pin.erase(pin.find_last_not_of("\r\n") + 1);
    return pin;
}

// The backslash breaks must go first, or the second loop would turn them into blanks and split a
// path in two.
std::string Flowed(std::string text) {
    for (std::size_t at; (at = text.find("\\\r\n")) != std::string::npos;) {
        text.erase(at + 1, 2);
    }
    for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) {
        text.replace(at, 2, " ");
    }
    return text;
}

bool Shown(const std::vector<std::string>& texts, const std::string& text) {
    return std::ranges::find(texts, text) != texts.end();
}

// Texts of `all` may be skipped: with 1, 2, 3 in `all`, seeing 1, 3 passes and 3, 1 fails. An
// empty `seen` passes.
bool InOrderWithin(const std::vector<std::string>& seen, const std::vector<std::string>& all) {
    auto next = all.begin();
    for (const std::string& text : seen) {
        next = std::find(next, all.end(), text);
        if (next == all.end()) {
            return false;
        }
        // Steps past the match, so a text seen twice must stand in `all` twice.
        ++next;
    }
    return true;
}

UtilityFolder::UtilityFolder(const std::optional<std::string>& client, std::uint16_t port,
                             const std::string& pin, const std::string& moreSettings) {
    folder_.CopyProgram("upgrade_qp.exe");
    if (client) {
        folder_.WriteFile("quippet.exe", *client);
    }
    folder_.WriteFile("upgrade_qp.cfg", "UpgradeServerHost = 127.0.0.1\r\nUpgradeServerPort = " +
                                            std::to_string(port) + "\r\nSignerPin = " + pin +
                                            "\r\n" + moreSettings);
}

// A line without its CR LF is still being written and is not counted; no log means no start.
std::vector<std::string> UtilityFolder::ClientStarts() const {
    std::vector<std::string> starts;
    if (!folder_.Exists("started.log")) {
        return starts;
    }
    std::string log = folder_.ReadFile("started.log");
    for (std::size_t end; (end = log.find("\r\n")) != std::string::npos; log.erase(0, end + 2)) {
        starts.push_back(log.substr(0, end));
    }
    return starts;
}

UtilityUnderTest::UtilityUnderTest(const std::filesystem::path& utility)
    : program_(driver::Program::Start(utility)) {
    window_ = driver::WaitForWindow(program_.Id(), upgrade_window::kTitle);
    if (!window_ || !driver::WaitUntil([&] {
            return MessageText().ends_with("Then click -Check for UPGRADE- button\r\n");
        })) {
        throw std::runtime_error("the utility did not show its window");
    }
    // Started last: the thread uses `window_`, and a throw above must not leave a running thread
    // behind.
    recorder_ = std::thread([this] { RecordStatus(); });
}

UtilityUnderTest::~UtilityUnderTest() {
    // Cleared before the join, as the recorder's loop ends on it.
    recording_ = false;
    recorder_.join();
}

void UtilityUnderTest::RecordStatus() {
    const HWND bar = Control(upgrade_window::kStatusBarId).Handle();
    // Starts empty, so the bar's blank text at the start is not recorded.
    std::string last;
    while (recording_) {
        // One message per look: a busy utility answers it at its next pump,
        // which follows each new text at once, so each text is seen.
        char text[512] = {};
        DWORD_PTR copied = 0;
        // The time limit keeps a hung utility from blocking this thread, and with it the
        // destructor's join, for good.
        if (!SendMessageTimeoutA(bar, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text),
                                 SMTO_NORMAL, 5000, &copied)) {
            return;  // the utility has ended
        }
        if (last == text) {
            Sleep(1);  // only an idle utility answers again this soon
            continue;
        }
        last = text;
        // Taken after the message has been answered, so StatusTexts never waits on the utility.
        const std::lock_guard lock(mutex_);
        statusTexts_.push_back(last);
    }
}

std::string UtilityUnderTest::MessageText() const {
    return Control(upgrade_window::kMessagePaneId).Text();
}

std::vector<std::string> UtilityUnderTest::LinesPastTheRightEdge() const {
    const HWND pane = Control(upgrade_window::kMessagePaneId).Handle();
    RECT client{};
    GetClientRect(pane, &client);
    // The pane's text starts one pixel in from either side of its client area.
    LONG width = client.right - 2;
    // Without a scroll bar its width is set aside: a client area of 224 and a bar of 17 give 224 -
    // 2 - 17 = 205. With the bar shown, the client area is already narrower.
    if ((GetWindowLongA(pane, GWL_STYLE) & WS_VSCROLL) == 0) {
        width -= GetSystemMetrics(SM_CXVSCROLL);
    }
    const HFONT font = win32::CreateControlFont();
    HDC screen = GetDC(nullptr);
    const HGDIOBJ previous = SelectObject(screen, font);
    std::vector<std::string> wide;
    std::string text = MessageText();
    for (std::size_t end; (end = text.find("\r\n")) != std::string::npos; text.erase(0, end + 2)) {
        const std::string line = text.substr(0, end);
        SIZE size{};
        GetTextExtentPoint32A(screen, line.c_str(), static_cast<int>(line.size()), &size);
        if (size.cx > width && std::ranges::find(kStartUpLines, line) == kStartUpLines.end()) {
            wide.push_back(line + " (" + std::to_string(size.cx) + " of " + std::to_string(width) +
                           " pixels)");
        }
    }
    // The font must be out of the device context before it can be deleted.
    SelectObject(screen, previous);
    ReleaseDC(nullptr, screen);
    DeleteObject(font);
    return wide;
}

std::string UtilityUnderTest::StatusText() const {
    return Control(upgrade_window::kStatusBarId).Text();
}

std::vector<std::string> UtilityUnderTest::StatusTexts() const {
    // The copy is made under the lock, so the caller can walk it while the recorder adds more.
    const std::lock_guard lock(mutex_);
    return statusTexts_;
}

void UtilityUnderTest::ClickCheck() const { Control(upgrade_window::kCheckButtonId).PostClick(); }

void UtilityUnderTest::ClickClose() const { Control(upgrade_window::kCloseButtonId).PostClick(); }

bool UtilityUnderTest::WaitForLastLines(const std::vector<std::string>& lines,
                                        std::chrono::milliseconds timeout) const {
    std::string tail;
    for (const std::string& line : lines) {
        tail += line + "\r\n";
    }
    return driver::WaitUntil(
        [&] {
            // A failed read counts as not there yet, so the wait goes on until its timeout.
            try {
                return MessageText().ends_with(tail);
            } catch (const std::exception&) {
                return false;
            }
        },
        timeout);
}

}  // namespace quippet::upgrade_e2e
