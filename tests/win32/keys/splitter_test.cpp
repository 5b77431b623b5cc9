// The splitter bar dragged with the real mouse: both panes follow, the bar holds the
// pointer until any release, the split goes into the settings file and comes back at
// the next start.
#include <gtest/gtest.h>

#include <string>

#include "chat/chat_client.h"
#include "driver/keyboard.h"
#include "driver/message_box.h"
#include "user_input.h"

namespace quippet::chat_test {
namespace {

using driver::WaitUntil;
using keys_test::MovePointerTo;
using keys_test::PressButton;

// The window of the control's thread that holds the pointer, if any.
HWND PointerHolder(const Window& control) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(control.Handle(), nullptr), &info);
    return info.hwndCapture;
}

// A mouse message for `window` as the pointer at screen point `at` makes it.
void PostPointer(const Window& window, UINT message, POINT at) {
    ScreenToClient(window.Handle(), &at);
    const WPARAM buttons = message == WM_MOUSEMOVE ? MK_LBUTTON : 0;
    window.Post(message, buttons, MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y)));
}

TEST(SplitterDragTest, TheBarSharesTheHeightAndTheSplitIsSavedAndRestored) {
    ChatClient ann;
    // The pointer's buttons go to the active window; once active, the window is laid
    // out for its size.
    ASSERT_TRUE(driver::FocusControl(ann[Control::ChatPane]));
    const Window bar = ann[Control::SplitterBar];
    ASSERT_TRUE(
        WaitUntil([&] { return bar.Place().top == ann[Control::InputPane].Place().top - 6; }));
    const Rect barBefore = bar.Place();
    const Rect chatBefore = ann[Control::ChatPane].Place();
    const Rect inputBefore = ann[Control::InputPane].Place();
    EXPECT_EQ(barBefore.height, 4);

    // The press is the user's own. Wine reports a pointer moved by SendInput once more
    // later on, after the moves and buttons that followed, so the moves and the release
    // come as the mouse messages that the bar holding the pointer receives, each one
    // awaited.
    const POINT press = keys_test::CentreOf(bar.Handle());
    ASSERT_TRUE(MovePointerTo(press));
    ASSERT_TRUE(PressButton(MOUSEEVENTF_LEFTDOWN));
    ASSERT_TRUE(WaitUntil([&] { return PointerHolder(bar) == bar.Handle(); }));
    // A late report of the pressed place can move the bar back: each move is posted again
    // until the bar is where it leads.
    for (int dy : {-10, -40}) {
        ASSERT_TRUE(WaitUntil([&] {
            PostPointer(bar, WM_MOUSEMOVE, {press.x, press.y + dy});
            return bar.Place().top == barBefore.top + dy;
        })) << bar.Place().top
            << " from " << barBefore.top;
    }
    // Off the bar it goes on following the pointer and stops at ChatPane's top; a
    // release away from it ends the drag.
    ASSERT_TRUE(WaitUntil([&] {
        PostPointer(bar, WM_MOUSEMOVE, {press.x + 150, press.y - 300});
        return bar.Place().top == 95;
    })) << bar.Place().top;
    PostPointer(bar, WM_LBUTTONUP, {press.x + 150, press.y - 300});
    ASSERT_TRUE(WaitUntil([&] { return PointerHolder(bar) == nullptr; }));
    PressButton(MOUSEEVENTF_LEFTUP);
    PostPointer(bar, WM_MOUSEMOVE, {press.x, press.y});
    EXPECT_FALSE(WaitUntil([&] { return bar.Place().top != 95; }, std::chrono::milliseconds(500)))
        << "moved after the release";
    const int moved = 95 - barBefore.top;
    const Rect input = ann[Control::InputPane].Place();
    EXPECT_EQ(input.top, inputBefore.top + moved);
    EXPECT_EQ(input.height, inputBefore.height - moved);
    EXPECT_EQ(ann[Control::ChatPane].Place().height, std::max(0, chatBefore.height + moved));

    ann[Control::ExitButton].PostClick();
    const driver::Window box = driver::WaitForMessageBox(ann.Id(), "Request to Close Quippet");
    ASSERT_TRUE(box);
    driver::AnswerMessageBox(box, IDYES);
    ASSERT_EQ(ann.Process().WaitForExit(), DWORD{0});
    const std::string saved = ann.Folder().ReadFile(kSettingsFile);
    EXPECT_EQ(SettingsLine(saved, 10), std::to_string(input.top)) << saved;

    ann.Restart();
    EXPECT_EQ(ann[Control::InputPane].Place(), input);
    EXPECT_EQ(ann[Control::SplitterBar].Place().top, input.top - 6);
}

}  // namespace
}  // namespace quippet::chat_test
