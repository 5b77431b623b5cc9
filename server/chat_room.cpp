/*
 * Runs the chat room: it admits connections, judges what they send and decides who is sent what. A
 * connection starts in waiting_, counted by address in waitingFrom_; a login moves it to users_
 * and byId_. It stays in connections_ through both states, so these containers must change
 * together. Receive hands a message to the login check, or past the flood limit to the chat and
 * away handlers. Refuse answers a bad line, logs at a limited rate, and closes a connection
 * refused too often, which also holds off its address for a while.
 */
#include "server/chat_room.h"

#include <algorithm>

#include "protocol/lines.h"
#include "protocol/wire.h"
#include "server/user_id_fold.h"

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

// The lines the flood limit counts: what may reach others, and the away list,
// which weighs most; not the login, the user list or the keep-alive.
bool CountsAgainstTheLimit(const Message& message) {
    if (const auto* line = std::get_if<ChatLine>(&message)) {
        const Command command = CommandOf(line->text);
        return command != Command::Login && command != Command::Users;
    }
    return std::holds_alternative<AwayLine>(message);
}

// What a log line reporting `reported` refusals adds for the ones before it.
std::string Unreported(std::uint32_t reported, std::string_view what) {
    // The count includes the refusal being logged, so 5 reads "and 4 more".
    if (reported <= 1) {
        return "";
    }
    return " (and " + std::to_string(reported - 1) + " more " + std::string(what) +
           " refused since the last report)";
}

}  // namespace

ChatRoom::ChatRoom(RoomOutput& output, Logger log, RoomRules rules, RoomClock clock)
    : output_(output),
      log_(std::move(log)),
      rules_(rules),
      clock_(std::move(clock)),
      history_(rules.historyLines) {}

// Gives the reason when the connection is refused. A refused one gets no entry in connections_, so
// a later Receive or Disconnect for it does nothing.
std::optional<Notice> ChatRoom::Connect(ConnectionId connection, std::string address) {
    const auto now = clock_.now();
    ForgetQuietAddresses(now);
    const BanRule* rule = bans_.ForAddress(address);
    // The ban is checked first because Admit may close a waiting connection to make room, which a
    // banned newcomer must not bring about.
    const auto refusal = rule != nullptr ? Notice::Banned : Admit(address, now);
    if (refusal) {
        LogConnectRefusal(connection, address, *refusal, rule, now);
        return refusal;
    }
    waiting_.insert(connection);
    // Counted before the next line moves the address away.
    ++waitingFrom_[address];
    connections_[connection].address = std::move(address);
    return std::nullopt;
}

// MakeRoom comes last because it closes another connection; a newcomer refused for its own address
// must not cost anyone a place.
std::optional<Notice> ChatRoom::Admit(const std::string& address, Clock::time_point now) {
    if (const auto record = addresses_.find(address);
        record != addresses_.end() && record->second.heldOffUntil > now) {
        return Notice::HeldOff;
    }
    const auto waiting = waitingFrom_.find(address);
    // Only connections not yet logged in count here. With a limit of 5, a sixth is refused until
    // one of the five logs in or leaves, however many users share the address.
    if (waiting != waitingFrom_.end() && waiting->second >= rules_.maxPerAddress) {
        return Notice::AddressBusy;
    }
    if (connections_.size() >= rules_.maxClients && !MakeRoom()) {
        return Notice::ServerFull;
    }
    return std::nullopt;
}

void ChatRoom::LogConnectRefusal(ConnectionId connection, const std::string& address, Notice notice,
                                 const BanRule* rule, Clock::time_point now) {
    // This creates the address's record if there is none; ForgetQuietAddresses removes it later. A
    // count of 0 means that no log line is due yet.
    const std::uint32_t reported = addresses_[address].refusals.Count(now);
    if (reported == 0) {
        return;
    }
    const std::string line = rule != nullptr ? BanLogText(connection, *rule)
                                             : "refused " + Label(connection) + " from " + address +
                                                   ": " + std::string(NoticeLogText(notice));
    log_(line + Unreported(reported, "connections from " + address));
}

void ChatRoom::ForgetQuietAddresses(Clock::time_point now) {
    // Sweeps at most once in a report interval, and only when a connection arrives.
    if (now - addressesSwept_ < RefusalTally::kReportInterval) {
        return;
    }
    addressesSwept_ = now;
    std::erase_if(addresses_, [&](const auto& entry) {
        const auto& [address, record] = entry;
        if (record.heldOffUntil > now ||
            now - record.refusals.Latest() < RefusalTally::kReportInterval) {
            return false;
        }
        // The count goes with the record, so what was not yet logged is logged now.
        if (const auto unreported = record.refusals.Unreported(); unreported > 0) {
            log_("refused " + std::to_string(unreported) + " more connections from " + address +
                 " since the last report");
        }
        return true;
    });
}

// A user may take a while to log in, so the oldest goes first: the likeliest
// to be one that never will.
bool ChatRoom::MakeRoom() {
    // Logged-in users are not displaced: with nobody waiting, the newcomer is refused.
    if (waiting_.empty()) {
        return false;
    }
    // The first entry is taken as the oldest, so waiting_ must keep the order of arrival.
    const ConnectionId oldest = *waiting_.begin();
    // Refuse looks the connection up, so the entry may be erased only after it.
    Refuse(oldest, Notice::MadeRoom);
    // Close must not call Disconnect before it returns: the entry is used again just below.
    output_.Close(oldest);
    const auto found = connections_.find(oldest);
    ForgetWaiting(oldest, found->second.address);
    connections_.erase(found);  // its place is the newcomer's now
    return true;
}

void ChatRoom::ForgetWaiting(ConnectionId connection, const std::string& address) {
    waiting_.erase(connection);
    // An address whose count falls to 0 is removed, so the map holds only addresses with someone
    // waiting.
    if (const auto from = waitingFrom_.find(address);
        from != waitingFrom_.end() && --from->second == 0) {
        waitingFrom_.erase(from);
    }
}

void ChatRoom::Receive(ConnectionId from, std::string_view message) {
    const auto found = connections_.find(from);
    // A connection displaced by MakeRoom has lost its entry, and what it still sends is ignored.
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
        // This branch must stay ahead of the flood check, since the budget it uses exists only
        // from Login on.
        ReceiveBeforeLogin(from, connection, parsed);
    } else if (CountsAgainstTheLimit(parsed) && !WithinBudget(from, connection, message.size())) {
        return;
    } else if (const auto* line = std::get_if<ChatLine>(&parsed)) {
        ReceiveChatLine(from, connection, *line, message);
    } else if (const auto* away = std::get_if<AwayLine>(&parsed)) {
        ReceiveAwayLine(from, connection, *away, message);
    }
    // The keep-alive only keeps the connection open, which its arrival did.
}

// One notice, and one log line, for each flood: it ends once the sender has
// been slow long enough to have its whole burst back.
bool ChatRoom::WithinBudget(ConnectionId from, Connection& connection, std::size_t bytes) {
    const auto now = clock_.now();
    if (connection.flooding && connection.budget->Rested(rules_.flood, now)) {
        connection.flooding = false;
    }
    if (connection.budget->Take(rules_.flood, bytes, now)) {
        return true;
    }
    // Further lines of the same flood are dropped without a reply, and do not add to the refusals
    // that close a connection.
    if (!connection.flooding) {
        connection.flooding = true;
        Refuse(from, Notice::Flooding);
    }
    return false;
}

void ChatRoom::ReceiveBeforeLogin(ConnectionId from, Connection& connection,
                                  const Message& message) {
    const auto* line = std::get_if<ChatLine>(&message);
    if (line == nullptr || CommandOf(line->text) != Command::Login) {
        // The connection stays open and may still log in, unlike after a bad, taken or banned ID.
        Refuse(from, Notice::NotLoggedIn);
    } else if (!IsValidUserId(line->id)) {
        Refuse(from, Notice::BadId);
        output_.Close(from);
    } else if (const auto taken = byId_.find(LookOfUserId(line->id)); taken != byId_.end()) {
        // The same ID but for case keeps the refusal a client reconnecting
        // after a drop knows; a look-alike is told whose ID it resembles.
        const std::string& holder = connections_.at(taken->second).id;
        if (CaseFoldedUserId(holder) == CaseFoldedUserId(line->id)) {
            Refuse(from, Notice::IdTaken);
        } else {
            Refuse(from, "ID looks like that of <" + holder + ">", LookAlikeRefusal(holder));
        }
        output_.Close(from);
    } else if (const BanRule* rule = bans_.ForId(line->id)) {
        log_(BanLogText(from, *rule));
        SendTo(from, std::string(NoticeText(Notice::IdBanned)));
        output_.Close(from);
    } else {
        Login(from, connection, line->id);
    }
}

void ChatRoom::ReceiveChatLine(ConnectionId from, const Connection& connection,
                               const ChatLine& line, std::string_view message) {
    // The ID in each line must match the login byte for byte; another case of the same name is
    // refused.
    if (line.id != connection.id) {
        Refuse(from, Notice::Impersonation);
        return;
    }
    switch (CommandOf(line.text)) {
        case Command::None:
            if (SpeaksAsServer(message)) {
                Refuse(from, Notice::ServerPhrase);
                return;
            }
            // Only plain chat reaches the history; commands are answered without being kept.
            history_.Add(message);
            Broadcast(std::string(message));
            break;
        case Command::Users:
            SendUsersList(from);
            break;
        case Command::Message:
            SendPrivately(from, connection, line.text);
            break;
        case Command::Away:
            SendTo(from, AwayListText(away_), Layout::Alone);
            break;
        // A second login on a logged-in connection changes nothing and gets the help text.
        case Command::Login:
        case Command::Unknown:
            SendTo(from, std::string(HelpText()));
            break;
    }
}

void ChatRoom::SendUsersList(ConnectionId to) {
    std::vector<std::string> since;
    // The listings refer to the strings in since, so it must not grow past this reserve: moving
    // the strings would leave earlier listings dangling.
    since.reserve(users_.size());
    std::vector<UserListing> listings;
    listings.reserve(users_.size());
    for (const ConnectionId user : users_) {
        const Connection& c = connections_.at(user);
        since.push_back(clock_.timeText(c.since));
        listings.push_back(
            {c.id, rules_.hideAddresses ? std::string_view("-") : c.address, since.back()});
    }
    SendTo(to, UserListText(listings), Layout::Alone);
}

// Private messages never reach the history; the flood limit has counted them.
void ChatRoom::SendPrivately(ConnectionId from, const Connection& sender, std::string_view text) {
    const std::string_view idAndText = MessageOf(text);
    const auto [recipient, textAt] = Addressee(idAndText);
    // 0 stands for nobody, so no connection may have that number.
    if (recipient == 0) {
        Refuse(from, Notice::NoSuchUser);
        return;
    }
    const std::string_view said = idAndText.substr(textAt);
    if (said.find_first_not_of(" \t\r\n") == said.npos) {
        Refuse(from, Notice::EmptyMessage);
        return;
    }
    std::string line = PrivateLineText(sender.id, connections_.at(recipient).id, said);
    // Both checks judge the finished line, which also holds the two IDs and so is not what the
    // sender typed.
    if (line.size() > protocol::kMaxTextBytes) {
        Refuse(from, Notice::TooLong);
    } else if (SpeaksAsServer(line)) {
        Refuse(from, Notice::ServerPhrase);
    } else {
        const auto shared = std::make_shared<const std::string>(std::move(line));
        output_.Send(recipient, shared, Layout::Joinable);
        // A message to oneself is sent once.
        if (recipient != from) {
            output_.Send(from, shared, Layout::Joinable);
        }
    }
}

// Finds the recipient at the start of the text and where the message begins. IDs may hold blanks,
// so longer candidates go first: for "Ann Lee hi" the user "Ann Lee" is found before "Ann", and
// the message starts at 8.
std::pair<ConnectionId, std::size_t> ChatRoom::Addressee(std::string_view idAndText) const {
    for (std::size_t end = std::min(idAndText.size(), protocol::kMaxIdLength); end > 0; --end) {
        if (end < idAndText.size() && idAndText[end] != ' ') {
            continue;
        }
        if (const auto found = byId_.find(LookOfUserId(idAndText.substr(0, end)));
            found != byId_.end()) {
            // When the ID ends the text there is no blank to skip; without the min, the caller's
            // substr would throw.
            return {found->second, std::min(end + 1, idAndText.size())};
        }
    }
    return {0, 0};
}

void ChatRoom::ReceiveAwayLine(ConnectionId from, const Connection& connection,
                               const AwayLine& line, std::string_view message) {
    if (line.id != connection.id) {
        Refuse(from, Notice::Impersonation);
        return;
    }
    if (HoldsServerPhrase(message)) {
        Refuse(from, Notice::ServerPhrase);
        return;
    }
    std::string relayed = protocol::AwayRelayText(connection.id, message);
    // Refused before the old entry is forgotten, so the user's earlier away line stays.
    if (relayed.size() > kMaxAwayRelayBytes) {
        Refuse(from, Notice::AwayTooLong);
        return;
    }
    // Removing the old entry first keeps one away line for a user.
    ForgetAwayLine(connection.id);
    // Stored as a copy, because the broadcast takes the string itself.
    away_.push_back(relayed);
    Broadcast(std::move(relayed), Layout::Alone);
}

// The caller has checked that the ID is valid, not taken and not banned; for a taken one, emplace
// would leave byId_ pointing at the earlier holder.
void ChatRoom::Login(ConnectionId from, Connection& connection, std::string_view id) {
    ForgetWaiting(from, connection.address);
    connection.id = id;
    connection.since = clock_.wallNow();
    connection.budget.emplace(rules_.flood, clock_.now());
    users_.push_back(from);
    byId_.emplace(LookOfUserId(connection.id), from);
    // Label shows the ID only once connection.id is set above.
    log_("login " + Label(from));
    const std::string joined = protocol::JoinedText(id);
    SendTo(from, history_.WelcomeText(motd_, joined));
    // The newcomer is left out because its welcome was built with the same joined text.
    Broadcast(joined, Layout::Joinable, from);
}

void ChatRoom::Disconnect(ConnectionId connection) {
    const auto found = connections_.find(connection);
    if (found == connections_.end()) {
        return;
    }
    // Logged while the entry exists, since Label reads the ID from it.
    if (const auto unreported = found->second.refusals.Unreported(); unreported > 0) {
        log_("refused " + Label(connection) + ": " + std::to_string(unreported) +
             " more lines since the last report, before the connection closed");
    }
    // Moved out because the ID is needed after the entry is erased.
    const std::string id = std::move(found->second.id);
    if (id.empty()) {
        ForgetWaiting(connection, found->second.address);
        connections_.erase(found);
        return;
    }
    connections_.erase(found);
    std::erase(users_, connection);
    // Login lets in no second user with the same look, so this removes the leaver's own entry.
    byId_.erase(LookOfUserId(id));
    ForgetAwayLine(id);
    // Sent after the removals, so the leaver is not among the recipients.
    Broadcast(protocol::LeftText(id));
}

// Applies the new list to those already connected too. A waiting connection is judged by address
// alone; its ID is checked at login.
void ChatRoom::SetBans(BanList bans) {
    bans_ = std::move(bans);
    for (const auto& [id, connection] : connections_) {
        const BanRule* rule = bans_.ForAddress(connection.address);
        if (rule == nullptr && !connection.id.empty()) {
            rule = bans_.ForId(connection.id);
        }
        if (rule != nullptr) {
            log_(BanLogText(id, *rule));
            SendTo(id, std::string(NoticeText(Notice::Banned)));
            // The entry stays until Disconnect, which must not run inside Close: it would erase
            // from the map this loop walks.
            output_.Close(id);
        }
    }
}

void ChatRoom::SetRules(const RoomRules& rules) {
    // The history was sized at construction, so its line count is carried over. The other rules
    // hold from the next check; a lower maxClients closes nobody by itself.
    const std::size_t historyLines = rules_.historyLines;
    rules_ = rules;
    rules_.historyLines = historyLines;
}

void ChatRoom::SetMotd(std::string motd) { motd_ = std::move(motd); }

void ChatRoom::RestoreHistory(std::span<const std::string> lines) {
    for (const auto& line : lines) {
        history_.Add(line);
    }
}

bool ChatRoom::IsLoggedIn(ConnectionId connection) const {
    const auto found = connections_.find(connection);
    return found != connections_.end() && !found->second.id.empty();
}

// Gives "#7" before login or for a connection without an entry, and "#7 <Ann>" after login.
std::string ChatRoom::Label(ConnectionId connection) const {
    std::string label = "#" + std::to_string(connection);
    const auto found = connections_.find(connection);
    if (found != connections_.end() && !found->second.id.empty()) {
        label += " <" + found->second.id + ">";
    }
    return label;
}

void ChatRoom::Refuse(ConnectionId from, Notice notice) {
    Refuse(from, NoticeLogText(notice), std::string(NoticeText(notice)));
}

// A connection refused over and over is closed: a client would have stopped
// long before, and each refusal costs the server a reply.
void ChatRoom::Refuse(ConnectionId from, std::string_view logText, std::string text) {
    // Throws for a connection without an entry, so callers must make sure there is one.
    Connection& connection = connections_.at(from);
    const auto now = clock_.now();
    if (const auto reported = connection.refusals.Count(now)) {
        log_("refused " + Label(from) + ": " + std::string(logText) +
             Unreported(reported, "lines"));
    }
    SendTo(from, std::move(text));
    if (connection.refusals.Recent() == kMostRecentRefusals) {
        log_("refused " + Label(from) + ": " + std::string(NoticeLogText(Notice::TooManyRefused)) +
             "; new connections from " + connection.address + " are refused for " +
             std::to_string(kHoldOff.count()) + " s");
        SendTo(from, std::string(NoticeText(Notice::TooManyRefused)));
        output_.Close(from);
        // Kept by address, so it outlasts the connection; Admit refuses newcomers until it has
        // passed.
        addresses_[connection.address].heldOffUntil = now + kHoldOff;
    }
}

std::string ChatRoom::BanLogText(ConnectionId connection, const BanRule& rule) const {
    return "banned " + Label(connection) + " by line " + std::to_string(rule.line) +
           " of the ban file: " + rule.text;
}

void ChatRoom::ForgetAwayLine(std::string_view id) {
    // Built by the same function as the stored entries, with an empty message, so it matches the
    // user's own line whatever it says.
    const std::string prefix = protocol::AwayRelayText(id, "");
    std::erase_if(away_, [&](const std::string& entry) { return entry.starts_with(prefix); });
}

void ChatRoom::SendTo(ConnectionId to, std::string text, Layout layout) {
    output_.Send(to, std::make_shared<const std::string>(std::move(text)), layout);
}

void ChatRoom::Broadcast(std::string text, Layout layout, ConnectionId except) {
    // The recipients share one string instead of a copy each. Waiting connections are not in
    // users_ and get nothing.
    const auto shared = std::make_shared<const std::string>(std::move(text));
    for (const ConnectionId user : users_) {
        if (user != except) {
            output_.Send(user, shared, layout);
        }
    }
}

}  // namespace quippet::server
