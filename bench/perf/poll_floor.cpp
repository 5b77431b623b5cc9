// The floors the client's poll is measured against: one window whose one-shot 100 ms timer
// runs one zero-timeout select on a connected socket a tick, takes at most one 8182-byte
// receive when something waits, and is re-armed at the end of the tick. Given a bound, a
// rich-edit pane of ChatPane's size shows each block with the least pane work: the insert
// with drawing off, the drop of the oldest lines past the bound, one redraw.
//
// And the one-second-tick floor: the same window, no socket, and a timer that ticks once a
// second and does nothing.
//
//   poll_floor.exe PORT [BOUND]   connects to 127.0.0.1:PORT and sends "/LOGIN Floor"
//   poll_floor.exe tick           ticks once a second
#include <winsock2.h>

#include <windows.h>

#include <richedit.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

constexpr char kClassName[] = "PollFloor";
// The title the benchmark waits for.
constexpr char kTitle[] = "Poll Floor";
constexpr UINT_PTR kPollTimer = 1;
constexpr UINT kPollMs = 100;
constexpr UINT kTickMs = 1000;
constexpr int kBlockBytes = 8182;

SOCKET link = INVALID_SOCKET;
HWND pane = nullptr;
std::size_t bound = 0;

DWORD CALLBACK ReadText(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* read) {
    auto& rest = *reinterpret_cast<std::string_view*>(cookie);
    const std::size_t count = std::min(rest.size(), static_cast<std::size_t>(size));
    std::memcpy(buffer, rest.data(), count);
    rest.remove_prefix(count);
    *read = static_cast<LONG>(count);
    return 0;
}

// Replaces the selection with plain text, as the client inserts.
void ReplaceSelection(std::string_view text) {
    EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&text), 0, ReadText};
    SendMessageA(pane, EM_STREAMIN, SF_TEXT | SFF_SELECTION, reinterpret_cast<LPARAM>(&stream));
}

long PaneLength() {
    GETTEXTLENGTHEX count{GTL_NUMCHARS | GTL_PRECISE, CP_ACP};
    return static_cast<long>(
        SendMessageA(pane, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&count), 0));
}

void Select(long start, long end) {
    CHARRANGE range{start, end};
    SendMessageA(pane, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
}

// The block at the end, the whole lines before the newest `bound` characters dropped, the
// end in view; drawn once.
void Show(std::string_view block) {
    SendMessageA(pane, WM_SETREDRAW, FALSE, 0);
    long length = PaneLength();
    Select(length, length);
    ReplaceSelection(block);
    length = PaneLength();
    if (static_cast<std::size_t>(length) > bound) {
        FINDTEXTEXA lineEnd{{length - static_cast<long>(bound) - 1, -1}, "\r", {0, 0}};
        const LRESULT found =
            SendMessageA(pane, EM_FINDTEXTEX, FR_DOWN, reinterpret_cast<LPARAM>(&lineEnd));
        Select(0, found < 0 ? length : static_cast<long>(found) + 1);
        ReplaceSelection("");
        SendMessageA(pane, EM_EMPTYUNDOBUFFER, 0, 0);
        length = PaneLength();
        Select(length, length);
    }
    SendMessageA(pane, WM_VSCROLL, SB_BOTTOM, 0);
    SendMessageA(pane, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(pane, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE);
}

void Poll(HWND window) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(link, &readable);
    timeval now{0, 0};
    if (select(0, &readable, nullptr, nullptr, &now) > 0) {
        char block[kBlockBytes];
        const int got = recv(link, block, sizeof block, 0);
        if (pane != nullptr && got > 0) {
            Show({block, static_cast<std::size_t>(got)});
        }
    }
    // Re-armed at the end of the tick, under the same id.
    SetTimer(window, kPollTimer, kPollMs, nullptr);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_TIMER:
            if (link != INVALID_SOCKET) {
                Poll(window);
            }
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

bool Connect(int port) {
    link = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(static_cast<u_short>(port));
    server.sin_addr.s_addr = inet_addr("127.0.0.1");
    if (connect(link, reinterpret_cast<const sockaddr*>(&server), sizeof server) != 0) {
        return false;
    }
    constexpr char kLogin[] = "/LOGIN Floor\r\n";
    send(link, kLogin, sizeof kLogin - 1, 0);
    u_long nonBlocking = 1;
    return ioctlsocket(link, FIONBIO, &nonBlocking) == 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    if (__argc < 2) {
        return 2;
    }
    const bool tick = std::string_view(__argv[1]) == "tick";
    WSADATA sockets;
    WSAStartup(MAKEWORD(1, 1), &sockets);
    if (!tick && !Connect(std::atoi(__argv[1]))) {
        return 1;
    }
    bound = !tick && __argc > 2 ? static_cast<std::size_t>(std::atol(__argv[2])) : 0;

    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = kClassName;
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, kClassName, kTitle, WS_OVERLAPPEDWINDOW, 80, 80, 420, 420,
                                  nullptr, nullptr, instance, nullptr);
    if (bound > 0) {
        LoadLibraryA("riched20.dll");
        // ChatPane's place, styles, wrapping and font in a window of the client's size.
        pane = CreateWindowExA(WS_EX_CLIENTEDGE, "RichEdit20A", "",
                               WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL |
                                   ES_AUTOHSCROLL | ES_NOHIDESEL | ES_WANTRETURN | WS_VSCROLL |
                                   WS_HSCROLL | ES_SUNKEN | WS_TABSTOP,
                               10, 95, 400, 140, window, nullptr, instance, nullptr);
        SendMessageA(pane, EM_EXLIMITTEXT, 0, 0x7FFFFFFE);
        SendMessageA(pane, EM_SETTARGETDEVICE, 0, 0);
        HFONT font = CreateFontA(-16, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0,
                                 0, 0, "Arial");
        SendMessageA(pane, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    SetTimer(window, kPollTimer, tick ? kTickMs : kPollMs, nullptr);

    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    closesocket(link);
    WSACleanup();
    return 0;
}
