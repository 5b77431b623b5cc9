// What the chat link reports to the window: each step of a connect attempt, a
// received block, the end of the link, what its timers did and how its
// reconnect after a drop goes; and the one thing it asks the window, the
// connection settings as they are now. The link calls these on the GUI
// thread at the step where the user is to see them.
#pragma once

#include <string>

#include "connection/block_meaning.h"
#include "connection/connection_settings.h"
#include "connection/reconnect_policy.h"

namespace quippet {

enum class LinkState { Closed, Connecting, Open, LoggedIn };

// How a link ended: the user's Disconnect (also the logon watchdog's), an
// attempt that never connected, or the server closing it.
enum class LinkEnd { UserDisconnect, FailedAttempt, Dropped };

class LinkEvents {
public:
    virtual ~LinkEvents() = default;

    // The host name asked for resolved to this dotted address (empty when it
    // did not resolve); the attempt goes on with it.
    virtual void OnAddressResolved(const std::string& address) = 0;
    // The attempt starts on the address and port it names.
    virtual void OnAttempting(const std::string& address, const std::string& port) = 0;
    // Completion test number `tryNumber` (1 to 5) is being made.
    virtual void OnConnectTry(int tryNumber) = 0;
    virtual void OnConnected() = 0;
    // One receive's block, with what its phrases ask for.
    virtual void OnBlockReceived(const std::string& block, const BlockMeaning& meaning) = 0;
    // The link is closed.
    virtual void OnClosed(LinkEnd end) = 0;
    // The five-minute keep-alive went out, or could not.
    virtual void OnKeepAliveSent(bool sent) = 0;
    // No login within 30 seconds of the connection.
    virtual void OnLogonTimedOut() = 0;

    // The link will connect again by itself after this wait.
    virtual void OnReconnectWaiting(const ReconnectWait& wait) = 0;
    // The link connected again and sent the login itself; the keep-alive runs.
    virtual void OnLoggedInAgain() = 0;
    // The reconnect ended without logging in again.
    virtual void OnReconnectStopped(ReconnectStop why) = 0;
    // The connection settings as the user has them now: a reconnect goes on
    // only while they are what its login used.
    virtual ConnectionSettings SettingsNow() = 0;
};

}  // namespace quippet
