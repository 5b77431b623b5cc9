/*
 * Stands in for the network with direct calls: a Stream reports to its TransportEvents within
 * Connect, and the test plays the server with Deliver and Drop. events_ points to the stream that
 * connected last, and connected_ says whether it is up.
 */
#include "testing/scripted_network.h"

namespace quippet::testing {

class ScriptedNetwork::Stream : public Transport {
public:
    Stream(ScriptedNetwork& network, TransportEvents& events)
        : network_(network), events_(events) {}
    ~Stream() override { Close(); }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    void Connect(const std::string&, std::uint16_t, unsigned) override {
        network_.events_ = &events_;
        if (network_.refuseConnects) {
            for (int tryNumber = 1; tryNumber <= 5; ++tryNumber) {
                events_.OnConnectTry(tryNumber);
            }
            // Cleared before OnFailed, so that a new Connect made from within it keeps its
            // registration.
            network_.events_ = nullptr;
            events_.OnFailed(TransportFailure::NoConnection);
            return;
        }
        events_.OnConnectTry(1);
        // Set before OnConnected, so that a Send from within it is accepted.
        network_.connected_ = true;
        events_.OnConnected();
    }
    bool Send(std::string_view text, bool) override {
        if (!network_.connected_ || network_.events_ != &events_) {
            return false;
        }
        network_.sent.emplace_back(text);
        return true;
    }
    void Close() override {
        // An older stream closed or destroyed late must not cut off the newer one that has taken
        // its place.
        if (network_.events_ == &events_) {
            network_.events_ = nullptr;
            network_.connected_ = false;
        }
    }
    void HoldReceiving() override {}
    void ResumeReceiving() override {}

private:
    ScriptedNetwork& network_;
    TransportEvents& events_;
};

std::unique_ptr<Transport> ScriptedNetwork::NewTransport(TransportEvents& events) {
    return std::make_unique<Stream>(*this, events);
}

void ScriptedNetwork::Deliver(std::string_view block) {
    if (connected_ && events_ != nullptr) {
        events_->OnReceived(block);
    }
}

void ScriptedNetwork::Drop() {
    if (connected_ && events_ != nullptr) {
        // The copy lets OnClosed be called after the connection is cleared, so a reconnect from
        // within it is not wiped out.
        TransportEvents* events = events_;
        events->OnReceived("");
        events_ = nullptr;
        connected_ = false;
        events->OnClosed();
    }
}

}  // namespace quippet::testing
