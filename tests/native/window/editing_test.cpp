// PopupMenu and the editing commands on the pane being edited.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "client_fixture.h"

namespace quippet::testing {
namespace {

// Runs the menu commands and the right-click menu against the panes through fe and reads back
// text, selection and clipboard. Edit puts text, selection and focus in place in that order: the
// positions refer to the new text, and the focus decides which pane a command works on. The tests
// then choose a menu item and compare the result. MenuOpeningTest covers which mouse presses open
// the menu, and the last test covers the keyboard's way to it.
class EditingTest : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        fe.Enable(Control::InputPane, true);
    }

    void Edit(Control pane, const std::string& text, long start, long end) {
        fe.SetText(pane, text);
        fe.SetSelection(pane, start, end);
        fe.Focus(pane);
    }
};

TEST_F(EditingTest, CopyLeavesTheTextAndCollapsesTheSelectionAfterIt) {
    // Positions count the line break as one character, as the pane does.
    Edit(Control::ChatPane, "first line\r\nsecond", 6, 14);
    fe.ChooseMenuItem(MenuItem::Copy);
    // Positions 6 to 9 are "line", 10 is the break and 11 to 13 are "sec", so the end 14 is
    // exclusive. The clipboard gets the single break back as two characters.
    EXPECT_EQ(fe.clipboard, "line\r\nsec") << "line breaks as CR LF";
    EXPECT_EQ(fe.Text(Control::ChatPane), "first line\r\nsecond");
    EXPECT_EQ(fe.State(Control::ChatPane).selStart, 14);
    EXPECT_EQ(fe.State(Control::ChatPane).selEnd, 14);
}

TEST_F(EditingTest, PasteReplacesTheSelection) {
    fe.clipboard = "new";
    Edit(Control::InputPane, "keep old keep", 5, 8);
    fe.ChooseMenuItem(MenuItem::Paste);
    EXPECT_EQ(fe.Text(Control::InputPane), "keep new keep");
    // The first paste left the caret at 8, behind "new", with nothing selected, so the second one
    // goes in there and replaces nothing.
    fe.ChooseMenuItem(MenuItem::Paste);
    EXPECT_EQ(fe.Text(Control::InputPane), "keep newnew keep") << "at the caret: inserted only";
}

TEST_F(EditingTest, CutDeleteSelectAllAndUndoUseThePanesOwn) {
    Edit(Control::InputPane, "abc def", 3, 7);
    fe.ChooseMenuItem(MenuItem::Cut);
    EXPECT_EQ(fe.Text(Control::InputPane), "abc");
    // The selection 3 to 7 starts at the blank, so the blank is cut along with "def" and must come
    // back with Undo.
    EXPECT_EQ(fe.clipboard, " def");
    fe.ChooseMenuItem(MenuItem::Undo);
    EXPECT_EQ(fe.Text(Control::InputPane), "abc def");
    fe.ChooseMenuItem(MenuItem::SelectAll);
    fe.ChooseMenuItem(MenuItem::Delete);
    EXPECT_EQ(fe.Text(Control::InputPane), "");
    EXPECT_EQ(fe.clipboard, " def") << "Delete leaves the clipboard alone";
}

// The commands act on ChatPane only while it has the focus.
TEST_F(EditingTest, AnyOtherFocusEditsTheInputPane) {
    for (Control focus : {Control::UsersPane, Control::IdBox, Control::InputPane}) {
        // Both texts are set anew in each round, since Delete emptied InputPane in the round
        // before.
        fe.SetText(Control::ChatPane, "chat");
        Edit(Control::InputPane, "input", 0, -1);
        // Edit leaves the focus on InputPane, so the focus under test has to be set after it. The
        // selection 0 to -1 covers the whole text, which is why Delete leaves nothing.
        fe.Focus(focus);
        fe.ChooseMenuItem(MenuItem::Delete);
        EXPECT_EQ(fe.Text(Control::InputPane), "") << ControlId(focus);
        EXPECT_EQ(fe.Text(Control::ChatPane), "chat") << ControlId(focus);
    }
}

struct MenuOpeningCase {
    std::string name;
    Control control;
    MouseEvent mouse;
    bool opens;
    friend void PrintTo(const MenuOpeningCase& c, std::ostream* os) { *os << c.name; }
};

class MenuOpeningTest : public ClientTest, public ::testing::WithParamInterface<MenuOpeningCase> {};

TEST_P(MenuOpeningTest, OnlyARightPressInAPaneOpensTheMenuAtThePointer) {
    const MenuOpeningCase& c = GetParam();
    fe.Mouse(c.control, c.mouse, Point{321, 456});
    if (c.opens) {
        // Comparing the whole vector checks that one menu opened, not two, and that it took the
        // pointer's position unchanged.
        EXPECT_EQ(fe.popupMenusOpened, (std::vector<Point>{{321, 456}}));
    } else {
        EXPECT_TRUE(fe.popupMenusOpened.empty());
    }
}

// The names become part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Presses, MenuOpeningTest,
    ::testing::Values(
        MenuOpeningCase{
            "RightInChatPane", Control::ChatPane, {MouseButton::Right, Press::Down}, true},
        MenuOpeningCase{
            "RightInInputPane", Control::InputPane, {MouseButton::Right, Press::Down}, true},
        MenuOpeningCase{
            "LeftInChatPane", Control::ChatPane, {MouseButton::Left, Press::Down}, false},
        MenuOpeningCase{
            "MiddleInChatPane", Control::ChatPane, {MouseButton::Middle, Press::Down}, false},
        MenuOpeningCase{"RightRelease", Control::ChatPane, {MouseButton::Right, Press::Up}, false},
        MenuOpeningCase{"RightDoubleClick",
                        Control::InputPane,
                        {MouseButton::Right, Press::DoubleClick},
                        false},
        MenuOpeningCase{
            "RightInUsersPane", Control::UsersPane, {MouseButton::Right, Press::Down}, false}),
    [](const auto& info) { return info.param.name; });

TEST_F(EditingTest, TheContextMenuKeyOpensTheMenuAtTheCaretOfThePaneBeingEdited) {
    fe.carets[Control::ChatPane] = {40, 300};
    fe.carets[Control::InputPane] = {70, 500};
    fe.Focus(Control::ChatPane);
    fe.PressKey(Control::ChatPane, Key::ContextMenu);
    fe.Focus(Control::InputPane);
    fe.PressKey(Control::InputPane, Key::ContextMenu);
    // The two carets differ, so the order of the points shows that each press used the caret of
    // its own pane.
    EXPECT_EQ(fe.popupMenusOpened, (std::vector<Point>{{40, 300}, {70, 500}}));
}

}  // namespace
}  // namespace quippet::testing
