// The chat itself, apart from any networking: the connections and the IDs
// they are logged in under, the history, the away entries, and the answer to
// every message.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "server/ban_list.h"
#include "server/flood_limit.h"
#include "server/history.h"
#include "server/log.h"
#include "server/message.h"
#include "server/options.h"
#include "server/refusal_tally.h"
#include "server/replies.h"

namespace quippet::server {

using ConnectionId = std::uint64_t;

// One text on its way to one or many connections.
using SharedText = std::shared_ptr<const std::string>;

// Whether a text may share a write with its neighbours. The client acts on a
// users list, an away list and an away entry only when the block it reads
// holds nothing else.
enum class Layout { Joinable, Alone };

// Where the room's texts go. Neither call may come back into the room before
// it returns: the room may be in the middle of a message.
class RoomOutput {
public:
    virtual void Send(ConnectionId to, const SharedText& text, Layout layout) = 0;
    // Ends the connection once what was sent to it has gone out.
    virtual void Close(ConnectionId connection) = 0;

protected:
    ~RoomOutput() = default;
};

// What the room needs to know of the time.
struct RoomClock {
    std::function<std::time_t()> wallNow;                  // when a user logs in
    std::function<std::string(std::time_t)> timeText;      // that time in the user list
    std::function<SenderBudget::Clock::time_point()> now;  // for the flood limit
};

class ChatRoom {
public:
    ChatRoom(RoomOutput& output, Logger log, RoomRules rules, RoomClock clock);

    // A new connection from an address, not yet logged in; connection IDs
    // start at 1 and grow. When the room is full, the oldest connection not
    // logged in is closed to make room: only logged-in users keep a newcomer
    // out. Gives why the connection is refused, if it is (the room then does
    // not know it); the log reports refusals from one address a few seconds
    // apart.
    std::optional<Notice> Connect(ConnectionId connection, std::string address);
    // One read from a connection, taken as one message (see protocol/wire.h).
    void Receive(ConnectionId connection, std::string_view message);
    // The connection is gone; a logged-in user's departure is announced.
    // Unknown connections are ignored.
    void Disconnect(ConnectionId connection);

    // The rules from now on: the flood limit, the limits on connections, the
    // users list's addresses; the history keeps the length it was made with.
    void SetRules(const RoomRules& rules);
    // Closes the connections the new rules cover; later logins and
    // connections are held to them.
    void SetBans(BanList bans);
    // What newcomers are shown after the history ("" for nothing): a text
    // MotdText made.
    void SetMotd(std::string motd);
    // Lines the room relayed before, oldest first, for the history.
    void RestoreHistory(std::span<const std::string> lines);
    const History& ChatHistory() const { return history_; }

    bool IsLoggedIn(ConnectionId connection) const;
    std::size_t ConnectionCount() const { return connections_.size(); }
    // The connection as the log names it: "#7", or "#7 <Ann>" once logged in.
    std::string Label(ConnectionId connection) const;

    // A connection that has this many lines refused within
    // RefusalTally::kRecentSpan is closed, and new connections from its
    // address are refused for kHoldOff.
    static constexpr std::uint32_t kMostRecentRefusals = 100;
    static constexpr std::chrono::seconds kHoldOff{60};

private:
    using Clock = SenderBudget::Clock;

    struct Connection {
        std::string address;
        std::string id;  // empty until the login
        std::time_t since = 0;
        std::optional<SenderBudget> budget;  // from the login on
        bool flooding = false;               // told so, and not rested since
        RefusalTally refusals;
    };

    // An address whose connections were refused lately, or that is held off.
    struct AddressRecord {
        RefusalTally refusals;
        Clock::time_point heldOffUntil{};
    };

    std::optional<Notice> Admit(const std::string& address, Clock::time_point now);
    void LogConnectRefusal(ConnectionId connection, const std::string& address, Notice notice,
                           const BanRule* rule, Clock::time_point now);
    // Lets go of the records of addresses neither refused lately nor held off.
    void ForgetQuietAddresses(Clock::time_point now);
    // Closes the oldest connection not logged in; false when there is none.
    bool MakeRoom();
    void ForgetWaiting(ConnectionId connection, const std::string& address);
    bool WithinBudget(ConnectionId from, Connection& connection, std::size_t bytes);
    void ReceiveBeforeLogin(ConnectionId from, Connection& connection, const Message& message);
    void ReceiveChatLine(ConnectionId from, const Connection& connection, const ChatLine& line,
                         std::string_view message);
    void ReceiveAwayLine(ConnectionId from, const Connection& connection, const AwayLine& line,
                         std::string_view message);
    void Login(ConnectionId from, Connection& connection, std::string_view id);
    void SendUsersList(ConnectionId to);
    void SendPrivately(ConnectionId from, const Connection& sender, std::string_view text);
    // The logged-in user a private message names (the longest ID that starts
    // it, as a login compares IDs), and where the text starts.
    std::pair<ConnectionId, std::size_t> Addressee(std::string_view idAndText) const;
    void Refuse(ConnectionId from, Notice notice);
    void Refuse(ConnectionId from, std::string_view logText, std::string text);
    std::string BanLogText(ConnectionId connection, const BanRule& rule) const;
    void ForgetAwayLine(std::string_view id);
    void SendTo(ConnectionId to, std::string text, Layout layout = Layout::Joinable);
    // To every logged-in user but `except`.
    void Broadcast(std::string text, Layout layout = Layout::Joinable, ConnectionId except = 0);

    RoomOutput& output_;
    Logger log_;
    RoomRules rules_;
    RoomClock clock_;
    std::unordered_map<ConnectionId, Connection> connections_;
    // Not logged in yet: oldest first, and how many from each address.
    std::set<ConnectionId> waiting_;
    std::unordered_map<std::string, std::size_t> waitingFrom_;
    std::vector<ConnectionId> users_;                     // logged in, in the order of their logins
    std::unordered_map<std::string, ConnectionId> byId_;  // by LookOfUserId
    std::unordered_map<std::string, AddressRecord> addresses_;
    Clock::time_point addressesSwept_{};
    // The latest away line of each user, as relayed ("[" + ID + "] " first),
    // oldest first; it goes with its user.
    std::vector<std::string> away_;
    History history_;
    std::string motd_;
    BanList bans_;
};

}  // namespace quippet::server
