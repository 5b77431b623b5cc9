// A network whose streams the test drives: a connect is answered at once, the
// test hands over the blocks that arrive and the peer's close, and every text
// sent is kept. For tests of what the layers above the stream make of it,
// without sockets or the attempt's seconds.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "connection/network.h"

namespace quippet::testing {

class ScriptedNetwork : public Network {
public:
    // The texts sent on every stream, in order.
    std::vector<std::string> sent;
    // The next connect fails after its five tries instead.
    bool refuseConnects = false;

    // What the latest stream reports: one receive's block; the peer's close
    // (after the empty block a receive then gives).
    void Deliver(std::string_view block);
    void Drop();
    bool Connected() const { return connected_; }

    std::unique_ptr<Transport> NewTransport(TransportEvents& events) override;
    std::string ResolveIPv4(const std::string& name) override { return name; }

private:
    class Stream;
    TransportEvents* events_ = nullptr;
    bool connected_ = false;
};

}  // namespace quippet::testing
