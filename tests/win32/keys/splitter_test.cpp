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

    const POINT press = keys_test::CentreOf(bar.Handle());
    ASSERT_TRUE(MovePointerTo(press));
    ASSERT_TRUE(PressButton(MOUSEEVENTF_LEFTDOWN));
    for (int dy : {-10, -25, -40}) {
        ASSERT_TRUE(MovePointerTo({press.x, press.y + dy}));
    }
    ASSERT_TRUE(WaitUntil([&] { return bar.Place().top == barBefore.top - 40; }))
        << bar.Place().top << " from " << barBefore.top;
    // The bar holds the pointer: a release away from it ends the drag too.
    ASSERT_TRUE(MovePointerTo({press.x + 150, press.y - 300}));
    ASSERT_TRUE(PressButton(MOUSEEVENTF_LEFTUP));
    ASSERT_TRUE(MovePointerTo({press.x, press.y - 90}));
    ASSERT_TRUE(WaitUntil([&] { return bar.Place().top == 95; })) << "stopped at ChatPane's top";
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
