// Which handler each window and control event runs.
#include "window/client.h"

namespace quippet {

namespace {

constexpr int kEnterKey = 13;
constexpr int kCtrlKey = 17;
constexpr int kF1Key = 112;

bool IsChatPane(Control c) { return c == Control::ChatPane || c == Control::InputPane; }

}  // namespace

void Client::OnClick(Control c) {
    switch (c) {
        case Control::SendButton:
            SendClick();
            break;
        case Control::AwayFlashButton:
            AwayFlashClick();
            break;
        case Control::ConnectButton:
            ConnectOrDisconnect();
            break;
        case Control::LoginButton:
            Login();
            break;
        case Control::ExitButton:
            ConfirmExit();
            break;
        case Control::PollingButton:
            TogglePolling();
            break;
        case Control::AwayCycleButton:
            CycleAwayMessage();
            break;
        case Control::AwaySendButton:
            SendAwayMessage();
            break;
        case Control::DumpLogButton:
            DumpLog();
            break;
        case Control::UpgradeButton:
            RunUpgrade();
            break;
        case Control::AwayPopupButton:
            ToggleAwayWindow();
            break;
        case Control::AwayCloseButton:
            HideAwayWindow();
            break;
        case Control::AwayClearButton:
            ClearAwayHistory();
            break;
        default:
            break;
    }
}

void Client::OnDoubleClick(Control, unsigned) {}

void Client::OnButtonDown(Control, unsigned) {}

void Client::OnButtonUp(Control, unsigned) {}

void Client::OnKeyDown(Control c, int virtualKey) {
    if (!IsChatPane(c)) {
        return;
    }
    switch (virtualKey) {
        case kCtrlKey:
            ++ctrlDownCount;
            break;
        case kEnterKey:
            SendClick();
            break;
        case kF1Key:
            ToggleTimeStamp();
            break;
        default:
            break;
    }
    PumpMessages();
}

void Client::OnKeyUp(Control c, int virtualKey) {
    if (!IsChatPane(c)) {
        return;
    }
    if (virtualKey == kCtrlKey) {
        ctrlDownCount = 0;
        return;
    }
    if (ctrlDownCount == 0) {
        return;
    }
    auto run = [this](void (Client::*command)()) {
        ctrlDownCount = 0;
        (this->*command)();
    };
    switch (virtualKey) {
        case 'B':
            run(&Client::SelectBgColor);
            break;
        case 'D':
            run(&Client::StepPollDelay);
            break;
        case 'F':
            run(&Client::SelectFont);
            break;
        case 'J':
            run(&Client::DisplayChatLog);
            break;
        case 'K':
            run(&Client::ExitProgram);
            break;
        case 'L':
            run(&Client::ListUsers);
            break;
        case 'M':
            run(&Client::MinimiseToTray);
            break;
        case 'N':
            run(&Client::SaveSettings);
            break;
        case 'O':
            run(&Client::ToggleUsersFont);
            break;
        case 'P':
            run(&Client::TogglePopUp);
            break;
        case 'Q':
            run(&Client::ResendLastLine);
            break;
        case 'S':
            run(&Client::SendClick);
            break;
        case 'T':
            run(&Client::ToggleOnTop);
            break;
        case 'U':
            run(&Client::RecoverLastLine);
            break;
        case 'W':
            run(&Client::ToggleMultiInstance);
            break;
        default:
            break;
    }
    PumpMessages();
}

void Client::OnClose(Control form) {
    switch (form) {
        case Control::MainWindow:
            MinimiseToTray();
            break;
        case Control::AwayWindow:
            HideAwayWindow();
            break;
        case Control::HotKeysWindow:
            HideHotKeysWindow();
            break;
        default:
            break;
    }
}

void Client::OnSize(Control form, int clientWidth, int clientHeight) {
    if (form == Control::MainWindow) {
        LayoutMainWindow(clientWidth, clientHeight);
    }
}

void Client::OnMainWindowFocus() { fe_.Focus(Control::InputPane); }

void Client::OnLinkClick(long, long, unsigned) {}

void Client::OnMenuChar(int) {}

void Client::OnMenuItem(MenuItem item) {
    switch (item) {
        case MenuItem::SaveDefaults:
            SaveSettings();
            break;
        case MenuItem::ToggleAutoRecord:
            ToggleAutoRecord();
            break;
        case MenuItem::DisplayChatLog:
            DisplayChatLog();
            break;
        case MenuItem::ToggleSound:
            ToggleSound();
            break;
        default:
            break;
    }
}

}  // namespace quippet
