#include "server/chat_room.h"

#include <algorithm>

#include "protocol/lines.h"
#include "protocol/wire.h"

namespace quippet::server {

namespace {

Notice NoticeFor(Malformed malformed) {
    switch (malformed) {
        case Malformed::TooLong:
            return Notice::TooLong;
        case Malformed::ControlCharacters:
            return Notice::ControlCharacters;
        case Malformed::NotUnderstood:
            break;
    }
    return Notice::NotUnderstood;
}

}  // namespace

ChatRoom::ChatRoom(RoomOutput& output, Logger log, std::size_t historyLines,
                   std::function<std::string()> timeText)
    : output_(output),
      log_(std::move(log)),
      timeText_(std::move(timeText)),
      history_(historyLines) {}

void ChatRoom::Connect(ConnectionId connection, std::string address) {
    Connection entry;
    entry.address = std::move(address);
    connections_[connection] = std::move(entry);
}

void ChatRoom::Receive(ConnectionId from, std::string_view message) {
    const auto found = connections_.find(from);
    if (found == connections_.end()) {
        return;
    }
    Connection& connection = found->second;
    // Each read is judged on its own, also the rest of a message too long for
    // one read: nothing tells that rest apart from the next message.
    const Message parsed = ParseMessage(message);
    if (const auto* malformed = std::get_if<Malformed>(&parsed)) {
        Refuse(from, NoticeFor(*malformed));
    } else if (connection.id.empty()) {
        ReceiveBeforeLogin(from, connection, parsed);
    } else if (const auto* line = std::get_if<ChatLine>(&parsed)) {
        ReceiveChatLine(from, connection, *line, message);
    } else if (const auto* away = std::get_if<AwayLine>(&parsed)) {
        ReceiveAwayLine(from, connection, *away, message);
    }
    // The keep-alive only keeps the connection open, which its arrival did.
}

void ChatRoom::ReceiveBeforeLogin(ConnectionId from, Connection& connection,
                                  const Message& message) {
    const auto* line = std::get_if<ChatLine>(&message);
    if (line == nullptr || CommandOf(line->text) != Command::Login) {
        Refuse(from, Notice::NotLoggedIn);
    } else if (!IsValidUserId(line->id)) {
        Refuse(from, Notice::BadId);
        output_.Close(from);
    } else if (byId_.contains(std::string(line->id))) {
        Refuse(from, Notice::IdTaken);
        output_.Close(from);
    } else {
        Login(from, connection, line->id);
    }
}

void ChatRoom::ReceiveChatLine(ConnectionId from, const Connection& connection,
                               const ChatLine& line, std::string_view message) {
    if (line.id != connection.id) {
        Refuse(from, Notice::Impersonation);
        return;
    }
    switch (CommandOf(line.text)) {
        case Command::None:
            history_.Add(message);
            Broadcast(std::string(message));
            break;
        case Command::Users: {
            std::vector<UserListing> listings;
            listings.reserve(users_.size());
            for (const ConnectionId user : users_) {
                const Connection& c = connections_.at(user);
                listings.push_back({c.id, c.address, c.since});
            }
            SendTo(from, UserListText(listings));
            break;
        }
        case Command::Away: {
            std::vector<std::string> entries;
            entries.reserve(away_.size());
            for (const auto& entry : away_) {
                entries.push_back(entry.second);
            }
            SendTo(from, AwayListText(entries));
            break;
        }
        case Command::Login:
        case Command::Unknown:
            SendTo(from, std::string(HelpText()));
            break;
    }
}

void ChatRoom::ReceiveAwayLine(ConnectionId from, const Connection& connection,
                               const AwayLine& line, std::string_view message) {
    if (line.id != connection.id) {
        Refuse(from, Notice::Impersonation);
        return;
    }
    std::string relayed = protocol::AwayRelayText(connection.id, message);
    if (relayed.size() > protocol::kMaxTextBytes) {
        Refuse(from, Notice::TooLong);
        return;
    }
    std::erase_if(away_, [&](const auto& entry) { return entry.first == connection.id; });
    away_.emplace_back(connection.id, relayed);
    Broadcast(std::move(relayed));
}

void ChatRoom::Login(ConnectionId from, Connection& connection, std::string_view id) {
    connection.id = id;
    connection.since = timeText_();
    users_.push_back(from);
    byId_.emplace(connection.id, from);
    log_("login " + Label(from));
    SendTo(from, history_.Text());
    Broadcast(protocol::JoinedText(id));
}

void ChatRoom::Disconnect(ConnectionId connection) {
    const auto found = connections_.find(connection);
    if (found == connections_.end()) {
        return;
    }
    const std::string id = std::move(found->second.id);
    connections_.erase(found);
    if (id.empty()) {
        return;
    }
    std::erase(users_, connection);
    byId_.erase(id);
    std::erase_if(away_, [&](const auto& entry) { return entry.first == id; });
    Broadcast(protocol::LeftText(id));
}

bool ChatRoom::IsLoggedIn(ConnectionId connection) const {
    const auto found = connections_.find(connection);
    return found != connections_.end() && !found->second.id.empty();
}

std::string ChatRoom::Label(ConnectionId connection) const {
    std::string label = "#" + std::to_string(connection);
    const auto found = connections_.find(connection);
    if (found != connections_.end() && !found->second.id.empty()) {
        label += " <" + found->second.id + ">";
    }
    return label;
}

void ChatRoom::Refuse(ConnectionId from, Notice notice) {
    log_("refused " + Label(from) + ": " + std::string(NoticeLogText(notice)));
    SendTo(from, std::string(NoticeText(notice)));
}

void ChatRoom::SendTo(ConnectionId to, std::string text) {
    output_.Send(to, std::make_shared<const std::string>(std::move(text)));
}

void ChatRoom::Broadcast(std::string text) {
    const auto shared = std::make_shared<const std::string>(std::move(text));
    for (const ConnectionId user : users_) {
        output_.Send(user, shared);
    }
}

}  // namespace quippet::server
