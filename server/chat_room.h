// The chat itself, apart from any networking: the connections and the IDs
// they are logged in under, the history, the away entries, and the answer to
// every message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "server/history.h"
#include "server/log.h"
#include "server/message.h"
#include "server/replies.h"

namespace quippet::server {

using ConnectionId = std::uint64_t;

// One text on its way to one or many connections.
using SharedText = std::shared_ptr<const std::string>;

// Where the room's texts go. Neither call may come back into the room before
// it returns: the room may be in the middle of a message.
class RoomOutput {
public:
    virtual void Send(ConnectionId to, const SharedText& text) = 0;
    // Ends the connection once what was sent to it has gone out.
    virtual void Close(ConnectionId connection) = 0;

protected:
    ~RoomOutput() = default;
};

class ChatRoom {
public:
    // `timeText` gives the login time shown in the user list.
    ChatRoom(RoomOutput& output, Logger log, std::size_t historyLines,
             std::function<std::string()> timeText);

    // A new connection from an address, not yet logged in.
    void Connect(ConnectionId connection, std::string address);
    // One read from a connection, taken as one message (see protocol/wire.h).
    void Receive(ConnectionId connection, std::string_view message);
    // The connection is gone; a logged-in user's departure is announced.
    // Unknown connections are ignored.
    void Disconnect(ConnectionId connection);

    bool IsLoggedIn(ConnectionId connection) const;
    std::size_t ConnectionCount() const { return connections_.size(); }
    // The connection as the log names it: "#7", or "#7 <Ann>" once logged in.
    std::string Label(ConnectionId connection) const;

private:
    struct Connection {
        std::string address;
        std::string id;  // empty until the login
        std::string since;
    };

    void ReceiveBeforeLogin(ConnectionId from, Connection& connection, const Message& message);
    void ReceiveChatLine(ConnectionId from, const Connection& connection, const ChatLine& line,
                         std::string_view message);
    void ReceiveAwayLine(ConnectionId from, const Connection& connection, const AwayLine& line,
                         std::string_view message);
    void Login(ConnectionId from, Connection& connection, std::string_view id);
    void Refuse(ConnectionId from, Notice notice);
    void SendTo(ConnectionId to, std::string text);
    void Broadcast(std::string text);

    RoomOutput& output_;
    Logger log_;
    std::function<std::string()> timeText_;
    std::unordered_map<ConnectionId, Connection> connections_;
    std::vector<ConnectionId> users_;  // logged in, in the order of their logins
    std::unordered_map<std::string, ConnectionId> byId_;
    // The latest away line of each user, as relayed, oldest first; it goes
    // with its user.
    std::vector<std::pair<std::string, std::string>> away_;
    History history_;
};

}  // namespace quippet::server
