#include "session/chat_session.h"

#include <utility>

namespace quippet {

namespace {

// Ctrl+D's steps: 50 ms more each time, 500 ms the longest, then 100 again.
constexpr int kPollDelayStep = 50;
constexpr int kLongestPollDelay = 450;

}  // namespace

ChatSession::ChatSession(Scheduler& scheduler, Network& network, TlsEngine& tls, Files& files,
                         const CodePage& codePage, SessionEvents& events, UnitRandom random)
    : scheduler_(scheduler),
      files_(files),
      codePage_(codePage),
      events_(events),
      network_(scheduler, network, tls, *this),
      link_(scheduler, network_, *this, std::move(random)),
      sendRule_{codePage} {}

void ChatSession::UseTls(bool on, std::string configuredPin) {
    network_.UseTls(on);
    configuredPin_ = std::move(configuredPin);
}

void ChatSession::Change(ConnectionField field, std::string value) {
    switch (field) {
        case ConnectionField::Address:
            settings_.server.address = std::move(value);
            break;
        case ConnectionField::Port:
            settings_.server.port = std::move(value);
            break;
        case ConnectionField::Id:
            settings_.id = std::move(value);
            break;
        case ConnectionField::HostName:
            settings_.server.hostName = std::move(value);
            break;
    }
}

void ChatSession::ConnectOrDisconnect() {
    if (link_.IsOpen()) {
        link_.Disconnect();
    } else {
        link_.Connect(settings_.server);
    }
}

std::optional<int> ChatSession::StepPollDelay() {
    if (link_.IsPolling()) {
        return std::nullopt;
    }
    pollDelayMs_ += kPollDelayStep;
    link_.SetPollInterval(static_cast<unsigned>(pollDelayMs_));
    const int delay = pollDelayMs_;
    if (pollDelayMs_ > kLongestPollDelay) {
        pollDelayMs_ = kPollDelayStep;
    }
    return delay;
}

ConnectionSettings ChatSession::SettingsNow() {
    ConnectionSettings now = settings_;
    now.id = IdBytes(codePage_, settings_.id).value_or(settings_.id);
    return now;
}

// The server checks each line's "<ID> " against the login byte for byte, and
// its checks of look-alike IDs rely on single-byte IDs: an ID the code page
// cannot carry is refused here, before anything goes out.
LoginTry ChatSession::LogIn() {
    const std::optional<std::string> id = IdBytes(codePage_, settings_.id);
    if (!id) {
        return LoginTry::IdOutsideCodePage;
    }
    idBytes_ = *id;
    return link_.LogIn(idBytes_) ? LoginTry::Sent : LoginTry::NotSent;
}

bool ChatSession::SendChatLine(std::string_view text) {
    return link_.SendChatLine(idBytes_, sendRule_.Bytes(text));
}

bool ChatSession::SendAwayLine(std::string_view away) {
    return link_.SendAwayLine(sendRule_.AwayLine(scheduler_.TimeText(), idBytes_, away));
}

}  // namespace quippet
