// What the chat session reports to the window: each step of a connect attempt
// with its line, the end of the link, each block that arrived with what it
// means, and the texts of its own for ChatPane and StatusBar. The session
// calls these on the GUI thread at the step the user is to see them; the
// window only presents them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "connection/block_meaning.h"
#include "connection/link_events.h"
#include "records/mentions.h"

namespace quippet {

enum class ConnectStepKind { Resolved, Attempting, Try, Connected };

struct ConnectStep {
    ConnectStepKind kind;
    // ChatPane's line for the step.
    std::string line;
    // A reconnect's try after the first shows its steps only in StatusBar,
    // so that an outage of hours leaves the conversation in the pane.
    bool quiet;
    // The reconnect's try under way, from 1; 0 for the user's own attempt.
    int reconnectTry;
};

struct LinkEnding {
    LinkEnd end;
    std::string line;  // ChatPane's line for it
    bool quiet;        // as a connect step's
};

// A block from the server that is to be shown, its texts as they are shown
// (UTF-8, by the receive rule).
struct Arrival {
    std::string block;
    // The lines that name the user and the user's own, at byte offsets of the
    // block as shown; none in a users list.
    std::vector<Mention> mentions;
    std::vector<Mention> ownLines;
    // UsersPane's new text, when the block is the users list.
    std::optional<std::string> usersList;
    std::optional<AwayEntry> away;
};

class SessionEvents {
public:
    virtual ~SessionEvents() = default;

    // The host name resolved to this dotted address (empty when it did not),
    // which the connection settings now hold.
    virtual void OnAddressResolved(const std::string& address) = 0;
    virtual void OnConnectStep(const ConnectStep& step) = 0;
    virtual void OnLinkEnded(const LinkEnding& ending) = 0;
    // After it was recorded, and before the user-list requests it asks for.
    virtual void OnBlockArrived(const Arrival& arrival) = 0;
    // The link connected again and sent the login itself.
    virtual void OnLoggedInAgain() = 0;
    // The five-minute keep-alive went out, or could not.
    virtual void OnKeepAliveSent(bool sent) = 0;
    // No login within 30 seconds of the connection: the session has
    // disconnected as the user would.
    virtual void OnLogonTimedOut() = 0;
    // A line of the session's own for ChatPane, and a text for StatusBar.
    virtual void OnNotice(const std::string& line) = 0;
    virtual void OnStatus(const std::string& text) = 0;
    // A server shows a key the client keeps no pin for: the user is asked
    // `question` (Yes or No); true on Yes.
    virtual bool AskToTrust(const std::string& question) = 0;
};

}  // namespace quippet
