// The close box hides the client into the tray, a left click on the tray icon brings it
// back, and the two ways out ask first and save the settings file on Yes.
#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "client_test.h"
#include "driver/hints.h"
#include "driver/keyboard.h"
#include "driver/message_box.h"

namespace quippet::driver {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view kSettingsFile = "QuippetC1.cfg";

// The lines of a text whose every line ends with CR LF; empty when one does not.
std::vector<std::string> CrLfLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (auto end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    if (start != text.size()) {
        return {};
    }
    return lines;
}

// The notification area as Wine's desktop shows it: its taskbar appears while it holds a
// tray icon, and each icon's tip is a tool of a tooltip of the taskbar's process.
Window Taskbar() { return Window(FindWindowA("Shell_TrayWnd", nullptr)); }

bool TrayHoldsAnIcon() { return Taskbar().Visible(); }

bool TrayShowsTip(std::string_view tip) {
    const std::vector<Hint> tips = HintsOf(Taskbar().ProcessId());
    return std::any_of(tips.begin(), tips.end(), [&](const Hint& h) { return h.text == tip; });
}

class TrayAndExitTest : public ClientTest {
protected:
    // Waits for the question that precedes the exit and checks it.
    Window WaitForExitQuestion(const Program& program) const {
        const Window box = WaitForMessageBox(program.Id(), "Request to Close Quippet");
        EXPECT_TRUE(box) << "no question before the exit";
        if (box) {
            EXPECT_EQ(MessageBoxText(box), "Are you sure?");
            EXPECT_TRUE(box.Child(IDYES));
            EXPECT_TRUE(box.Child(IDNO));
            EXPECT_FALSE(box.Child(IDOK));
            EXPECT_EQ(GetWindow(box.Handle(), GW_OWNER), main.Handle());
        }
        return box;
    }
};

TEST_F(TrayAndExitTest, TheCloseBoxHidesTheWindowIntoTheTray) {
    const struct {
        const char* what;
        std::function<void(const Window& main)> close;
    } cases[] = {
        {"the close box", [](const Window& w) { w.Post(WM_SYSCOMMAND, SC_CLOSE); }},
        {"a close message", [](const Window& w) { w.Post(WM_CLOSE); }},
        {"Alt+F4",
         [](const Window& w) {
             ASSERT_TRUE(SendChord(ControlOf(w, Control::ChatPane), {VK_MENU, VK_F4}));
         }},
    };
    Program program = StartClient();
    ASSERT_TRUE(main);
    const std::string chat = Find(Control::ChatPane).Text();
    EXPECT_FALSE(TrayHoldsAnIcon());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.close(main);
        EXPECT_TRUE(WaitUntil([&] { return !main.Visible(); })) << "the window stayed visible";
        EXPECT_TRUE(program.Running());
        EXPECT_TRUE(main) << "the window was destroyed";
        EXPECT_TRUE(WaitUntil(TrayHoldsAnIcon)) << "no tray icon";
        EXPECT_TRUE(TrayShowsTip("Left Click to Restore\r\nRight Click To Close Quippet"));

        PostTrayMouse(main, WM_LBUTTONUP);
        EXPECT_TRUE(WaitUntil([&] { return main.Visible(); })) << "the tray click did not restore";
        EXPECT_TRUE(WaitUntil([] { return !TrayHoldsAnIcon(); })) << "the icon stayed";
        EXPECT_FALSE(IsIconic(main.Handle()));
        EXPECT_EQ(main.Place(), (Rect{80, 80, 420, 420}));
        EXPECT_EQ(Find(Control::ChatPane).Text(), chat);
    }
    EXPECT_FALSE(folder.Exists(kSettingsFile)) << "hiding saved the settings";
}

// Explorer that restarts makes a new taskbar, without the icons of the old one, and tells
// every window: the icon of a client hidden in the tray comes back.
TEST_F(TrayAndExitTest, TheTrayIconComesBackOnANewTaskbar) {
    Program program = StartClient();
    ASSERT_TRUE(main);
    main.Post(WM_CLOSE);
    ASSERT_TRUE(WaitUntil([&] { return !main.Visible() && TrayHoldsAnIcon(); }));

    NOTIFYICONDATAA icon{};
    icon.cbSize = NOTIFYICONDATAA_V1_SIZE;
    icon.hWnd = main.Handle();
    icon.uID = 1;
    ASSERT_TRUE(Shell_NotifyIconA(NIM_DELETE, &icon)) << "the old taskbar is gone with its icon";
    ASSERT_TRUE(WaitUntil([] { return !TrayHoldsAnIcon(); }));
    main.Post(RegisterWindowMessageA("TaskbarCreated"));
    EXPECT_TRUE(WaitUntil(TrayHoldsAnIcon)) << "no icon on the new taskbar";
    EXPECT_TRUE(TrayShowsTip("Left Click to Restore\r\nRight Click To Close Quippet"));

    PostTrayMouse(main, WM_LBUTTONUP);
    EXPECT_TRUE(WaitUntil([&] { return main.Visible(); })) << "the icon brings the window back";
}

TEST_F(TrayAndExitTest, OtherTrayClicksLeaveTheWindowHidden) {
    Program program = StartClient();
    ASSERT_TRUE(main);
    main.Post(WM_CLOSE);
    ASSERT_TRUE(WaitUntil([&] { return !main.Visible(); }));
    for (const UINT mouse : {WM_LBUTTONDOWN, WM_RBUTTONUP, WM_LBUTTONDBLCLK, WM_MOUSEMOVE}) {
        PostTrayMouse(main, mouse);
    }
    // A left click after them shows that they have been handled, and did nothing.
    PostTrayMouse(main, WM_LBUTTONUP);
    ASSERT_TRUE(WaitUntil([&] { return main.Visible(); }));
    EXPECT_FALSE(WaitForMessageBox(program.Id(), "Request to Close Quippet", 0ms));
    EXPECT_TRUE(program.Running());
}

TEST_F(TrayAndExitTest, ExitAsksFirstAndSavesTheSettingsOnYes) {
    const struct {
        const char* what;
        std::function<void(const Window& main)> ask;
    } cases[] = {
        {"Close_Exit_Save", [](const Window& w) { ControlOf(w, Control::ExitButton).PostClick(); }},
        {"a right click on the tray icon",
         [](const Window& w) {
             w.Post(WM_CLOSE);
             ASSERT_TRUE(WaitUntil([&] { return !w.Visible(); }));
             PostTrayMouse(w, WM_RBUTTONDOWN);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Program program = StartClient();
        ASSERT_TRUE(main);
        EXPECT_EQ(Find(Control::ExitButton).Text(), "Close_Exit_Save");
        Find(Control::IdBox).SetText("Tester");
        Find(Control::PortBox).SetText("54999");

        // No: the program keeps running and saves nothing.
        c.ask(main);
        Window box = WaitForExitQuestion(program);
        ASSERT_TRUE(box);
        AnswerMessageBox(box, IDNO);
        ASSERT_TRUE(WaitUntil([&] { return !box; }));
        EXPECT_TRUE(program.Running());
        EXPECT_FALSE(folder.Exists(kSettingsFile));

        // Yes: it ends with exit code 0 and leaves its settings in its folder.
        c.ask(main);
        box = WaitForExitQuestion(program);
        ASSERT_TRUE(box);
        AnswerMessageBox(box, IDYES);
        EXPECT_EQ(program.WaitForExit(), DWORD{0});
        ASSERT_TRUE(folder.Exists(kSettingsFile));
        const std::string settings = folder.ReadFile(kSettingsFile);
        const std::vector<std::string> lines = CrLfLines(settings);
        ASSERT_EQ(lines.size(), 25u) << settings;
        EXPECT_EQ(lines[0], "127.0.0.1");
        EXPECT_EQ(lines[1], "Tester");
        EXPECT_EQ(lines[2], "54999");
        EXPECT_EQ(lines[17], "Arial");
        std::filesystem::remove(folder / kSettingsFile);
    }
}

TEST_F(TrayAndExitTest, CtrlKEndsAtOnceWithoutAQuestion) {
    Program program = StartClient();
    ASSERT_TRUE(main);
    ASSERT_TRUE(SendChord(Find(Control::ChatPane), {VK_CONTROL, 'K'}));
    EXPECT_EQ(program.WaitForExit(), DWORD{0});
    EXPECT_EQ(CrLfLines(folder.ReadFile(kSettingsFile)).size(), 25u);
}

}  // namespace
}  // namespace quippet::driver
