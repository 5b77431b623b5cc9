// The client's windows right after start-up and when the user resizes MainWindow: every
// control of the roster where it belongs, with its class, text, state and hint; the
// greeting; the status line; the two hidden forms.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "client_test.h"
#include "driver/hints.h"

namespace quippet::driver {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view kStartStatus =
    "Grab and drag sides with mouse to expand or reposition GUI, use mouseover hints for help";

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The window class of each kind of control, in lower case (class names are
// case-insensitive).
std::string ClassOfKind(ControlKind kind) {
    switch (kind) {
        case ControlKind::RichPane:
            return "richedit20w";
        case ControlKind::EditBox:
            return "edit";
        case ControlKind::PushButton:
        case ControlKind::CheckBox:
            return "button";
        case ControlKind::Bar:
            return "static";
        case ControlKind::StatusWindow:
            return "msctls_statusbar32";
        case ControlKind::Form:
            break;
    }
    return "";
}

bool IsFormControl(const ControlSpec& entry, Control form) {
    return entry.parent == form && entry.kind != ControlKind::Form &&
           entry.control != Control::StatusBar;
}

LONG_PTR StyleOf(const Window& window) { return GetWindowLongPtrA(window.Handle(), GWL_STYLE); }

// The places LayoutMainWindow gives the four panes that follow the window's size, for a
// main window of outer width `outerWidth` and client size `client`. The splitter's
// height is not the layout's: it is left out (0).
struct FollowingPlaces {
    Rect chat, input, users, splitter;
};

Rect WithoutHeight(Rect place) {
    place.height = 0;
    return place;
}

FollowingPlaces LaidOut(int outerWidth, const Rect& client) {
    const int cw = client.width;
    const int ch = client.height;
    const Rect input{10, ch - 140, cw - 20, SpecOf(Control::InputPane).place.height};
    // Halves go to the even neighbour.
    const int half = static_cast<int>(std::nearbyint(outerWidth / 2.0));
    return {
        .chat = {10, 95, cw - 20, ch - 245},
        .input = input,
        .users = {385, 0, half - 80, 90},
        .splitter = {14, input.top - 6, input.width - 4, 0},
    };
}

// The same four as created.
FollowingPlaces AsCreated() {
    return {SpecOf(Control::ChatPane).place, SpecOf(Control::InputPane).place,
            SpecOf(Control::UsersPane).place, WithoutHeight(SpecOf(Control::SplitterBar).place)};
}

std::string Describe(const Rect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.width) +
           "x" + std::to_string(r.height);
}

class MainWindowTest : public ClientTest {
protected:
    FollowingPlaces PlacesNow() const {
        return {Find(Control::ChatPane).Place(), Find(Control::InputPane).Place(),
                Find(Control::UsersPane).Place(),
                WithoutHeight(Find(Control::SplitterBar).Place())};
    }

    // Expects the four panes that follow the window's size where `expected` puts them.
    void ExpectPlaces(const FollowingPlaces& expected) const {
        const FollowingPlaces now = PlacesNow();
        EXPECT_EQ(Describe(now.chat), Describe(expected.chat)) << "ChatPane";
        EXPECT_EQ(Describe(now.input), Describe(expected.input)) << "InputPane";
        EXPECT_EQ(Describe(now.users), Describe(expected.users)) << "UsersPane";
        EXPECT_EQ(Describe(now.splitter), Describe(expected.splitter)) << "SplitterBar";
    }
};

TEST_F(MainWindowTest, ShowsTheMainWindowWithItsTitleFrameAndMenuBar) {
    Program program = StartClient();
    ASSERT_TRUE(main);
    EXPECT_EQ(main.Text(), "Quippet V7.2 - Private Chat");
    EXPECT_TRUE(main.Visible());
    EXPECT_FALSE(IsIconic(main.Handle()));
    EXPECT_EQ(main.Place(), (Rect{80, 80, 420, 420}));

    const LONG_PTR style = StyleOf(main);
    EXPECT_TRUE(style & WS_THICKFRAME) << "the window can be resized";
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_MINIMIZEBOX);
    EXPECT_NE(GetMenu(main.Handle()), nullptr) << "the popup menu's menu bar";
}

TEST_F(MainWindowTest, ShowsEveryControlWithItsClassTextAndState) {
    Program program = StartClient();
    ASSERT_TRUE(main);
    for (const ControlSpec& entry : kControlTable) {
        if (!IsFormControl(entry, Control::MainWindow)) {
            continue;
        }
        SCOPED_TRACE(NameOf(entry.control));
        const Window control = Find(entry.control);
        ASSERT_TRUE(control);
        EXPECT_EQ(Lower(control.ClassName()), ClassOfKind(entry.kind));
        EXPECT_TRUE(IsWindowUnicode(control.Handle())) << "made by the wide calls";
        EXPECT_TRUE(control.Visible());
        // AwayFlashButton is disabled once the controls exist.
        const bool enabled =
            (entry.traits & kDisabled) == 0 && entry.control != Control::AwayFlashButton;
        EXPECT_EQ(control.Enabled(), enabled);
        if (entry.control != Control::ChatPane) {  // it holds the greeting
            EXPECT_EQ(control.Text(), entry.text);
        }

        const LONG_PTR style = StyleOf(control);
        if (entry.kind == ControlKind::RichPane) {
            EXPECT_EQ((style & ES_READONLY) != 0, (entry.traits & kReadOnly) != 0);
        }
        if (entry.kind == ControlKind::EditBox) {
            EXPECT_EQ((style & ES_NUMBER) != 0, (entry.traits & kDigitsOnly) != 0);
        }
        if (entry.kind == ControlKind::PushButton) {
            EXPECT_EQ((style & BS_CENTER) == BS_LEFT, (entry.traits & kLeftAligned) != 0);
        }
        if (entry.kind == ControlKind::CheckBox) {
            EXPECT_EQ(style & BS_TYPEMASK, BS_AUTOCHECKBOX);
            EXPECT_EQ(control.CheckState(), BST_UNCHECKED);
        }
        EXPECT_EQ((style & WS_TABSTOP) != 0, entry.kind != ControlKind::Bar);
    }
}

TEST_F(MainWindowTest, PlacesEveryControlAsCreatedOrAsTheLayoutRulesSay) {
    Program program = StartClient();
    ASSERT_TRUE(main);
    const std::set<Control> following = {Control::ChatPane, Control::InputPane, Control::UsersPane,
                                         Control::SplitterBar};
    for (const ControlSpec& entry : kControlTable) {
        if (IsFormControl(entry, Control::MainWindow) && !following.contains(entry.control)) {
            SCOPED_TRACE(NameOf(entry.control));
            EXPECT_EQ(Describe(Find(entry.control).Place()), Describe(entry.place));
        }
    }

    // The four panes that follow the window's size are either still where they were
    // created or where a size event of the start-up put them; never a mix.
    const FollowingPlaces now = PlacesNow();
    const FollowingPlaces laidOut = LaidOut(main.Place().width, main.ClientArea());
    if (now.chat == AsCreated().chat) {
        ExpectPlaces(AsCreated());
    } else {
        ExpectPlaces(laidOut);
    }

    // StatusBar runs along the bottom edge of the client area.
    const Window status = Find(Control::StatusBar);
    const Rect bar = status.Place();
    const Rect client = main.ClientArea();
    EXPECT_EQ(bar.left, 0);
    EXPECT_EQ(bar.width, client.width);
    EXPECT_EQ(bar.top + bar.height, client.height);
    EXPECT_FALSE(StyleOf(status) & SBARS_SIZEGRIP);
}

TEST_F(MainWindowTest, PanesFollowTheWindowWhenTheUserResizesIt) {
    struct Case {
        const char* what;
        int width, height;                  // the size the user drags the window to
        int expectedWidth, expectedHeight;  // its outer size afterwards
    };
    const Case cases[] = {
        {"wider and higher", 700, 560, 700, 560},
        {"an odd width: half of it rounds to even", 701, 500, 701, 500},
        {"an odd width that rounds up", 703, 500, 703, 500},
        {"narrower than the least width", 300, 600, 420, 600},
        {"lower than the least height", 640, 200, 640, 420},
        {"smaller both ways", 100, 100, 420, 420},
    };
    Program program = StartClient();
    ASSERT_TRUE(main);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetWindowPos(main.Handle(), nullptr, 0, 0, c.width, c.height,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        const Rect expected{80, 80, c.expectedWidth, c.expectedHeight};
        ASSERT_TRUE(WaitUntil([&] { return main.Place() == expected; })) << Describe(main.Place());
        const Rect client = main.ClientArea();
        const FollowingPlaces laidOut = LaidOut(c.expectedWidth, client);
        WaitUntil([&] { return Find(Control::InputPane).Place() == laidOut.input; });
        ExpectPlaces(laidOut);

        const Rect bar = Find(Control::StatusBar).Place();
        EXPECT_EQ(bar.width, client.width);
        EXPECT_EQ(bar.top + bar.height, client.height);
    }
}

TEST_F(MainWindowTest, RegistersEveryHintWithTheControlsToolTip) {
    Program program = StartClient();
    ASSERT_TRUE(main);
    // The hints come once the window answers, before the client handles any event of the
    // user's; the two hidden windows' hints with them.
    const auto withHints = [](const ControlSpec& entry) {
        return !entry.hint.empty() && entry.kind != ControlKind::Form;
    };
    const auto expected = static_cast<std::size_t>(
        std::count_if(kControlTable.begin(), kControlTable.end(), withHints));
    ASSERT_TRUE(WaitUntil([&] { return HintsOf(program.Id()).size() == expected; }))
        << HintsOf(program.Id()).size() << " of " << expected;
    std::size_t hinted = 0;
    for (const ControlSpec& entry : kControlTable) {
        if (!IsFormControl(entry, Control::MainWindow) &&
            !IsFormControl(entry, Control::AwayWindow) &&
            !IsFormControl(entry, Control::HotKeysWindow)) {
            continue;
        }
        SCOPED_TRACE(NameOf(entry.control));
        const Window control = FindControl(program.Id(), entry.control);
        ASSERT_TRUE(control);
        if (entry.hint.empty()) {
            EXPECT_EQ(HintOf(control), std::nullopt);
        } else {
            EXPECT_EQ(HintOf(control), std::string(entry.hint));
            ++hinted;
        }
    }

    // One tooltip holds them all, shown also while the window is inactive; each hint is
    // tied to its control's handle, and the tooltip sees the control's mouse itself.
    const std::vector<Hint> hints = HintsOf(program.Id());
    ASSERT_EQ(hints.size(), hinted) << "a hint that no control of the roster carries";
    for (const Hint& hint : hints) {
        SCOPED_TRACE(hint.text);
        EXPECT_EQ(hint.tooltip, hints.front().tooltip);
        EXPECT_EQ(hint.flags & (TTF_IDISHWND | TTF_SUBCLASS), UINT{TTF_IDISHWND | TTF_SUBCLASS});
    }
    EXPECT_EQ(Lower(hints.front().tooltip.ClassName()), "tooltips_class32");
    EXPECT_TRUE(StyleOf(hints.front().tooltip) & TTS_ALWAYSTIP);
    EXPECT_TRUE(StyleOf(hints.front().tooltip) & TTS_NOANIMATE);
}

// Every time text the clock showed from `first` to `last`, second by second.
std::set<std::string> TimeTextsBetween(SYSTEMTIME first, SYSTEMTIME last) {
    const auto ticks = [](const SYSTEMTIME& time) {
        FILETIME file;
        SystemTimeToFileTime(&time, &file);
        return ULARGE_INTEGER{{file.dwLowDateTime, file.dwHighDateTime}}.QuadPart;
    };
    constexpr ULONGLONG kSecond = 10'000'000;
    std::set<std::string> texts;
    first.wMilliseconds = 0;
    for (ULONGLONG at = ticks(first); at <= ticks(last); at += kSecond) {
        const ULARGE_INTEGER value{.QuadPart = at};
        const FILETIME file{value.LowPart, value.HighPart};
        SYSTEMTIME time;
        FileTimeToSystemTime(&file, &time);
        char text[128];
        GetTimeFormatA(LOCALE_USER_DEFAULT, LOCALE_NOUSEROVERRIDE, &time, nullptr, text,
                       sizeof text);
        texts.insert(text);
    }
    return texts;
}

std::string DateText(const SYSTEMTIME& time) {
    char text[128];
    GetDateFormatA(LOCALE_USER_DEFAULT, LOCALE_NOUSEROVERRIDE, &time, nullptr, text, sizeof text);
    return text;
}

TEST_F(MainWindowTest, GreetsTheUserInTheChatPane) {
    SYSTEMTIME before;
    GetLocalTime(&before);
    Program program = StartClient();
    ASSERT_TRUE(main);
    SYSTEMTIME after;
    GetLocalTime(&after);

    const std::string text = Find(Control::ChatPane).Text();
    const std::string rest =
        "Move your mouse over the Buttons etc for immediate operating hints!\r\n"
        "Press Ctrl+H to see hotkey functions not covered by the Rt_Click Popup menu.\r\n\r\n"
        "Please change the ID above (i.e. Visitor) to your ID or Nic BEFORE PROCEEDING!\r\n\r\n"
        "Click the Connect button to contact the Host Server at (127.0.0.1)\r\n"
        "Then click the LOGIN button within 30 seconds -after- Connecting\r\n"
        "[Enter] OR [Ctrl+S] can be used as alternatives to the Send button.\r\n";
    const auto firstLineEnd = text.find("\r\n");
    ASSERT_NE(firstLineEnd, std::string::npos) << text;
    EXPECT_EQ(text.substr(firstLineEnd + 2), rest);

    // "Quippet Loaded on " + the short date + " at " + the time, both in the user
    // locale's standard formats.
    const std::string loaded = text.substr(0, firstLineEnd);
    constexpr std::string_view kLoaded = "Quippet Loaded on ";
    ASSERT_EQ(loaded.substr(0, kLoaded.size()), kLoaded) << loaded;
    const auto at = loaded.find(" at ", kLoaded.size());
    ASSERT_NE(at, std::string::npos) << loaded;
    const std::string date = loaded.substr(kLoaded.size(), at - kLoaded.size());
    const std::string time = loaded.substr(at + 4);
    EXPECT_TRUE(date == DateText(before) || date == DateText(after)) << loaded;
    EXPECT_TRUE(TimeTextsBetween(before, after).contains(time)) << loaded;
}

TEST_F(MainWindowTest, ShowsTheStartStatusLine) {
    Program program = StartClient();
    ASSERT_TRUE(main);
    EXPECT_EQ(Find(Control::StatusBar).Text(), kStartStatus);
}

TEST_F(MainWindowTest, BuildsTheAwayAndHotKeysWindowsHidden) {
    struct Case {
        Control form;
        std::string title;
        Rect place;
        bool resizable;
    };
    const Case cases[] = {
        {Control::AwayWindow, "Summary of Away Message History", {170, 240, 400, 280}, true},
        {Control::HotKeysWindow, "HotKeys", {170, 240, 215, 420}, false},
    };
    Program program = StartClient();
    ASSERT_TRUE(main);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Built, one after the other, once the main window answers.
        const Window form = WaitFor([&] { return FindForm(program.Id(), c.form); });
        ASSERT_TRUE(form);
        EXPECT_EQ(form.Text(), c.title);
        EXPECT_FALSE(form.Visible());
        EXPECT_EQ(Describe(form.Place()), Describe(c.place));
        EXPECT_EQ(GetWindow(form.Handle(), GW_OWNER), main.Handle());
        const LONG_PTR style = StyleOf(form);
        EXPECT_EQ((style & WS_THICKFRAME) != 0, c.resizable);
        EXPECT_FALSE(style & WS_MAXIMIZEBOX);
        EXPECT_FALSE(style & WS_MINIMIZEBOX);

        for (const ControlSpec& entry : kControlTable) {
            if (!IsFormControl(entry, c.form)) {
                continue;
            }
            SCOPED_TRACE(NameOf(entry.control));
            const Window control = form.Child(ControlId(entry.control));
            ASSERT_TRUE(control);
            EXPECT_EQ(Lower(control.ClassName()), ClassOfKind(entry.kind));
            EXPECT_EQ(control.Text(), entry.text);
            EXPECT_EQ(Describe(control.Place()), Describe(entry.place));
            if (entry.kind == ControlKind::RichPane) {
                EXPECT_EQ((StyleOf(control) & ES_READONLY) != 0, (entry.traits & kReadOnly) != 0);
            }
        }
    }
}

TEST_F(MainWindowTest, EditBoxesKeepToTheirLimits) {
    const struct {
        Control box;
        std::size_t limit;
    } cases[] = {{Control::IdBox, 15},
                 {Control::AwayBox, 4},
                 {Control::IpBox, 255},
                 {Control::FqdnBox, 255}};
    std::string typed;
    while (typed.size() < 300) {
        typed += "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    }
    Program program = StartClient();
    ASSERT_TRUE(main);
    for (const auto& c : cases) {
        SCOPED_TRACE(NameOf(c.box));
        const Window box = Find(c.box);
        box.Select(0, -1);
        box.ReplaceSelection(typed);
        EXPECT_EQ(box.Text(), typed.substr(0, c.limit));
    }

    // PortBox takes digits only: the letter typed before the digit is refused.
    const Window port = Find(Control::PortBox);
    port.Select(5, 5);
    port.Post(WM_CHAR, 'x');
    port.Post(WM_CHAR, '1');
    EXPECT_EQ(WaitForText(Control::PortBox, "545371"), "545371");
    port.Select(0, -1);
    port.ReplaceSelection(std::string(300, '5'));
    EXPECT_EQ(port.Text(), std::string(255, '5'));
}

}  // namespace
}  // namespace quippet::driver
