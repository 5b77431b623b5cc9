// Loading, applying and saving "QuippetC1.cfg".
#include <array>
#include <string>

#include "records/record_files.h"
#include "records/settings_file.h"
#include "window/client.h"
#include "window/on_screen.h"
#include "window/styled_panes.h"

namespace quippet {

namespace {

constexpr Colour kLow24Bits = 0xFFFFFF;

// The values the client holds now, windows as they stand.
SettingsRecord HeldSettings(Forms& forms, Controls& controls, const ChatState& state,
                            const ConnectionSettings& connection) {
    SettingsRecord r;
    r.serverAddress = connection.server.address;
    r.userId = connection.id;
    r.port = connection.server.port;
    const Rect main = forms.WindowRect(Control::MainWindow);
    r.mainTop = main.top;
    r.mainLeft = main.left;
    r.mainHeight = main.height;
    r.mainWidth = main.width;
    r.chatPaneHeight = forms.WindowRect(Control::ChatPane).height;
    r.chatPaneWidth = forms.WindowRect(Control::ChatPane).width;
    r.inputPaneTop = forms.WindowRect(Control::InputPane).top;
    r.inputPaneWidth = forms.WindowRect(Control::InputPane).width;
    r.awayListCheck = controls.IsChecked(Control::AwayListCheck) ? 1 : 0;
    r.fqdn = connection.server.hostName;
    r.timeStamps = state.timeStamps;
    r.usersAltFont = state.usersAltFont;
    r.chatFace = state.chatFont.Face();
    r.chatHeight = state.chatFont.height;
    r.chatWeight = state.chatFont.weight;
    r.background = static_cast<std::int32_t>(controls.Background(Control::ChatPane));
    r.textColour = static_cast<std::int32_t>(state.textColour);
    r.autoRecord = state.autoRecord;
    r.sound = state.sound;
    r.popUp = state.popUp;
    return r;
}

}  // namespace

void Client::LoadSettings() {
    const std::optional<std::string> file =
        files_.ReadFile(programFolder_ + std::string(kSettingsFile));
    if (!file) {
        return;
    }
    // A line missing from a cut-short file leaves its value as it is.
    const SettingsRecord r = ReadSettingsText(
        codePage_, *file, HeldSettings(forms_, controls_, state_, session_.Settings()));

    SetConnectionBox(Control::IpBox, r.serverAddress);
    SetConnectionBox(Control::IdBox, r.userId);
    SetConnectionBox(Control::PortBox, r.port);

    // Each geometry line moves its window at once, keeping the other three
    // values the window has at that moment.
    auto move = [this](Control c, int Rect::*field, std::int32_t value) {
        Rect place = forms_.WindowRect(c);
        place.*field = value;
        forms_.Move(c, place);
    };
    move(Control::MainWindow, &Rect::top, r.mainTop);
    move(Control::MainWindow, &Rect::left, r.mainLeft);
    move(Control::MainWindow, &Rect::height, r.mainHeight);
    move(Control::MainWindow, &Rect::width, r.mainWidth);
    move(Control::ChatPane, &Rect::height, r.chatPaneHeight);
    move(Control::ChatPane, &Rect::width, r.chatPaneWidth);
    move(Control::InputPane, &Rect::top, r.inputPaneTop);
    move(Control::InputPane, &Rect::width, r.inputPaneWidth);
    // A window saved on a screen that is gone comes back where it is seen.
    Forms& screen = forms_.Screen();
    const Rect saved = screen.WindowRect(Control::MainWindow);
    const Rect seen = OntoWorkArea(saved, screen.WorkArea());
    if (seen != saved) {
        screen.Move(Control::MainWindow, seen);
    }

    controls_.SetChecked(Control::AwayListCheck, Flag(r.awayListCheck).IsSet());
    SetConnectionBox(Control::FqdnBox, r.fqdn);
    state_.timeStamps = r.timeStamps;
    state_.usersAltFont = r.usersAltFont;
    state_.chatFont.SetFace(r.chatFace);
    state_.chatFont.height = r.chatHeight;
    state_.chatFont.weight = r.chatWeight;
    controls_.SetBackground(Control::ChatPane, static_cast<Colour>(r.background) & kLow24Bits);
    state_.textColour = static_cast<Colour>(r.textColour);
    SetAutoRecord(r.autoRecord);
    state_.sound = r.sound;
    state_.popUp = r.popUp;
}

void Client::ApplyAppearance(bool settingsLoaded) {
    if (!settingsLoaded) {
        state_.textColour = kPaneText;
    }
    for (Control pane : kMainWindowPanes) {
        StylePane(pane);
    }
}

void Client::StylePane(Control pane) {
    SetFont(pane, state_.chatFont);
    if (pane != Control::ChatPane) {
        controls_.SetBackground(pane, controls_.Background(Control::ChatPane));
    }
    controls_.SetText(pane, "");
    panes_.ColourAll(pane, state_.textColour);
    panes_.CaretToEnd(pane);
}

void Client::SaveSettings() {
    // The geometry as the last resize recorded it, not as the window stands.
    SettingsRecord r = HeldSettings(forms_, controls_, state_, session_.Settings());
    r.mainTop = geometry_.mainWindow.top;
    r.mainLeft = geometry_.mainWindow.left;
    r.mainHeight = geometry_.mainWindow.height;
    r.mainWidth = geometry_.mainWindow.width;
    r.chatPaneHeight = geometry_.chatPaneHeight;
    r.chatPaneWidth = geometry_.chatPaneWidth;
    r.inputPaneTop = geometry_.inputPaneTop;
    r.inputPaneWidth = geometry_.inputPaneWidth;
    // The old file stays whole until the new one is: a failed save loses
    // nothing. Nothing is reported either way.
    files_.RewriteFile(programFolder_ + std::string(kSettingsFile),
                       WriteSettingsText(codePage_, r));
}

}  // namespace quippet
