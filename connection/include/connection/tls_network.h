// The chat link's network when the link may be a TLS one: while TLS is on,
// each stream is a TLS stream over a plain stream of the platform's network;
// while it is off, the plain stream itself.
#pragma once

#include <memory>
#include <string>

#include "connection/network.h"
#include "connection/server_key.h"
#include "platform/scheduler.h"
#include "platform/tls_engine.h"

namespace quippet {

class TlsNetwork final : public Network {
public:
    // `keys` decides on the key each TLS stream's server shows.
    TlsNetwork(Scheduler& scheduler, Network& plain, TlsEngine& engine, ServerKeys& keys)
        : scheduler_(scheduler), plain_(plain), engine_(engine), keys_(keys) {}

    // Takes effect at the next stream.
    void UseTls(bool on) { tls_ = on; }

    std::unique_ptr<Transport> NewTransport(TransportEvents& events) override;
    std::string ResolveIPv4(const std::string& name) override { return plain_.ResolveIPv4(name); }

private:
    Scheduler& scheduler_;
    Network& plain_;
    TlsEngine& engine_;
    ServerKeys& keys_;
    bool tls_ = false;
};

}  // namespace quippet
