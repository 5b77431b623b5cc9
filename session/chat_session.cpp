#include "session/chat_session.h"

#include <utility>

namespace quippet {

namespace {

// Ctrl+D's steps: 50 ms more each time, 500 ms the longest, then 100 again.
constexpr int kPollDelayStep = 50;
constexpr int kLongestPollDelay = 450;

}  // namespace

ChatSession::ChatSession(Scheduler& scheduler, Network& network, TlsEngine& tls, Files& files,
                         SessionEvents& events, UnitRandom random)
    : scheduler_(scheduler),
      files_(files),
      events_(events),
      network_(scheduler, network, tls, *this),
      link_(scheduler, network_, *this, std::move(random)) {}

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

bool ChatSession::LogIn() { return link_.LogIn(settings_.id); }

bool ChatSession::SendChatLine(std::string_view text) {
    return link_.SendChatLine(settings_.id, text);
}

bool ChatSession::SendAwayLine(std::string_view away) {
    return link_.SendAwayLine(scheduler_.TimeText(), settings_.id, away);
}

}  // namespace quippet
