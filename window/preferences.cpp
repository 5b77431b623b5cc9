// The commands that change the look of the panes and the display switches.
#include <random>
#include <string>

#include "window/client.h"
#include "window/styled_panes.h"

namespace quippet {

namespace {

constexpr Colour kLow24Bits = 0xFFFFFF;

}  // namespace

// The generator is static, so it is seeded once and each call draws the next sixteen custom
// colours for the dialog. A cancel changes no pane, only StatusBar.
void Client::SelectBgColor() {
    static std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<Colour> anyColour(0, kLow24Bits);
    Colour custom[16];
    for (Colour& c : custom) {
        c = anyColour(random);
    }
    const std::optional<Colour> chosen =
        dialogs_.ChooseColour(controls_.Background(Control::ChatPane), custom);
    if (chosen) {
        for (Control pane : kStyledPanes) {
            // Only the low 24 bits are kept: 0x01FFFFFF would become 0xFFFFFF.
            controls_.SetBackground(pane, *chosen & kLow24Bits);
        }
    } else {
        controls_.SetText(Control::StatusBar, "BGC change Canceled");
    }
}

// The dialog starts from the face in savedFaceName_, and the face is saved again at the end, after
// a cancel too. The colour is edited in a copy, so state_.textColour changes only when a font is
// picked; the font itself is handed over directly.
void Client::SelectFont() {
    if (state_.chatFont.Face() != savedFaceName_) {
        state_.chatFont.SetFace(savedFaceName_);
    }
    Colour colour = state_.textColour;
    if (dialogs_.PickFont(state_.chatFont, colour)) {
        state_.textColour = colour;
        for (Control pane : kStyledPanes) {
            SetFont(pane, state_.chatFont);
            panes_.ColourAll(pane, state_.textColour);
        }
    } else {
        controls_.SetText(Control::StatusBar, "Font change cancelled!");
    }
    for (Control pane : kStyledPanes) {
        panes_.CaretToEnd(pane);
    }
    savedFaceName_ = state_.chatFont.Face();
}

// The pointer is set in both branches, so it is never null where it is used. ShowUsersList reads
// the same switch, so lists shown later follow the choice.
void Client::ToggleUsersFont() {
    FontSpec* font = nullptr;
    if (state_.usersAltFont.IsOn()) {
        state_.usersAltFont = 0;
        font = &state_.chatFont;
    } else {
        state_.usersAltFont = 1;
        font = &state_.altFont;
    }
    SetFont(Control::UsersPane, *font);
    panes_.ColourAll(Control::UsersPane, state_.textColour);
    panes_.CaretToEnd(Control::UsersPane);
    controls_.SetText(Control::StatusBar, "Users Font Window set to " + font->Face());
}

// OnBlockArrived reads this switch for each block, so lines already in ChatPane keep their form.
// While the link is open, ShowClock takes the colon-free status as the text behind the clock.
void Client::ToggleTimeStamp() {
    const bool wasOn = state_.timeStamps.IsOn();
    state_.timeStamps = wasOn ? 0 : 1;
    controls_.SetText(Control::StatusBar, wasOn ? "Time Stamp OFF" : "Time Stamp ON");
}

void Client::TogglePopUp() {
    const bool wasOn = state_.popUp.IsOn();
    state_.popUp = wasOn ? 0 : 1;
    controls_.SetText(Control::StatusBar, wasOn ? "PopUp OFF" : "PopUp ON");
}

void Client::ToggleSound() {
    const bool wasOn = state_.sound.IsSet();
    state_.sound = wasOn ? 0 : 1;
    controls_.SetText(Control::StatusBar, wasOn ? "Sound is OFF" : "Sound is ON");
    menus_.SetMenuItemText(MenuItem::ToggleSound,
                           wasOn ? "Tog Sound (now OFF)" : "Tog Sound (now ON)");
}

void Client::ToggleOnTop() {
    // The front end keeps HintTip above MainWindow while it is topmost.
    const bool wasOff = !state_.onTop.IsOn();
    // wasOff doubles as the new state: it is true exactly when the window is now to be topmost.
    state_.onTop = wasOff ? 1 : 0;
    forms_.SetTopmost(Control::MainWindow, wasOff);
    controls_.SetText(Control::StatusBar, wasOff ? "Quippet Now On Top" : "Quippet NOT On Top");
    controls_.Focus(Control::InputPane);
}

}  // namespace quippet
