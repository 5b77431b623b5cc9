// PopupMenu opened by the right button and by the menu keys, its items chosen with the
// keyboard, and the editing commands through the shared clipboard.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "chat/logged_in_test.h"
#include "driver/keyboard.h"
#include "user_input.h"

namespace quippet::chat_test {
namespace {

using driver::SendChord;
using driver::WaitFor;
using driver::WaitUntil;
using keys_test::CentreOf;

// The menu's items, counted from the top by the Down key (separators are passed by).
constexpr int kCopy = 3;
constexpr int kPaste = 4;
constexpr int kClearChat = 10;

std::optional<std::string> ClipboardText() {
    if (!OpenClipboard(nullptr)) {
        return std::nullopt;
    }
    std::optional<std::string> text;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        text = static_cast<const char*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

bool SetClipboardText(const std::string& text) {
    if (!OpenClipboard(nullptr)) {
        return false;
    }
    EmptyClipboard();
    HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    std::copy(text.c_str(), text.c_str() + text.size() + 1, static_cast<char*>(GlobalLock(data)));
    GlobalUnlock(data);
    const bool set = SetClipboardData(CF_TEXT, data) != nullptr;
    CloseClipboard();
    return set;
}

class PopupMenuTest : public LoggedInTest {
protected:
    // The client's open popup menu, once it shows.
    Window OpenMenu() const {
        return WaitFor([&] {
            for (const Window& menu : driver::TopLevelWindows(ann.Id(), "#32768")) {
                if (menu.Visible()) {
                    return menu;
                }
            }
            return Window();
        });
    }

    bool MenuClosed() const {
        return WaitUntil([&] {
            for (const Window& menu : driver::TopLevelWindows(ann.Id(), "#32768")) {
                if (menu.Visible()) {
                    return false;
                }
            }
            return true;
        });
    }

    // Chooses item `number` (from 1) of the open menu with the keyboard.
    bool Choose(int number) const {
        return keys_test::TypeKey(VK_DOWN, number) && keys_test::TypeKey(VK_RETURN) && MenuClosed();
    }
};

// The item is chosen from a menu opened by its key: Wine reports the pointer's last
// move once more at any time later, which moves the highlight in an open menu.
TEST_F(PopupMenuTest, ARightClickOpensTheMenuAtThePointer) {
    const Window chat = ann[Control::ChatPane];
    ASSERT_TRUE(driver::FocusControl(chat));
    const POINT at = CentreOf(chat.Handle());
    ASSERT_TRUE(keys_test::RightClickAt(at));
    const Window menu = OpenMenu();
    ASSERT_TRUE(menu);
    const Rect place = menu.Place();
    EXPECT_NEAR(place.left, at.x, 2);
    EXPECT_NEAR(place.top, at.y, 2);
    ASSERT_TRUE(keys_test::TypeKey(VK_ESCAPE));
    EXPECT_TRUE(MenuClosed());
}

TEST_F(PopupMenuTest, AnItemChosenFromTheMenuRunsItsCommand) {
    const Window chat = ann[Control::ChatPane];
    ASSERT_TRUE(SendChord(chat, {VK_APPS}));
    ASSERT_TRUE(OpenMenu());
    ASSERT_TRUE(Choose(kClearChat));
    EXPECT_TRUE(ann.WaitForText(Control::ChatPane, "")) << ann.ChatText();
}

TEST_F(PopupMenuTest, ALeftClickOpensNoMenu) {
    const Window chat = ann[Control::ChatPane];
    ASSERT_TRUE(driver::FocusControl(chat));
    ASSERT_TRUE(keys_test::MovePointerTo(CentreOf(chat.Handle())));
    ASSERT_TRUE(keys_test::PressButton(MOUSEEVENTF_LEFTDOWN));
    ASSERT_TRUE(keys_test::PressButton(MOUSEEVENTF_LEFTUP));
    // The right click that follows is the first menu to open.
    ASSERT_TRUE(keys_test::RightClickAt(CentreOf(chat.Handle())));
    ASSERT_TRUE(OpenMenu());
    EXPECT_EQ(driver::TopLevelWindows(ann.Id(), "#32768").size(), 1u);
    ASSERT_TRUE(keys_test::TypeKey(VK_ESCAPE));
    EXPECT_TRUE(MenuClosed());
}

// Shift+F10 and the context-menu key open the menu where the caret is.
TEST_F(PopupMenuTest, CopyThroughTheMenuKeysLeavesTheTextAndCollapsesTheSelection) {
    ann.Type("first line\r\nsecond");
    Input().Select(6, 14);
    ASSERT_TRUE(SendChord(Input(), {VK_SHIFT, VK_F10}));
    const Window menu = OpenMenu();
    ASSERT_TRUE(menu);
    RECT pane{};
    GetWindowRect(Input().Handle(), &pane);
    EXPECT_TRUE(menu.Place().top >= pane.top && menu.Place().top <= pane.bottom)
        << menu.Place().top << " not within " << pane.top << ".." << pane.bottom;
    ASSERT_TRUE(Choose(kCopy));
    EXPECT_TRUE(WaitUntil([] { return ClipboardText() == "line\r\nsec"; }))
        << ClipboardText().value_or("(no text)");
    EXPECT_EQ(Input().Text(), "first line\r\nsecond");
    EXPECT_EQ(Input().Selection(), (std::pair<int, int>{14, 14}));
}

TEST_F(PopupMenuTest, PasteThroughTheContextMenuKeyReplacesTheSelection) {
    ASSERT_TRUE(SetClipboardText("new"));
    ann.Type("keep old keep");
    Input().Select(5, 8);
    ASSERT_TRUE(SendChord(Input(), {VK_APPS}));
    ASSERT_TRUE(OpenMenu());
    ASSERT_TRUE(Choose(kPaste));
    EXPECT_TRUE(ann.WaitForText(Control::InputPane, "keep new keep")) << Input().Text();
}

}  // namespace
}  // namespace quippet::chat_test
