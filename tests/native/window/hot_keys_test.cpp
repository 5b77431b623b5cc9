// Key sequences in the panes and the commands they run, the hot-key window,
// clearing the conversation and the line break that Alt+Enter and F8 add.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "client_fixture.h"

namespace quippet::testing {
namespace {

// One key going down or up in a control; or Alt (AltGr is Ctrl with Alt),
// which the panes see only in the modifiers the keyboard holds.
struct KeyStep {
    Control control;
    Key key;
    bool down;
    // When set, the step changes nothing but the held Alt state, to the value of down; its control
    // and key are ignored, which is why AltDown and AltUp pass Key::Other.
    bool alt = false;
};

KeyStep Down(Key key, Control c = Control::InputPane) { return {c, key, true}; }
KeyStep Up(Key key, Control c = Control::InputPane) { return {c, key, false}; }
KeyStep AltDown() { return {Control::InputPane, Key::Other, true, true}; }
KeyStep AltUp() { return {Control::InputPane, Key::Other, false, true}; }

// A list of key steps replayed in order, and the commands whose effects must show at the end.
struct KeySequenceCase {
    std::string name;
    std::vector<KeyStep> steps;
    // The commands seen to have run, by their keys; "K" when the program ended.
    std::string ran;
    // A friend defined here is found through the argument's type, so GoogleTest prints the name
    // instead of the object's bytes.
    friend void PrintTo(const KeySequenceCase& c, std::ostream* os) { *os << c.name; }
};

class HotKeySequenceTest : public ClientTest,
                           public ::testing::WithParamInterface<KeySequenceCase> {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        // Gives two commands something to change: F8 makes this "typed\r\n", and Ctrl+Q replaces
        // it with the empty last line.
        fe.SetText(Control::InputPane, "typed");
    }

    // What the commands with an effect to see have done so far.
    std::string Ran() {
        // Commands are told by the state they leave, checked in a fixed order, so the result says
        // which ran but not in what order: Ctrl+H followed by Ctrl+E still reads "EH".
        std::string ran;
        // Relies on the conversation holding text from the start, or an empty pane would be taken
        // for a Ctrl+E that ran.
        if (fe.Text(Control::ChatPane).empty()) {
            ran += "E";
        }
        if (fe.IsVisible(Control::HotKeysWindow)) {
            ran += "H";
        }
        if (fe.Text(Control::MainWindow) == kMultiInstanceTitle) {
            ran += "W";
        }
        if (Status() == "Time Stamp ON") {
            ran += "F1";
        }
        if (fe.Text(Control::InputPane) == "typed\r\n") {
            ran += "F8";
        }
        if (!fe.popupMenusOpened.empty()) {
            ran += "Menu";
        }
        if (fe.Text(Control::InputPane).empty()) {
            ran += "Q";  // the last line, empty, replaced what was typed
        }
        return ran;
    }
};

// Replays the steps and compares the effects once, after the last step, so a command that ran too
// early, too late or in addition shows up as well.
TEST_P(HotKeySequenceTest, RunsTheCommandsOfItsKeysOnly) {
    std::string ran;
    try {
        for (const KeyStep& step : GetParam().steps) {
            // Alt goes into the held modifiers alone; the other keys go through the control's own
            // key handling.
            if (step.alt) {
                fe.held.alt = step.down;
            } else if (step.down) {
                fe.KeyDown(step.control, step.key);
            } else {
                fe.KeyUp(step.control, step.key);
            }
        }
        ran = Ran();
    } catch (const ProcessExit&) {
        // Ctrl+K ends the program, which the test front end turns into an exception; no state is
        // read after that, and the rest of the steps are dropped.
        ran = "K";
    }
    EXPECT_EQ(ran, GetParam().ran);
}

// The cases pin down when a command runs: as its letter rises, with Ctrl still held. Releasing
// Ctrl first runs nothing, and Alt held at either the letter's press or its release cancels the
// command, so AltGr characters can be typed. Repeated Ctrl presses add up to one command: after
// three of them W runs, but the H that follows does not. CtrlK has no release of Ctrl because the
// program has ended by then.
INSTANTIATE_TEST_SUITE_P(
    Sequences, HotKeySequenceTest,
    ::testing::Values(
        KeySequenceCase{"CtrlE", {Down(Key::Ctrl), Down(Key::E), Up(Key::E), Up(Key::Ctrl)}, "E"},
        KeySequenceCase{"CtrlEInChatPane",
                        {Down(Key::Ctrl, Control::ChatPane), Down(Key::E, Control::ChatPane),
                         Up(Key::E, Control::ChatPane), Up(Key::Ctrl, Control::ChatPane)},
                        "E"},
        KeySequenceCase{"CtrlH", {Down(Key::Ctrl), Down(Key::H), Up(Key::H), Up(Key::Ctrl)}, "H"},
        KeySequenceCase{"CtrlK", {Down(Key::Ctrl), Down(Key::K), Up(Key::K)}, "K"},
        KeySequenceCase{"LettersAlone", {Down(Key::E), Up(Key::E), Down(Key::K), Up(Key::K)}, ""},
        // The count is spent by the first command; Ctrl must be pressed again.
        KeySequenceCase{
            "HeldCtrlRunsTheFirstCommandOnly",
            {Down(Key::Ctrl), Down(Key::H), Up(Key::H), Down(Key::E), Up(Key::E), Up(Key::Ctrl)},
            "H"},
        KeySequenceCase{"CtrlPressedAgainRunsTheSecond",
                        {Down(Key::Ctrl), Down(Key::H), Up(Key::H), Down(Key::Ctrl), Down(Key::E),
                         Up(Key::E), Up(Key::Ctrl)},
                        "EH"},
        KeySequenceCase{"AutoRepeatedCtrlRunsOne",
                        {Down(Key::Ctrl), Down(Key::Ctrl), Down(Key::Ctrl), Down(Key::W),
                         Up(Key::W), Down(Key::H), Up(Key::H), Up(Key::Ctrl)},
                        "W"},
        // Ctrl released while another control has the focus: the panes never
        // hear of it, but the keyboard says Ctrl is up.
        KeySequenceCase{"CtrlReleasedElsewhereRunsNothingLater",
                        {Down(Key::Ctrl), Up(Key::Ctrl, Control::UsersPane), Down(Key::K),
                         Up(Key::K), Down(Key::E), Up(Key::E)},
                        ""},
        KeySequenceCase{"CtrlReleasedBeforeTheLetter",
                        {Down(Key::Ctrl), Down(Key::E), Up(Key::Ctrl), Up(Key::E)},
                        ""},
        // AltGr with a letter types a character (Q the at sign and E the euro sign
        // on German layouts).
        KeySequenceCase{
            "AltGrQ",
            {Down(Key::Ctrl), AltDown(), Down(Key::Q), Up(Key::Q), AltUp(), Up(Key::Ctrl)},
            ""},
        KeySequenceCase{
            "AltGrE",
            {Down(Key::Ctrl), AltDown(), Down(Key::E), Up(Key::E), AltUp(), Up(Key::Ctrl)},
            ""},
        KeySequenceCase{
            "CtrlQWithoutAlt", {Down(Key::Ctrl), Down(Key::Q), Up(Key::Q), Up(Key::Ctrl)}, "Q"},
        KeySequenceCase{
            "AltReleasedBeforeTheLetter",
            {Down(Key::Ctrl), AltDown(), Down(Key::E), AltUp(), Up(Key::E), Up(Key::Ctrl)},
            ""},
        KeySequenceCase{
            "AltPressedBeforeTheLetterRises",
            {Down(Key::Ctrl), Down(Key::E), AltDown(), Up(Key::E), AltUp(), Up(Key::Ctrl)},
            ""},
        KeySequenceCase{"F1", {Down(Key::F1), Up(Key::F1)}, "F1"},
        KeySequenceCase{"F8", {Down(Key::F8), Up(Key::F8)}, "F8"},
        KeySequenceCase{"ContextMenuKey", {Down(Key::ContextMenu), Up(Key::ContextMenu)}, "Menu"},
        // Anywhere in MainWindow; not in the other windows.
        KeySequenceCase{"CtrlHInIdBox",
                        {Down(Key::Ctrl, Control::IdBox), Down(Key::H, Control::IdBox),
                         Up(Key::H, Control::IdBox), Up(Key::Ctrl, Control::IdBox)},
                        "H"},
        KeySequenceCase{
            "CtrlEOnAButton",
            {Down(Key::Ctrl, Control::ConnectButton), Down(Key::E, Control::ConnectButton),
             Up(Key::E, Control::ConnectButton), Up(Key::Ctrl, Control::ConnectButton)},
            "E"},
        KeySequenceCase{
            "CtrlHInTheAwayWindow",
            {Down(Key::Ctrl, Control::AwayCloseButton), Down(Key::H, Control::AwayCloseButton),
             Up(Key::H, Control::AwayCloseButton), Up(Key::Ctrl, Control::AwayCloseButton)},
            ""}),
    [](const auto& info) { return info.param.name; });

// Which keys going down the pane itself must not see.
struct KeptKeyCase {
    std::string name;
    Control pane;
    Key key;
    Modifiers held;
    // The expected result of KeyDown: true when the key is kept from the control, false when the
    // control handles it itself.
    bool kept;
    friend void PrintTo(const KeptKeyCase& c, std::ostream* os) { *os << c.name; }
};

class KeptKeyTest : public ClientTest, public ::testing::WithParamInterface<KeptKeyCase> {};

// Checks the key's way down only; the commands themselves run on the way up and are covered by the
// sequences above.
TEST_P(KeptKeyTest, KeepsCommandKeysFromThePane) {
    const KeptKeyCase& c = GetParam();
    // The modifiers are set directly, so no Ctrl or Alt key step comes first and a single KeyDown
    // is the whole case.
    fe.held = c.held;
    EXPECT_EQ(fe.KeyDown(c.pane, c.key), c.kept);
}

constexpr Modifiers kNone{};
constexpr Modifiers kCtrl{true, false, false};
constexpr Modifiers kAlt{false, false, true};
// Windows reports AltGr as Ctrl and Alt together, so a test for Ctrl alone would mistake it for a
// command key.
constexpr Modifiers kAltGr{true, false, true};

// Command keys are kept from the control, while its own editing keys, such as Ctrl+A and Ctrl+C,
// pass through. Ctrl+Q is a command, yet with AltGr it passes, so its character can be typed.
// Enter is kept from both panes but left to IdBox, and Ctrl+H is not kept in HotKeysText, which is
// outside MainWindow.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeptKeyTest,
    ::testing::Values(
        // Ctrl+E, Ctrl+L, Ctrl+R and Ctrl+J align the pane's paragraphs.
        KeptKeyCase{"CtrlE", Control::InputPane, Key::E, kCtrl, true},
        KeptKeyCase{"CtrlL", Control::ChatPane, Key::L, kCtrl, true},
        KeptKeyCase{"CtrlW", Control::ChatPane, Key::W, kCtrl, true},
        KeptKeyCase{"CtrlH", Control::InputPane, Key::H, kCtrl, true},
        KeptKeyCase{"CtrlAIsThePanes", Control::InputPane, Key::A, kCtrl, false},
        KeptKeyCase{"CtrlCIsThePanes", Control::ChatPane, Key::C, kCtrl, false},
        KeptKeyCase{"LetterAlone", Control::InputPane, Key::E, kNone, false},
        KeptKeyCase{"EnterInChatPane", Control::ChatPane, Key::Enter, kNone, true},
        KeptKeyCase{"CtrlEnterInChatPane", Control::ChatPane, Key::Enter, kCtrl, true},
        KeptKeyCase{"EnterInInputPaneLeavesNoLineBreak", Control::InputPane, Key::Enter, kNone,
                    true},
        KeptKeyCase{"AltEnterGoesToTheMenuKeys", Control::InputPane, Key::Enter, kAlt, false},
        KeptKeyCase{"AltGrQTypesItsCharacter", Control::InputPane, Key::Q, kAltGr, false},
        KeptKeyCase{"ContextMenuKey", Control::InputPane, Key::ContextMenu, kNone, true},
        // An edit box would take Ctrl+H as a backspace.
        KeptKeyCase{"CtrlHInIdBox", Control::IdBox, Key::H, kCtrl, true},
        KeptKeyCase{"CtrlAInIdBoxIsTheBoxs", Control::IdBox, Key::A, kCtrl, false},
        KeptKeyCase{"EnterInIdBox", Control::IdBox, Key::Enter, kNone, false},
        KeptKeyCase{"F6InIdBox", Control::IdBox, Key::F6, kNone, true},
        KeptKeyCase{"UpInIdBox", Control::IdBox, Key::Up, kNone, false},
        KeptKeyCase{"CtrlHInTheHotKeysWindow", Control::HotKeysText, Key::H, kCtrl, false}),
    [](const auto& info) { return info.param.name; });

class HotKeysTest : public ClientTest {};

TEST_F(HotKeysTest, CtrlHShowsTheTwentyTwoLinesAndGivesTheFocusBack) {
    // A disabled pane cannot take the focus, so it is enabled first for the check at the end.
    fe.Enable(Control::InputPane, true);
    fe.PressCtrlKey(Control::ChatPane, Key::H);
    EXPECT_TRUE(fe.IsVisible(Control::HotKeysWindow));
    // Seventeen Ctrl commands, a line holding a single blank as separator, and four other keys.
    // The comparison is exact, down to the number of blanks between key and description.
    const std::vector<std::string> lines{
        "CTRL+B   Select BG Color",  "CTRL+E   Clear Chat",     "CTRL+F   Select Font",
        "CTRL+H   ShowHotkeys",      "CTRL+J   Show Log",       "CTRL+K   Close Program",
        "CTRL+L   List Users",       "CTRL+M   Minimize",       "CTRL+N   Save Settings",
        "CTRL+O  Tog UsersW Font",   "CTRL+P   Toggle PopUp",   "CTRL+Q   ReSend Last",
        "CTRL+R   Print Chat",       "CTRL+S   Send Message",   "CTRL+T   Toggle OnTop",
        "CTRL+U   Recover Last",     "CTRL+W   Toggle MI Mode", " ",
        "F1      Toggle Time Stamp", "F8      Insert a CRLF",   "Alt+Enter  Insert a CRLF",
        "Enter Key   Send Message"};
    std::string expected;
    for (const std::string& line : lines) {
        // The last line has its line break too.
        expected += line + "\r\n";
    }
    EXPECT_EQ(fe.Text(Control::HotKeysText), expected);
    // The keys were pressed in ChatPane, but the focus ends in InputPane, not in the new window or
    // where it came from.
    EXPECT_TRUE(fe.HasFocus(Control::InputPane));
}

TEST_F(HotKeysTest, ShownAgainAfterItsCloseBoxWithTheTextOnce) {
    fe.PressCtrlKey(Control::InputPane, Key::H);
    fe.CloseBox(Control::HotKeysWindow);
    EXPECT_FALSE(fe.IsVisible(Control::HotKeysWindow));
    fe.PressCtrlKey(Control::InputPane, Key::H);
    EXPECT_TRUE(fe.IsVisible(Control::HotKeysWindow));
    const std::string text = fe.Text(Control::HotKeysText);
    // The first and the last place of the same line coincide when the text holds it once; a text
    // appended at the second showing would give two different places.
    EXPECT_EQ(text.find("CTRL+B"), text.rfind("CTRL+B")) << "built afresh, not added to";
}

TEST_F(HotKeysTest, ClearChatEmptiesTheConversationOnlyAndTakesTheTextColour) {
    // The text colour chosen in the font dialog, the font kept.
    fe.fontDialogAnswer = fe.State(Control::ChatPane).font;
    fe.fontDialogColour = Rgb(1, 2, 3);
    // Ctrl+F opens the font dialog, which the test answers with the font and colour set above,
    // making that colour the conversation's text colour.
    fe.PressCtrlKey(Control::InputPane, Key::F);
    fe.State(Control::ChatPane).selectionColour = kPaneText;  // as another colour left it
    // Text in the other pane, to show that clearing the conversation leaves what the user is
    // typing.
    fe.SetText(Control::InputPane, "draft");
    fe.ChooseMenuItem(MenuItem::ClearChat);
    EXPECT_EQ(fe.Text(Control::ChatPane), "");
    // The colour was moved away just before, so this holds only if ClearChat itself sets it again
    // for the text that follows.
    EXPECT_EQ(fe.State(Control::ChatPane).selectionColour, Rgb(1, 2, 3));
    EXPECT_EQ(fe.Text(Control::InputPane), "draft");
}

// The selection covers "e t". A break that replaced it would leave "on\r\nwo"; added at the end,
// it leaves the typed text whole.
TEST_F(HotKeysTest, AltEnterAddsALineBreakAtTheEndWhereverTheCaretIs) {
    fe.SetText(Control::InputPane, "one two");
    fe.SetSelection(Control::InputPane, 2, 5);
    // Windows hands Alt+Enter to the window as a menu character, here the carriage return; the
    // result says whether the client used it.
    EXPECT_TRUE(fe.MenuCharacter('\r')) << "used, so the system does not beep";
    EXPECT_EQ(fe.Text(Control::InputPane), "one two\r\n");
    // The break goes in as an edit the user can undo.
    EXPECT_TRUE(fe.State(Control::InputPane).lastEditUndoable);
    // Another Alt character is reported as unused and leaves the text alone, so the system can
    // deal with it.
    EXPECT_FALSE(fe.MenuCharacter('x'));
    EXPECT_EQ(fe.Text(Control::InputPane), "one two\r\n");
}

}  // namespace
}  // namespace quippet::testing
