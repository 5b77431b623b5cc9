// Start-up, the instance rule and the two ways out.
#include "common/program_folder.h"
#include "common/pump_messages.h"
#include "window/client.h"

namespace quippet {

namespace {

constexpr std::string_view kSettingsFile = "QuippetC1.cfg";
// Rich-edit panes stop at 32 767 characters unless told otherwise; a long
// conversation must never be cut off.
constexpr long kPaneTextLimit = 0x7FFFFFFE;

void CreateControls(FrontEnd& fe, Control first, Control last) {
    for (int c = static_cast<int>(first); c <= static_cast<int>(last); ++c) {
        const ControlSpec& entry = kControlTable[c];
        fe.Create(entry);
        if (entry.kind == ControlKind::RichPane) {
            fe.SetMaxTextLength(entry.control, kPaneTextLimit);
        }
    }
}

}  // namespace

void Client::InstanceCheck() {
    if (fe_.FindTopLevelWindow(kNormalTitle)) {
        fe_.MessageBox(std::nullopt, "Quippet is already running!", "quippet", MessageBoxKind::Ok);
        fe_.ExitProcess(0);
    }
}

void Client::StartUp() {
    InstanceCheck();

    fe_.Create(SpecOf(Control::MainWindow));
    CreateControls(fe_, Control::ChatPane, Control::AwayPopupButton);
    fe_.CreatePopupMenu();

    state.chatFont.SetFace("Arial");
    state.chatFont.height = -16;
    state.chatFont.weight = 700;

    fe_.Create(SpecOf(Control::StatusBar));
    CreateControls(fe_, Control::AwayWindow, Control::AwayClearButton);
    CreateControls(fe_, Control::HotKeysWindow, Control::HotKeysText);
    state.altFont.SetFace("System");
    fe_.SetFont(Control::HotKeysText, state.altFont);

    state.pollDelayMs = 100;
    pollTimer.interval = 100;
    state.socket = 0;

    programFolder = ProgramFolder(fe_.CommandLine());
    PumpMessages();

    const bool settingsFound = fe_.FileExists(programFolder + std::string(kSettingsFile));
    if (settingsFound) {
        LoadSettings();
    }
    ApplyAppearance(settingsFound);

    fe_.SetMenuItemText(MenuItem::ToggleAutoRecord,
                        state.autoRecord != 0 ? "Tog AutoRec (now ON)" : "Tog AutoRec (now OFF)");
    fe_.SetMenuItemText(MenuItem::ToggleSound,
                        state.sound != 0 ? "Tog Sound (now ON)" : "Tog Sound (now OFF)");

    fe_.SetText(Control::StatusBar,
                "Grab and drag sides with mouse to expand or reposition GUI, use mouseover hints "
                "for help");
    fe_.EnableLinkDetection(Control::ChatPane);

    AppendChatLine("Quippet Loaded on " + fe_.DateText() + " at " + fe_.TimeText());
    AppendChatLine("Move your mouse over the Buttons etc for immediate operating hints!");
    AppendChatLine(
        "Press Ctrl+H to see hotkey functions not covered by the Rt_Click Popup menu.\r\n");
    if (fe_.Text(Control::IdBox).empty()) {
        fe_.SetText(Control::IdBox, "Visitor");
    }
    if (TrimBlanks(fe_.Text(Control::IdBox)) == "Visitor") {
        AppendChatLine(
            "Please change the ID above (i.e. Visitor) to your ID or Nic BEFORE PROCEEDING!\r\n");
    }
    AppendChatLine("Click the Connect button to contact the Host Server at (" +
                   fe_.Text(Control::IpBox) + ")");
    AppendChatLine("Then click the LOGIN button within 30 seconds -after- Connecting");
    AppendChatLine("[Enter] OR [Ctrl+S] can be used as alternatives to the Send button.");

    savedFaceName_ = state.chatFont.Face();

    fe_.Enable(Control::AwayFlashButton, false);
    fe_.Focus(Control::InputPane);

    fe_.Show(Control::MainWindow, ShowMode::Normal);
    // The window's first size event came before its size handler was bound:
    // record its geometry as it stands, so a window the user never resizes
    // keeps its place in the settings file.
    RecordGeometry();
    fe_.RunMessageLoop();
}

void Client::ToggleMultiInstance() {
    if (fe_.Text(Control::MainWindow) == kNormalTitle) {
        fe_.SetText(Control::MainWindow, kMultiInstanceTitle);
        fe_.SetText(Control::StatusBar, "Quippet now in Multi Instance Mode");
    } else {
        fe_.SetText(Control::MainWindow, kNormalTitle);
        fe_.SetText(Control::StatusBar, "Quippet now in Normal Mode");
    }
    PumpMessages();
}

void Client::ConfirmExit() {
    if (fe_.MessageBox(Control::MainWindow, "Are you sure?", "Request to Close Quippet",
                       MessageBoxKind::YesNo) == MessageBoxAnswer::Yes) {
        ExitProgram();
    }
}

void Client::ExitProgram() {
    SaveSettings();
    PumpMessages();
    fe_.DeleteTrayIcon();
    fe_.ExitProcess(0);
}

void Client::PumpMessages() {
    quippet::PumpMessages([this] { fe_.DrainMessages(); });
}

}  // namespace quippet
