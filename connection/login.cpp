// Login, the keep-alive and the logon watchdog; the polling delay.
#include "window/client.h"

namespace quippet {

// Sends the login by putting "/LOGIN" into InputPane and running SendClick, then swaps the logon
// watchdog for the keep-alive timer.
void Client::Login() {
    fe_.Enable(Control::LoginButton, false);
    fe_.SetText(Control::InputPane, "/LOGIN");
    fe_.Enable(Control::SendButton, true);
    fe_.SetText(Control::UsersPane, "");
    PumpMessages();
    SendClick();
    fe_.Enable(Control::InputPane, true);
    fe_.Enable(Control::AwaySendButton, true);
    ArmTimer(fe_, keepAliveTimer);
    StopTimer(fe_, logonTimer);
    for (Control c : {Control::PollingButton, Control::SendButton, Control::AwayFlashButton}) {
        fe_.Enable(c, true);
    }
}

// The poll is held while this waits and sends; both one-shot timers are armed again whatever the
// result.
void Client::SendKeepAlive() {
    StopTimer(fe_, keepAliveTimer);
    StopTimer(fe_, pollTimer);
    fe_.Wait(200);
    // A failed socket (-1) still gets the send, so its error becomes the result; one not yet
    // writable (0) sends nothing and is reported as not connected too.
    state.lastSendResult = WritableTest(state.socket, 0) != 0 ? fe_.Send(state.socket, "*/*71") : 0;
    if (state.lastSendResult <= 0) {
        fe_.SetText(Control::StatusBar, "Server not Connected");
        PumpMessages();
    }
    fe_.Focus(Control::InputPane);
    ArmTimer(fe_, keepAliveTimer);
    ArmTimer(fe_, pollTimer);
    PumpMessages();
}

void Client::LogonTimeout() {
    StopTimer(fe_, logonTimer);
    fe_.Wait(200);
    // Disconnects only because the caption still reads "Disconnect"; with another caption this
    // call would open a connection.
    ConnectOrDisconnect();
    fe_.MessageBox(Control::MainWindow, "Auto Disconnected for\r\nfailure to LOGON", "quippet",
                   MessageBoxKind::Ok);
    fe_.Enable(Control::ConnectButton, true);
}

void Client::StepPollDelay() {
    if (pollTimer.enabled == 1) {
        AppendChatLine("Cannot change delay while Connected!");
        return;
    }
    state.pollDelayMs += 50;
    pollTimer.interval = static_cast<std::uint32_t>(state.pollDelayMs);
    AppendChatLine("Delay =:" + std::to_string(state.pollDelayMs));
    // At 500 the timer keeps 500 while the stored value drops to 50, so the next step gives 100.
    if (state.pollDelayMs > 450) {
        state.pollDelayMs = 50;
    }
}

}  // namespace quippet
