// The client's sockets on Win32: Winsock sockets whose notices
// (WSAAsyncSelect) come to the event loop's task window, each socket in a
// message of its own, so that a notice still queued for a socket that was
// closed never reaches the socket that took its handle.
#pragma once

#include "win32/quippet/platform.h"

#include <map>

#include "platform/notice_sockets.h"
#include "win32/common/win32_event_loop.h"
#include "win32/common/winsock_api.h"

namespace quippet::win32 {

class Win32Sockets final : public NoticeSockets, private SocketMessages {
public:
    explicit Win32Sockets(Win32EventLoop& loop);
    ~Win32Sockets() override;
    Win32Sockets(const Win32Sockets&) = delete;
    Win32Sockets& operator=(const Win32Sockets&) = delete;

    SocketHandle Open(SocketListener& listener) override;
    std::optional<std::uint32_t> InetAddr(const std::string& dotted) override;
    bool Connect(SocketHandle s, std::uint32_t address, std::uint16_t port) override;
    int Send(SocketHandle s, std::string_view bytes) override;
    int Receive(SocketHandle s, char* buffer, int size) override;
    long BytesWaiting(SocketHandle s) override;
    void Shutdown(SocketHandle s) override;
    void Close(SocketHandle s) override;
    std::string ResolveIPv4(const std::string& name) override;

private:
    void OnSocketMessage(UINT message, WPARAM socket, LPARAM notice) override;

    struct Opened {
        SocketHandle socket;
        SocketListener* listener;
    };
    Win32EventLoop& loop_;
    WinsockApi winsock_;
    std::map<UINT, Opened> opened_;  // by the message of their notices
    UINT nextMessage_ = kFirstSocketMessage;
};

}  // namespace quippet::win32
