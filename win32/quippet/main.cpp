// quippet.exe: Windows Sockets 1.1 around the client's start-up and its
// message loop.
#include "win32/quippet/win32_front_end.h"

#include "window/client.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    WSADATA sockets;
    WSAStartup(MAKEWORD(1, 1), &sockets);
    {
        quippet::win32::Win32FrontEnd frontEnd(instance);
        quippet::Client client(frontEnd.Roles());
        client.StartUp();
    }
    WSACleanup();
    return 0;
}
