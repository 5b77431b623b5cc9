// Start-up, the instance rule and the two ways out.
#include <string>

#include "common/program_folder.h"
#include "common/trim_blanks.h"
#include "records/log_backup.h"
#include "records/record_files.h"
#include "records/server_pins.h"
#include "window/client.h"

namespace quippet {

namespace {

// Rich-edit panes stop at 32 767 characters unless told otherwise; a long
// conversation must never be cut off.
constexpr long kPaneTextLimit = 0x7FFFFFFE;

void CreateControls(Forms& forms, Panes& panes, Control first, Control last) {
    for (int c = static_cast<int>(first); c <= static_cast<int>(last); ++c) {
        const ControlSpec& entry = kControlTable[c];
        forms.Create(entry);
        if (entry.kind == ControlKind::RichPane) {
            panes.SetMaxTextLength(entry.control, kPaneTextLimit);
        }
    }
}

}  // namespace

void Client::InstanceCheck() {
    if (shell_.FindTopLevelWindow(kNormalTitle)) {
        dialogs_.ShowMessageBox(std::nullopt, "Quippet is already running!", "quippet",
                                MessageBoxKind::Ok);
        shell_.ExitProcess(0);
    }
}

void Client::StartUp() {
    InstanceCheck();

    forms_.Create(SpecOf(Control::MainWindow));
    CreateControls(forms_, panes_, Control::ChatPane, Control::AwayPopupButton);
    // Until the login InputPane takes nothing: it looks it.
    panes_.SetDisabledLook(Control::InputPane, kInputPaneCue);
    InitSplitter(Control::SplitterBar, MainSplitterSpec());
    menus_.CreatePopupMenu();

    state_.chatFont.SetFace("Arial");
    state_.chatFont.height = -16;
    state_.chatFont.weight = 700;

    forms_.Create(SpecOf(Control::StatusBar));
    state_.altFont.SetFace("System");

    for (Control box : {Control::IpBox, Control::PortBox, Control::IdBox, Control::FqdnBox}) {
        OnTextChanged(box, std::string(SpecOf(box).text));
    }

    programFolder_ = ProgramFolder(shell_.CommandLine());
    session_.RecordInto(programFolder_ + std::string(kLogFile));
    session_.KeepServerPinsIn(programFolder_ + std::string(kServerPinsFile));
    RepairLogBackup(files_, programFolder_);

    const bool settingsFound = files_.FileExists(programFolder_ + std::string(kSettingsFile));
    if (settingsFound) {
        LoadSettings();
        RestoreSplit();
    }
    ApplyAppearance(settingsFound);

    menus_.SetMenuItemText(MenuItem::ToggleAutoRecord, state_.autoRecord.IsOn()
                                                           ? "Tog AutoRec (now ON)"
                                                           : "Tog AutoRec (now OFF)");
    menus_.SetMenuItemText(MenuItem::ToggleSound,
                           state_.sound.IsOn() ? "Tog Sound (now ON)" : "Tog Sound (now OFF)");

    controls_.SetText(
        Control::StatusBar,
        "Grab and drag sides with mouse to expand or reposition GUI, use mouseover hints "
        "for help");
    panes_.EnableLinkDetection(Control::ChatPane);

    // The greeting goes into the pane as one text: one insert and one redraw.
    std::string greeting = "Quippet Loaded on " + scheduler_.DateText() + " at " +
                           scheduler_.TimeText() +
                           "\r\n"
                           "Move your mouse over the Buttons etc for immediate operating hints!\r\n"
                           "Press Ctrl+H to see hotkey functions not covered by the Rt_Click Popup "
                           "menu.\r\n\r\n";
    if (session_.Settings().id.empty()) {
        SetConnectionBox(Control::IdBox, "Visitor");
    }
    if (TrimBlanks(session_.Settings().id) == "Visitor") {
        greeting +=
            "Please change the ID above (i.e. Visitor) to your ID or Nic BEFORE "
            "PROCEEDING!\r\n\r\n";
    }
    greeting += "Click the Connect button to contact the Host Server at (" +
                session_.Settings().server.address +
                ")\r\n"
                "Then click the LOGIN button within 30 seconds -after- Connecting\r\n"
                "[Enter] OR [Ctrl+S] can be used as alternatives to the Send button.";
    AppendChatLine(greeting);
    LoadClientOptions();

    savedFaceName_ = state_.chatFont.Face();

    controls_.Enable(Control::AwayFlashButton, false);
    controls_.Focus(Control::InputPane);

    forms_.Show(Control::MainWindow, ShowMode::Normal);
    // The window's first size event came before its size handler was bound:
    // record its geometry as it stands, so a window the user never resizes
    // keeps its place in the settings file.
    RecordGeometry();
    // AwayWindow and HotKeysWindow show only when asked for: they are built,
    // hidden, once the window answers, one at a time, before any event of the
    // user's is handled.
    scheduler_.Post([this] { BuildAwayWindow(); });
    scheduler_.Post([this] { BuildHotKeysWindow(); });
    scheduler_.RunMessageLoop();
}

void Client::BuildAwayWindow() {
    CreateControls(forms_, panes_, Control::AwayWindow, Control::AwayClearButton);
    StylePane(Control::AwayHistoryText);
}

void Client::BuildHotKeysWindow() {
    CreateControls(forms_, panes_, Control::HotKeysWindow, Control::HotKeysText);
    SetFont(Control::HotKeysText, state_.altFont);
}

void Client::ToggleMultiInstance() {
    if (controls_.Text(Control::MainWindow) == kNormalTitle) {
        controls_.SetText(Control::MainWindow, kMultiInstanceTitle);
        controls_.SetText(Control::StatusBar, "Quippet now in Multi Instance Mode");
    } else {
        controls_.SetText(Control::MainWindow, kNormalTitle);
        controls_.SetText(Control::StatusBar, "Quippet now in Normal Mode");
    }
}

void Client::ConfirmExit() {
    if (dialogs_.ShowMessageBox(Control::MainWindow, "Are you sure?", "Request to Close Quippet",
                                MessageBoxKind::YesNo) == MessageBoxAnswer::Yes) {
        ExitProgram();
    }
}

void Client::ExitProgram() {
    SaveSettings();
    tray_.DeleteTrayIcon();
    shell_.ExitProcess(0);
}

}  // namespace quippet
