// NoticeSockets on POSIX loopback sockets and the virtual clock: at every step
// of the clock it looks at each open socket and tells its listener, once per
// change, what Winsock's notices would: the connect done or failed, data
// waiting (again only after the next receive), room to write again after a
// send that could take nothing, the peer's close.
#pragma once

#include <cstdint>
#include <map>
#include <set>

#include "platform/notice_sockets.h"
#include "testing/virtual_scheduler.h"

namespace quippet::testing {

class LoopbackNoticeSockets : public NoticeSockets {
public:
    explicit LoopbackNoticeSockets(VirtualScheduler& clock);
    ~LoopbackNoticeSockets() override;
    LoopbackNoticeSockets(const LoopbackNoticeSockets&) = delete;
    LoopbackNoticeSockets& operator=(const LoopbackNoticeSockets&) = delete;

    // The next this many sends take nothing, as on a socket whose buffer is full.
    int fullSends = 0;
    // A connect's notice comes no earlier than this long after the connect.
    unsigned connectNoticeDelayMs = 0;

    SocketHandle Open(SocketListener& listener) override;
    std::optional<std::uint32_t> InetAddr(const std::string& dotted) override;
    bool Connect(SocketHandle s, std::uint32_t address, std::uint16_t port) override;
    int Send(SocketHandle s, std::string_view bytes) override;
    int Receive(SocketHandle s, char* buffer, int size) override;
    long BytesWaiting(SocketHandle s) override;
    void Shutdown(SocketHandle s) override;
    void Close(SocketHandle s) override;
    std::string ResolveIPv4(const std::string& name) override;

    // Sockets opened and not yet closed.
    std::set<SocketHandle> OpenSockets() const;

private:
    struct Watched {
        SocketListener* listener;
        std::uint64_t opening;  // which opening of the handle this is
        bool connecting = false;
        bool failedAtOnce = false;
        std::uint64_t noticeDue = 0;  // the connect's notice, on the virtual clock
        bool connected = false;
        bool readArmed = false;
        bool writeArmed = false;
        bool closeTold = false;
    };
    // Tells each socket's listener what changed since the last look.
    void LookForNotices();
    // The notices one socket has now, in the order Winsock would give them.
    void Look(SocketHandle s);
    void Tell(SocketHandle s, SocketNotice notice);

    VirtualScheduler& clock_;
    std::map<SocketHandle, Watched> watched_;
    std::uint64_t openings_ = 0;
};

}  // namespace quippet::testing
