// The client on a 150 % display (the test's own Wine prefix at 144 DPI, which new
// processes take): the controls at 1.5 times their places, F6 round the controls,
// Up in InputPane, F3 with the Find dialog, the accessible names read through oleacc,
// InputPane grey until the login, and Ctrl+H from IdBox.
#include <gtest/gtest.h>

#include <oleacc.h>
#include <windows.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "chat/logged_in_test.h"
#include "driver/keyboard.h"
#include "window/controls.h"

namespace quippet::chat_test {
namespace {

using driver::FocusControl;
using driver::SendChord;
using driver::TopLevelWindows;
using driver::TypeKeys;
using driver::WaitUntil;

constexpr DWORD kDpi = 144;

// Set before any test starts a client, in this case's own prefix.
const bool kAt144Dpi = [] {
    HKEY desktop = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_SET_VALUE, &desktop) !=
        ERROR_SUCCESS) {
        return false;
    }
    const LONG set = RegSetValueExA(desktop, "LogPixels", 0, REG_DWORD,
                                    reinterpret_cast<const BYTE*>(&kDpi), sizeof kDpi);
    RegCloseKey(desktop);
    return set == ERROR_SUCCESS;
}();

// Each edge within a pixel of the place's edge at 1.5 times.
::testing::AssertionResult AtOneAndAHalfTimes(const Rect& drawn, const Rect& place) {
    const double edges[4][2] = {
        {static_cast<double>(drawn.left), place.left * 1.5},
        {static_cast<double>(drawn.top), place.top * 1.5},
        {static_cast<double>(drawn.left + drawn.width), (place.left + place.width) * 1.5},
        {static_cast<double>(drawn.top + drawn.height), (place.top + place.height) * 1.5}};
    for (const auto& [at, due] : edges) {
        if (std::abs(at - due) > 1.0) {
            return ::testing::AssertionFailure() << "an edge at " << at << " where " << due;
        }
    }
    return ::testing::AssertionSuccess();
}

// Presses and releases each key in turn, wherever the keyboard's focus is.
bool PressKeys(std::initializer_list<WORD> keys) {
    std::vector<INPUT> input;
    for (const WORD key : keys) {
        for (const DWORD flags : {DWORD{0}, DWORD{KEYEVENTF_KEYUP}}) {
            INPUT event{};
            event.type = INPUT_KEYBOARD;
            event.ki.wVk = key;
            event.ki.dwFlags = flags;
            input.push_back(event);
        }
    }
    return SendInput(static_cast<UINT>(input.size()), input.data(), sizeof(INPUT)) == input.size();
}

// The window of the client's GUI thread that has the keyboard focus.
HWND FocusOf(const ChatClient& client) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    const DWORD thread = GetWindowThreadProcessId(client.Main().Handle(), nullptr);
    return GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
}

// The panes that follow the window's size keep their left and top.
TEST(DesktopTest, TheControlsStandAtOneAndAHalfTimesTheirPlaces) {
    ASSERT_TRUE(kAt144Dpi) << "the prefix was not set to 144 DPI";
    ChatClient ann;
    for (const ControlSpec& entry : kControlTable) {
        if (entry.parent != Control::MainWindow || entry.kind == ControlKind::Form ||
            entry.kind == ControlKind::StatusWindow) {
            continue;
        }
        const Rect drawn = ann[entry.control].Place();
        if (entry.control == Control::ChatPane || entry.control == Control::InputPane ||
            entry.control == Control::UsersPane || entry.control == Control::SplitterBar) {
            EXPECT_NEAR(drawn.left, entry.place.left * 1.5, 1.0) << static_cast<int>(entry.control);
            continue;
        }
        EXPECT_TRUE(AtOneAndAHalfTimes(drawn, entry.place)) << static_cast<int>(entry.control);
    }
    EXPECT_NEAR(ann[Control::ChatPane].Place().top, 95 * 1.5, 1.0);
    const Rect main = ann.Main().Place();
    EXPECT_EQ(main.width, 630);
    EXPECT_EQ(main.height, 630);
}

TEST(DesktopTest, F6GoesRoundTheControlsAndPassesTheDisabledInputPane) {
    ChatClient ann;
    ASSERT_TRUE(FocusControl(ann[Control::IpBox]));
    for (Control next : {Control::IdBox, Control::UsersPane, Control::PortBox, Control::FqdnBox,
                         Control::AwayBox, Control::ChatPane, Control::IpBox}) {
        ASSERT_TRUE(PressKeys({VK_F6}));
        EXPECT_TRUE(WaitUntil([&] { return FocusOf(ann) == ann[next].Handle(); }))
            << "not at " << static_cast<int>(next);
    }
}

TEST_F(LoggedInTest, UpBringsBackTheLineSent) {
    ASSERT_TRUE(ann.Say("first words"));
    ASSERT_TRUE(ann.WaitForChat("<Ann> first words\r\n"));
    ann.Type("draft");
    ASSERT_TRUE(TypeKeys(Input(), {VK_UP}));
    EXPECT_TRUE(ann.WaitForText(Control::InputPane, "first words")) << Input().Text();
    ASSERT_TRUE(TypeKeys(Input(), {VK_DOWN}));
    EXPECT_TRUE(ann.WaitForText(Control::InputPane, "draft")) << Input().Text();
}

// The message loop hands the Find dialog its keys: the text typed and Enter reach it.
TEST(DesktopTest, F3OpensTheFindDialogAndEnterFindsAndSelects) {
    ChatClient ann;
    const Window chat = ann[Control::ChatPane];
    chat.SetText("alpha beta\r\ngamma beta\r\n");
    ASSERT_TRUE(TypeKeys(chat, {VK_F3}));
    Window find;
    ASSERT_TRUE(WaitUntil([&] {
        for (const Window& box : TopLevelWindows(ann.Id(), "#32770")) {
            if (box.Visible()) {
                find = box;
                return true;
            }
        }
        return false;
    }));
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == find.Handle(); }));
    ASSERT_TRUE(PressKeys({'B', 'E', 'T', 'A', VK_RETURN}));
    EXPECT_TRUE(WaitUntil([&] {
        return chat.Selection() == std::pair{6, 10};
    })) << chat.Selection().first
        << ".." << chat.Selection().second;
    ASSERT_TRUE(TypeKeys(chat, {VK_F3}));
    EXPECT_TRUE(WaitUntil([&] {
        return chat.Selection() == std::pair{17, 21};
    })) << chat.Selection().first
        << ".." << chat.Selection().second;
}

// What a screen reader reads, through the accessibility interface of another process.
TEST(DesktopTest, TheShortButtonsAndTheBoxesHaveNamesAScreenReaderReads) {
    ChatClient ann;
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    const struct {
        Control control;
        const wchar_t* name;
    } cases[] = {
        {Control::IdBox, L"Your ID"},
        {Control::IpBox, L"Server address"},
        {Control::AwayCycleButton, L"Toggle thru Away Messages"},
        {Control::CommandsButton, L"Review Quippet /slash Commands on Web"},
    };
    for (const auto& c : cases) {
        IAccessible* accessible = nullptr;
        const HRESULT found =
            AccessibleObjectFromWindow(ann[c.control].Handle(), OBJID_CLIENT, __uuidof(IAccessible),
                                       reinterpret_cast<void**>(&accessible));
        ASSERT_TRUE(SUCCEEDED(found)) << std::hex << found;
        VARIANT self{};
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        BSTR name = nullptr;
        EXPECT_TRUE(SUCCEEDED(accessible->get_accName(self, &name)));
        EXPECT_EQ(std::wstring(name != nullptr ? name : L""), c.name);
        SysFreeString(name);
        accessible->Release();
    }
    EXPECT_EQ(ann[Control::AwayCycleButton].Text(), "T") << "the caption stays";
    CoUninitialize();
}

// The colour drawn on the screen at the middle of a control, below any cue.
COLORREF ColourAtTheMiddleOf(const Window& control) {
    RECT place{};
    GetWindowRect(control.Handle(), &place);
    HDC screen = GetDC(nullptr);
    const COLORREF colour =
        GetPixel(screen, (place.left + place.right) / 2, (place.top + place.bottom) / 2);
    ReleaseDC(nullptr, screen);
    return colour;
}

// The rich-edit control does not grey itself: the client does, until the login.
TEST(DesktopTest, InputPaneIsGreyUntilTheLoginAndThenTakesThePanesColour) {
    driver::ChatServer server;
    ChatClient ann;
    const Window input = ann[Control::InputPane];
    EXPECT_TRUE(WaitUntil([&] { return ColourAtTheMiddleOf(input) == GetSysColor(COLOR_BTNFACE); }))
        << std::hex << ColourAtTheMiddleOf(input);
    ASSERT_TRUE(ann.Connect(server.Port(), "Ann"));
    ASSERT_TRUE(ann.LogIn());
    EXPECT_TRUE(WaitUntil([&] { return ColourAtTheMiddleOf(input) == RGB(254, 251, 180); }))
        << std::hex << ColourAtTheMiddleOf(input);
}

// An edit box would take Ctrl+H as a backspace.
TEST(DesktopTest, CtrlHFromIdBoxShowsTheHotKeysAndDeletesNothing) {
    ChatClient ann;
    const Window id = ann[Control::IdBox];
    id.Select(7, 7);
    ASSERT_TRUE(SendChord(id, {VK_CONTROL, 'H'}));
    EXPECT_TRUE(WaitUntil([&] { return ann[Control::HotKeysWindow].Visible(); }));
    EXPECT_EQ(id.Text(), "Visitor");
}

}  // namespace
}  // namespace quippet::chat_test
