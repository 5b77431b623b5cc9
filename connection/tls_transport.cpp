#include "connection/tls_transport.h"

#include <algorithm>

#include "protocol/key_pin.h"
#include "protocol/wire.h"

namespace quippet {

TlsTransport::TlsTransport(Scheduler& scheduler, Network& plain, TlsEngine& engine,
                           ServerKeys& keys, TransportEvents& events)
    : scheduler_(scheduler),
      engine_(engine),
      keys_(keys),
      events_(events),
      plain_(plain.NewTransport(*this)) {
    deadline_.interval = kHandshakeMs;
    deadline_.handler = [this] { Fail(TransportFailure::HandshakeTimedOut); };
    handOverTimer_.handler = [this] { HandOver(); };
}

TlsTransport::~TlsTransport() { Stop(); }

// --- The connection: the plain one, the handshake, the server's key ---------

void TlsTransport::Connect(const std::string& address, std::uint16_t port,
                           unsigned receiveIntervalMs) {
    Stop();
    address_ = address;
    port_ = port;
    handOverTimer_.interval = receiveIntervalMs;
    phase_ = Phase::Connecting;
    plain_->Connect(address, port, receiveIntervalMs);
}

void TlsTransport::OnConnected() {
    tls_ = engine_.NewConnection();
    if (!tls_) {
        Fail(TransportFailure::HandshakeFailed);
        return;
    }
    phase_ = Phase::Handshaking;
    // A peer that never answers, or answers in plain text and waits, must not
    // leave the attempt hanging.
    ArmTimer(scheduler_, deadline_);
    GoOnWithHandshake(tls_->Start());
}

void TlsTransport::OnFailed(TransportFailure why) {
    phase_ = Phase::Closed;
    events_.OnFailed(why);
}

void TlsTransport::GoOnWithHandshake(const TlsStep& step) {
    if (!step.toServer.empty()) {
        plain_->Send(step.toServer, false);
    }
    switch (step.progress) {
        case TlsProgress::Handshaking:
            break;
        case TlsProgress::Established:
            plaintext_ += step.plaintext;
            AskAboutServerKey();
            break;
        case TlsProgress::Ended:
        case TlsProgress::Failed:
            Fail(TransportFailure::HandshakeFailed);
            break;
    }
}

// The handshake is done but nothing of the chat has gone out: a key the
// owner does not accept gets nothing at all. The deadline is the
// handshake's: the user may take longer to decide.
void TlsTransport::AskAboutServerKey() {
    StopTimer(scheduler_, deadline_);
    const TlsServer server = tls_->Server();
    const ServerKey key{server.protocol, protocol::KeyPin(server.keyDigest)};
    const bool accepted = keys_.Accept(address_, port_, key);
    if (phase_ != Phase::Handshaking) {
        return;  // closed while the owner decided
    }
    if (!accepted) {
        Fail(TransportFailure::KeyRefused);
        return;
    }
    phase_ = Phase::Open;
    events_.OnConnected();
    if (phase_ == Phase::Open && !plaintext_.empty()) {
        HandOver();
    }
}

void TlsTransport::Fail(TransportFailure why) {
    Stop();
    events_.OnFailed(why);
}

// --- Receiving -------------------------------------------------------------------

void TlsTransport::OnReceived(std::string_view bytes) {
    switch (phase_) {
        case Phase::Handshaking:
            if (bytes.empty()) {
                Fail(TransportFailure::HandshakeFailed);  // the server closed
            } else {
                GoOnWithHandshake(tls_->Receive(bytes));
            }
            break;
        case Phase::Open:
            TakeIn(bytes);
            HandOver();
            break;
        case Phase::Closed:
        case Phase::Connecting:
            break;
    }
}

void TlsTransport::TakeIn(std::string_view bytes) {
    if (bytes.empty()) {
        ended_ = true;  // the plain stream read the end
        return;
    }
    const TlsStep step = tls_->Receive(bytes);
    if (!step.toServer.empty()) {
        plain_->Send(step.toServer, false);
    }
    plaintext_ += step.plaintext;
    // A record that fails to decrypt ends the connection as the server's
    // close does: what arrived before it is still handed over.
    ended_ = ended_ || step.progress == TlsProgress::Ended || step.progress == TlsProgress::Failed;
}

// As on the plain stream: the end of the connection shows as an empty block
// when nothing else came with it, and the close follows at once.
void TlsTransport::HandOver() {
    StopTimer(scheduler_, handOverTimer_);
    if (!plaintext_.empty() || ended_) {
        const std::size_t size = std::min(plaintext_.size(), protocol::kMaxTextBytes);
        const std::string block = plaintext_.substr(0, size);
        plaintext_.erase(0, size);
        events_.OnReceived(block);
        if (phase_ != Phase::Open) {
            return;  // closed by whoever heard the block
        }
    }
    if (ended_ && plaintext_.empty()) {
        Stop();
        events_.OnClosed();
        return;
    }
    handingOver_ = !plaintext_.empty();
    if (handingOver_) {
        plain_->HoldReceiving();
        if (!held_) {
            ArmTimer(scheduler_, handOverTimer_);
        }
    } else if (!held_) {
        plain_->ResumeReceiving();
    }
}

void TlsTransport::OnClosed() {
    if (phase_ == Phase::Handshaking) {
        Fail(TransportFailure::HandshakeFailed);
    } else if (phase_ == Phase::Open) {
        ended_ = true;
        if (!handingOver_) {
            Stop();
            events_.OnClosed();
        }
    }
}

void TlsTransport::HoldReceiving() {
    if (phase_ == Phase::Open && !held_) {
        held_ = true;
        StopTimer(scheduler_, handOverTimer_);
        plain_->HoldReceiving();
    }
}

void TlsTransport::ResumeReceiving() {
    if (!held_) {
        return;
    }
    held_ = false;
    if (handingOver_) {
        ArmTimer(scheduler_, handOverTimer_);
    } else {
        plain_->ResumeReceiving();
    }
}

// --- Sending and closing -----------------------------------------------------

bool TlsTransport::Send(std::string_view text, bool onlyWhenWritable) {
    if (phase_ != Phase::Open) {
        return false;
    }
    const std::string records = tls_->Seal(text);
    return !records.empty() && plain_->Send(records, onlyWhenWritable);
}

void TlsTransport::Close() {
    if (phase_ == Phase::Open) {
        plain_->Send(tls_->CloseNotify(), false);
    }
    Stop();
}

void TlsTransport::Stop() {
    StopTimer(scheduler_, deadline_);
    StopTimer(scheduler_, handOverTimer_);
    plain_->Close();
    phase_ = Phase::Closed;
    plaintext_.clear();
    ended_ = false;
    handingOver_ = false;
    held_ = false;
}

}  // namespace quippet
