// The chat session below the window: the link and the connection settings it
// connects and logs in with, which follow every change of the boxes; the one
// login path, for the user's click and the reconnect; the user-list requests
// the server's phrases ask for; the logon watchdog's disconnect; the lines
// that name the user; the chat log's record of what arrived; and, on a TLS
// link, the check of the server's key against its pins, with the user asked
// at a server's first connection. Text goes out by the send rule, under the
// ID's bytes in the code page, and what arrives is shown by the receive rule
// (text/). It tells its SessionEvents what happened; it never touches a
// window.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "connection/chat_link.h"
#include "connection/connection_settings.h"
#include "connection/network.h"
#include "connection/server_key.h"
#include "connection/tls_network.h"
#include "platform/code_page.h"
#include "platform/files.h"
#include "platform/scheduler.h"
#include "platform/tls_engine.h"
#include "session/session_events.h"
#include "text/receive_rule.h"
#include "text/send_rule.h"

namespace quippet {

// One of the connection settings, as a box holds it.
enum class ConnectionField { Address, Port, Id, HostName };

// What became of a login: it went out, the stream could not take it, or the
// ID holds a character the code page lacks and nothing was tried.
enum class LoginTry { Sent, NotSent, IdOutsideCodePage };

class ChatSession : private LinkEvents, private ServerKeys {
public:
    ChatSession(Scheduler& scheduler, Network& network, TlsEngine& tls, Files& files,
                const CodePage& codePage, SessionEvents& events,
                UnitRandom random = SystemUnitRandom());

    // --- The connection settings ------------------------------------------------
    // Exactly as typed: the ID is sent untrimmed.
    const ConnectionSettings& Settings() const { return settings_; }
    void Change(ConnectionField field, std::string value);

    // --- The link ---------------------------------------------------------------
    LinkState State() const { return link_.State(); }
    bool IsOpen() const { return link_.IsOpen(); }
    // Disconnects an open link; connects a closed one; nothing while connecting.
    void ConnectOrDisconnect();
    void SetAutoReconnect(bool on) { link_.SetAutoReconnect(on); }
    // From the next connection on, the link is a TLS one (or a plain one), and
    // the server's key must be `configuredPin` (when not empty) or one the
    // user trusted.
    void UseTls(bool on, std::string configuredPin);
    // Where the keys the user trusted are kept.
    void KeepServerPinsIn(std::string path) { pinsPath_ = std::move(path); }
    // Holds receiving back while a dialog is up, and lets it go on.
    void PausePolling() { link_.PausePolling(); }
    void ResumePolling() { link_.ResumePolling(); }
    // Ctrl+D's step of the poll delay, from 100 ms: 150, 200, ... 500, then 100
    // again; the delay now, or nothing while the link polls (also after a
    // drop), when it cannot change.
    std::optional<int> StepPollDelay();

    // --- Sending, each under the ID's bytes of the login -------------------------
    // The user's login, under the ID the settings hold; the reconnect's goes
    // the same way.
    LoginTry LogIn();
    bool SendChatLine(std::string_view text);
    bool SendAwayLine(std::string_view away);
    // How the client's texts go out: SendUtf8 = 1 sends every text as UTF-8.
    void SetSendUtf8(bool on) { sendRule_.allUtf8 = on; }
    const SendRule& TextRule() const { return sendRule_; }

    // --- The chat log -------------------------------------------------------------
    // Where each arriving block is recorded while recording is on.
    void RecordInto(std::string path) { logPath_ = std::move(path); }
    void SetRecording(bool on) { recording_ = on; }

private:
    // --- LinkEvents (session_link_events.cpp) -----------------------------------
    void OnAddressResolved(const std::string& address) override;
    void OnAttempting(const std::string& address, const std::string& port) override;
    void OnConnectTry(int tryNumber) override;
    void OnConnected() override;
    void OnBlockReceived(const std::string& block, const BlockMeaning& meaning) override;
    void OnClosed(LinkEnd end) override;
    void OnKeepAliveSent(bool sent) override;
    void OnLogonTimedOut() override;
    void OnReconnectWaiting(const ReconnectWait& wait) override;
    void OnLoggedInAgain() override;
    void OnReconnectStopped(ReconnectStop why) override;
    // The settings with the ID as the login sends it: its bytes in the code
    // page (an ID outside it, which never logs in, as typed).
    ConnectionSettings SettingsNow() override;

    // --- ServerKeys (session_server_keys.cpp) -----------------------------------
    bool Accept(const std::string& address, std::uint16_t port, const ServerKey& key) override;
    // The user trusted the key: the file of trusted keys (its text as it was
    // read, nothing when there was none) keeps it for the server from now on.
    void Remember(const std::string& server, const std::string& pin,
                  const std::optional<std::string>& pinsText);

    // A reconnect's try after the first, whose steps show only in StatusBar.
    bool AttemptIsQuiet() const { return link_.ReconnectTry() > 1; }
    void Step(ConnectStepKind kind, std::string line);
    // Appends the block to the chat log while recording is on.
    void Record(std::string_view block);

    Scheduler& scheduler_;
    Files& files_;
    const CodePage& codePage_;
    SessionEvents& events_;
    TlsNetwork network_;
    ChatLink link_;
    ConnectionSettings settings_;
    std::string configuredPin_;
    std::string pinsPath_;
    // The key the latest attempt's server showed and the session accepted.
    std::optional<ServerKey> acceptedKey_;
    SendRule sendRule_;
    // The ID's bytes as the latest login sent them: every line of the
    // connection goes out under them.
    std::string idBytes_;
    // What arrived on the link of the latest attempt, as it is shown.
    std::optional<ReceivedText> received_;
    int pollDelayMs_ = 100;
    std::string logPath_;
    bool recording_ = false;
    // The failure to record has been told since the last record that worked.
    bool recordFailureShown_ = false;
};

}  // namespace quippet
