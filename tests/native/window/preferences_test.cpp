// The commands that change colours, fonts and the display switches.
#include <functional>
#include <ostream>
#include <string>

#include "client_fixture.h"
#include "window/styled_panes.h"

namespace quippet::testing {
namespace {

// Drives the client's preference commands, by key press or by direct call, and reads the outcome
// from the front end's recorded control state, the status text and the saved settings record. The
// shared set-up leaves the styled panes with text and a selection, so that a command that should
// move a caret has something to move. Derived fixtures write the settings record in BeforeStartUp,
// so a test can begin from a stored colour, font or switch value. Dialog answers are placed in the
// front end before the key that opens the dialog; an answer that has been reset stands for Cancel.
class PreferencesTest : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        fe.Enable(Control::InputPane, true);  // as after a login, so that it can take the focus
        // Every pane holds text with part of it selected.
        for (Control pane : kStyledPanes) {
            fe.SetText(pane, "some text\r\nin two lines");
            // The text is 23 characters long: 9, the line break's 2, and 12. A selection from 2 to
            // 6 is neither empty nor at the end, so ExpectCaretsAtTheEnd cannot pass unless the
            // command moved it.
            fe.SetSelection(pane, 2, 6);
        }
    }

    // Two conditions per pane: the selection is collapsed, and it lies at the text's length. For
    // the text from SetUp both ends must therefore be 23.
    void ExpectCaretsAtTheEnd() {
        for (Control pane : kStyledPanes) {
            const ControlState& s = fe.State(pane);
            EXPECT_EQ(s.selStart, s.selEnd) << ControlId(pane);
            EXPECT_EQ(s.selEnd, static_cast<long>(s.text.size())) << ControlId(pane);
        }
    }
};

// The text colour, and the users font, as the settings file left them.
class LoadedPreferencesTest : public PreferencesTest {
protected:
    static constexpr Colour kLoadedColour = Rgb(9, 9, 9);

    void BeforeStartUp() override {
        PutSettings([this](SettingsRecord& r) {
            r.textColour = static_cast<std::int32_t>(kLoadedColour);
            // Asks the virtual method, so a derived fixture can change this one field and keep the
            // loaded colour.
            r.usersAltFont = UsersAltFont();
        });
    }
    virtual std::int32_t UsersAltFont() { return 0; }
};

class LoadedAltUsersFontTest : public LoadedPreferencesTest {
protected:
    std::int32_t UsersAltFont() override { return 1; }
};

// --- The switches ----------------------------------------------------------------

struct SwitchCase {
    const char* name;
    // A pointer to member, so that one test body can run any of the switch commands on the
    // fixture's client.
    void (Client::*command)();
    // Where the settings file keeps the switch; nothing: on top, which every
    // run starts off.
    std::int32_t SettingsRecord::*kept;
    // For a kept switch this is the number written to the settings record. For on top, any value
    // but 0 means that the command is run once during set-up.
    std::int32_t before;
    std::int32_t after;
    const char* status;
    const char* caption;  // the sound item's caption afterwards; nullptr: not changed
    // GoogleTest finds this by argument lookup and prints the case's name in its messages instead
    // of the raw bytes of the struct.
    friend void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }
};

// The switch starts as the settings file left it (on top as the command
// left it) and ends as the client saves it (on top as the window is).
class SwitchTest : public PreferencesTest, public ::testing::WithParamInterface<SwitchCase> {
protected:
    void BeforeStartUp() override {
        // A null member pointer tests false, so the on top cases write no settings here and get
        // their starting state in SetUp.
        if (const auto kept = GetParam().kept) {
            PutSettings([&](SettingsRecord& r) { r.*kept = GetParam().before; });
        }
    }
    void SetUp() override {
        PreferencesTest::SetUp();
        // On top has no stored value to start from. For OnTopOff the command runs once here, which
        // makes the call in the test body the second one, the one that turns it off.
        if (!GetParam().kept && GetParam().before != 0) {
            (client.*GetParam().command)();
        }
    }
    // Reads the result from where the switch lives: the saved record for a kept switch, the main
    // window's topmost state for on top.
    std::int32_t After() {
        if (const auto kept = GetParam().kept) {
            return SavedSettings().*kept;
        }
        return fe.State(Control::MainWindow).topmost ? 1 : 0;
    }
};

TEST_P(SwitchTest, FlipsTheFlagAndConfirmsTheNewState) {
    const SwitchCase& c = GetParam();
    // Taken before the command runs, because a case with a null caption expects exactly this text
    // afterwards.
    const std::string soundCaption = fe.MenuItemText(MenuItem::ToggleSound);
    (client.*c.command)();
    EXPECT_EQ(Status(), c.status);
    EXPECT_EQ(fe.MenuItemText(MenuItem::ToggleSound), c.caption ? c.caption : soundCaption);
    EXPECT_EQ(After(), c.after);
}

// The value 2 tells the kinds of check apart, which 0 and 1 cannot do. Time stamps at 2 count as
// on and go to 0, while sound at 2 counts as off and goes to 1.
INSTANTIATE_TEST_SUITE_P(
    Commands, SwitchTest,
    ::testing::Values(
        // Time stamps and pop-up test "not 0".
        SwitchCase{"TimeStampOn", &Client::ToggleTimeStamp, &SettingsRecord::timeStamps, 0, 1,
                   "Time Stamp ON", nullptr},
        SwitchCase{"TimeStampOff", &Client::ToggleTimeStamp, &SettingsRecord::timeStamps, 1, 0,
                   "Time Stamp OFF", nullptr},
        SwitchCase{"TimeStampTwo", &Client::ToggleTimeStamp, &SettingsRecord::timeStamps, 2, 0,
                   "Time Stamp OFF", nullptr},
        SwitchCase{"PopUpOn", &Client::TogglePopUp, &SettingsRecord::popUp, 0, 1, "PopUp ON",
                   nullptr},
        SwitchCase{"PopUpOff", &Client::TogglePopUp, &SettingsRecord::popUp, 1, 0, "PopUp OFF",
                   nullptr},
        SwitchCase{"PopUpTwo", &Client::TogglePopUp, &SettingsRecord::popUp, 2, 0, "PopUp OFF",
                   nullptr},
        // Sound tests "is 1".
        SwitchCase{"SoundOn", &Client::ToggleSound, &SettingsRecord::sound, 0, 1, "Sound is ON",
                   "Tog Sound (now ON)"},
        SwitchCase{"SoundOff", &Client::ToggleSound, &SettingsRecord::sound, 1, 0, "Sound is OFF",
                   "Tog Sound (now OFF)"},
        SwitchCase{"SoundTwo", &Client::ToggleSound, &SettingsRecord::sound, 2, 1, "Sound is ON",
                   "Tog Sound (now ON)"},
        // On top tests "is 0".
        SwitchCase{"OnTopOn", &Client::ToggleOnTop, nullptr, 0, 1, "Quippet Now On Top", nullptr},
        SwitchCase{"OnTopOff", &Client::ToggleOnTop, nullptr, 1, 0, "Quippet NOT On Top", nullptr},
        // The users font tests "not 0".
        SwitchCase{"UsersFontAlternate", &Client::ToggleUsersFont, &SettingsRecord::usersAltFont, 0,
                   1, "Users Font Window set to System", nullptr},
        SwitchCase{"UsersFontChat", &Client::ToggleUsersFont, &SettingsRecord::usersAltFont, 1, 0,
                   "Users Font Window set to Arial", nullptr},
        SwitchCase{"UsersFontTwo", &Client::ToggleUsersFont, &SettingsRecord::usersAltFont, 2, 0,
                   "Users Font Window set to Arial", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferencesTest, OnTopTwiceLeavesTheWindowNotTopmostWhereItWas) {
    const Rect place = fe.WindowRect(Control::MainWindow);
    fe.PressCtrlKey(Control::ChatPane, Key::T);
    EXPECT_TRUE(fe.State(Control::MainWindow).topmost);
    EXPECT_EQ(Status(), "Quippet Now On Top");
    EXPECT_TRUE(fe.HasFocus(Control::InputPane));

    // The first press left the focus in InputPane, so it is moved away again; otherwise the second
    // focus check would hold whatever the command did.
    fe.Focus(Control::ChatPane);
    fe.PressCtrlKey(Control::ChatPane, Key::T);
    EXPECT_FALSE(fe.State(Control::MainWindow).topmost);
    EXPECT_EQ(Status(), "Quippet NOT On Top");
    EXPECT_TRUE(fe.HasFocus(Control::InputPane));
    EXPECT_EQ(fe.WindowRect(Control::MainWindow), place) << "only the z-order changes";
    // A third press that reports "Now On Top" shows that the second one changed the client's own
    // switch as well as the window.
    fe.PressCtrlKey(Control::ChatPane, Key::T);
    EXPECT_EQ(Status(), "Quippet Now On Top") << "the switch was left off";
}

TEST_F(LoadedPreferencesTest, UsersFontGoesBackAndForthAndRecolours) {
    // Overwritten before the key press, so that the check for kLoadedColour below depends on the
    // command recolouring the pane and not on what start-up set.
    fe.State(Control::UsersPane).selectionColour = kPaneText;  // as another colour left it
    const std::uintptr_t chatObject = fe.State(Control::ChatPane).fontObject;

    fe.PressCtrlKey(Control::ChatPane, Key::O);
    // A reference to the front end's live state, so the checks after the second press read the new
    // font without fetching it again.
    const ControlState& users = fe.State(Control::UsersPane);
    EXPECT_EQ(users.font.Face(), "System");
    EXPECT_EQ(users.fontObject, fe.State(Control::HotKeysText).fontObject)
        << "the alternate font is shared with HotKeysText";
    EXPECT_EQ(users.selectionColour, kLoadedColour);
    EXPECT_EQ(users.selStart, users.selEnd);
    EXPECT_EQ(users.selEnd, static_cast<long>(users.text.size()));

    fe.PressCtrlKey(Control::ChatPane, Key::O);
    EXPECT_EQ(users.font.Face(), "Arial");
    EXPECT_EQ(users.fontObject, chatObject) << "the chat font object is shared, not made again";
}

// --- SelectBgColor -----------------------------------------------------------------

TEST_F(PreferencesTest, BackgroundChosenGoesToTheFourPanesInLow24Bits) {
    fe.SetBackground(Control::ChatPane, Rgb(1, 2, 3));
    // The top byte is set on purpose: 0xAB123456 must reach the panes as 0x123456, with only the
    // low 24 bits kept.
    fe.colourDialogAnswer = 0xAB123456;
    fe.PressCtrlKey(Control::ChatPane, Key::B);
    EXPECT_EQ(fe.colourDialogs, 1);
    EXPECT_EQ(fe.lastColourDialogStart, Rgb(1, 2, 3)) << "starts on ChatPane's background";
    for (Control pane : kStyledPanes) {
        EXPECT_EQ(fe.State(pane).background, 0x123456u) << ControlId(pane);
    }
    EXPECT_EQ(fe.State(Control::HotKeysText).background, kHotKeysBackground);
}

TEST_F(PreferencesTest, BackgroundCancelledChangesNothingAndSaysSo) {
    // UsersPane gets a background of its own, so a cancelled dialog that still copied ChatPane's
    // colour to the other panes would show.
    fe.SetBackground(Control::UsersPane, Rgb(1, 2, 3));
    fe.colourDialogAnswer.reset();
    fe.PressCtrlKey(Control::ChatPane, Key::B);
    EXPECT_EQ(Status(), "BGC change Canceled");
    EXPECT_EQ(fe.State(Control::ChatPane).background, kPaneBackground);
    EXPECT_EQ(fe.State(Control::UsersPane).background, Rgb(1, 2, 3));
}

TEST_F(PreferencesTest, CustomColoursAreFreshAtEveryOpening) {
    fe.colourDialogAnswer.reset();
    fe.PressCtrlKey(Control::ChatPane, Key::B);
    // Copied by value, since the next opening replaces the colours the front end holds. The two
    // sets of 16 pass as different if even one entry differs.
    const std::array<Colour, 16> first = fe.lastCustomColours;
    fe.PressCtrlKey(Control::ChatPane, Key::B);
    const std::array<Colour, 16> second = fe.lastCustomColours;
    EXPECT_NE(first, second);
    for (const auto& colours : {first, second}) {
        for (Colour c : colours) {
            EXPECT_LE(c, 0xFFFFFFu) << "24-bit colours";
        }
    }
}

// --- SelectFont ------------------------------------------------------------------

FontSpec CourierNew() {
    FontSpec font;
    font.SetFace("Courier New");
    // Height, weight and italic are set besides the face, so comparing whole FontSpec values
    // catches a command that carries over the name alone.
    font.height = -20;
    font.weight = 400;
    font.italic = 1;
    return font;
}

// The settings start with usersAltFont at 1, the case in which UsersPane has a font apart from the
// chat font. Choosing a font must override that and give UsersPane the same object as the others.
TEST_F(LoadedAltUsersFontTest, FontChosenGoesToTheFourPanesWithItsColour) {
    const int fontsBefore = fe.fontsMade;
    fe.fontDialogAnswer = CourierNew();
    fe.fontDialogColour = Rgb(0, 0, 255);

    fe.PressCtrlKey(Control::ChatPane, Key::F);
    EXPECT_EQ(fe.lastFontDialogFace, "Arial");
    EXPECT_EQ(fe.lastFontDialogStartColour, kLoadedColour) << "starts on the text colour";
    EXPECT_EQ(fe.State(Control::ChatPane).font, CourierNew()) << "the whole description";
    // ChatPane's object is the yardstick: equal handles in the loop prove sharing, where equal
    // face names would not.
    const std::uintptr_t object = fe.State(Control::ChatPane).fontObject;
    for (Control pane : kStyledPanes) {
        const ControlState& s = fe.State(pane);
        EXPECT_EQ(s.font.Face(), "Courier New")
            << ControlId(pane) << ": whatever usersAltFont says";
        EXPECT_EQ(s.fontObject, object) << ControlId(pane);
        EXPECT_EQ(s.selectionColour, Rgb(0, 0, 255)) << ControlId(pane);
    }
    EXPECT_EQ(fe.fontsMade, fontsBefore + 1) << "one font object per change, shared";
    ExpectCaretsAtTheEnd();
    EXPECT_EQ(fe.Text(Control::StatusBar).find("cancelled"), std::string::npos);
    EXPECT_EQ(SavedSettings().textColour, static_cast<std::int32_t>(Rgb(0, 0, 255)))
        << "the colour chosen is the text colour now";
}

TEST_F(LoadedPreferencesTest, AFontNoPaneUsesAnyMoreIsLetGoOf) {
    const std::size_t held = fe.FontsHeld();
    // Each height differs from the one before, so every round asks for a new font. If replaced
    // fonts were kept, the count would grow round by round instead of staying at held.
    for (int height : {-12, -14, -18, -22}) {
        FontSpec font = CourierNew();
        font.height = height;
        fe.fontDialogAnswer = font;
        fe.PressCtrlKey(Control::ChatPane, Key::F);
        EXPECT_EQ(fe.FontsHeld(), held) << "the new font replaces the old one, height " << height;
    }
}

// Cancel leaves font objects, font count, face and colour alone, yet the selection from 2 to 6
// still collapses to the end of each pane.
TEST_F(LoadedPreferencesTest, FontCancelledChangesNothingButStillMovesTheCarets) {
    const std::uintptr_t object = fe.State(Control::ChatPane).fontObject;
    const int fontsBefore = fe.fontsMade;
    fe.fontDialogAnswer.reset();

    fe.PressCtrlKey(Control::ChatPane, Key::F);
    EXPECT_EQ(Status(), "Font change cancelled!");
    for (Control pane : kStyledPanes) {
        EXPECT_EQ(fe.State(pane).fontObject, object) << ControlId(pane);
    }
    EXPECT_EQ(fe.fontsMade, fontsBefore);
    ExpectCaretsAtTheEnd();
    const SettingsRecord saved = SavedSettings();
    EXPECT_EQ(saved.chatFace, "Arial");
    EXPECT_EQ(saved.textColour, static_cast<std::int32_t>(kLoadedColour));
}

TEST_F(PreferencesTest, FontDialogStartsFromTheFaceKeptAtTheLastApply) {
    fe.fontDialogAnswer = CourierNew();
    fe.PressCtrlKey(Control::ChatPane, Key::F);
    // The second dialog is cancelled, so it serves only to show which face it opened with, and the
    // saved face must still be the one applied by the first.
    fe.fontDialogAnswer.reset();
    fe.PressCtrlKey(Control::ChatPane, Key::F);
    EXPECT_EQ(fe.lastFontDialogFace, "Courier New");
    EXPECT_EQ(SavedSettings().chatFace, "Courier New");
}

}  // namespace
}  // namespace quippet::testing
