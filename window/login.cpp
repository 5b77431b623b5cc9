// Login, the keep-alive and the logon watchdog; the polling delay.
#include "connection/socket_tests.h"
#include "protocol/wire.h"
#include "window/client.h"

namespace quippet {

void Client::Login() {
    widgets_.Enable(Control::LoginButton, false);
    widgets_.SetText(Control::InputPane, "/LOGIN");
    widgets_.Enable(Control::SendButton, true);
    widgets_.SetText(Control::UsersPane, "");
    PumpMessages();
    SendClick();
    ArmTimer(scheduler_, keepAliveTimer);
    StopTimer(scheduler_, logonTimer);
    SetChatControls(LinkChange::LoggedIn);
}

void Client::SendKeepAlive() {
    StopTimer(scheduler_, keepAliveTimer);
    StopTimer(scheduler_, pollTimer);
    scheduler_.Wait(200);
    state.lastSendResult = SendWhenWritable(sockets_, state.socket, protocol::kKeepAlive);
    if (state.lastSendResult <= 0) {
        widgets_.SetText(Control::StatusBar, "Server not Connected");
        PumpMessages();
    }
    widgets_.Focus(Control::InputPane);
    ArmTimer(scheduler_, keepAliveTimer);
    ArmTimer(scheduler_, pollTimer);
    PumpMessages();
}

void Client::LogonTimeout() {
    StopTimer(scheduler_, logonTimer);
    scheduler_.Wait(200);
    ConnectOrDisconnect();
    shell_.ShowMessageBox(Control::MainWindow, "Auto Disconnected for\r\nfailure to LOGON",
                          "quippet", MessageBoxKind::Ok);
    widgets_.Enable(Control::ConnectButton, true);
}

void Client::StepPollDelay() {
    if (pollTimer.enabled == 1) {
        AppendChatLine("Cannot change delay while Connected!");
        return;
    }
    state.pollDelayMs += 50;
    pollTimer.interval = static_cast<std::uint32_t>(state.pollDelayMs);
    AppendChatLine("Delay =:" + std::to_string(state.pollDelayMs));
    if (state.pollDelayMs > 450) {
        state.pollDelayMs = 50;
    }
}

}  // namespace quippet
