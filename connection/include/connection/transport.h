// The byte stream under the chat link: it connects to an address and port,
// sends each text as one write, hands over what arrives a block at a time
// and closes. It reports through TransportEvents, on the GUI thread; the
// socket driven by the system's notices (NoticeTransport) offers it, and a TLS
// layer can offer the same, so the link never knows which carries it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace quippet {

// Why a connection could not be made.
enum class TransportFailure {
    NoConnection,       // no connection after the five completion tests
    HandshakeFailed,    // the TLS handshake failed, or the server closed during it
    HandshakeTimedOut,  // no TLS handshake within its deadline
    KeyRefused,         // the server's key was not accepted: it got nothing
};

class TransportEvents {
public:
    virtual ~TransportEvents() = default;
    // Completion test number `tryNumber` (from 1) of the connect attempt is
    // being made.
    virtual void OnConnectTry(int tryNumber) = 0;
    virtual void OnConnected() = 0;
    // The attempt ended without a connection; the stream is closed.
    virtual void OnFailed(TransportFailure why) = 0;
    // One receive's block (empty when the receive found the end or failed).
    virtual void OnReceived(std::string_view block) = 0;
    // The peer closed the connection; the stream is closed.
    virtual void OnClosed() = 0;
};

class Transport {
public:
    virtual ~Transport() = default;
    // Starts connecting; at most one receive follows another by
    // `receiveIntervalMs` once connected. Reports OnConnectTry, then
    // OnConnected or OnFailed.
    virtual void Connect(const std::string& address, std::uint16_t port,
                         unsigned receiveIntervalMs) = 0;
    // One write of the whole text; with `onlyWhenWritable`, nothing goes out
    // while the stream cannot take it at once. True when it went out.
    virtual bool Send(std::string_view text, bool onlyWhenWritable) = 0;
    // Closes at this end; nothing is reported.
    virtual void Close() = 0;
    // Holds receiving back (while a dialog is up) and lets it go on.
    virtual void HoldReceiving() = 0;
    virtual void ResumeReceiving() = 0;
};

}  // namespace quippet
