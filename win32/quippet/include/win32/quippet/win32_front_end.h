// The client's front end on Win32: one object for each role, made and wired
// together here. Everything runs on the GUI thread except the work handed to
// RunElsewhere (name look-ups), each on a thread of its own that only posts
// its result back to that thread; TLS works on bytes, so it waits for nothing.
#pragma once

#include "win32/quippet/platform.h"

#include "connection/socket_network.h"
#include "platform/scheduler.h"
#include "win32/common/ansi_code_page.h"
#include "win32/common/win32_event_loop.h"
#include "win32/quippet/win32_dialogs.h"
#include "win32/quippet/win32_files.h"
#include "win32/quippet/win32_menus.h"
#include "win32/quippet/win32_panes.h"
#include "win32/quippet/win32_pointer.h"
#include "win32/quippet/win32_shell.h"
#include "win32/quippet/win32_sockets.h"
#include "win32/quippet/win32_tls_engine.h"
#include "win32/quippet/win32_tray.h"
#include "win32/quippet/win32_windows.h"
#include "window/front_end.h"

namespace quippet::win32 {

class Win32FrontEnd {
public:
    explicit Win32FrontEnd(HINSTANCE instance)
        : windows_(instance, {panes_, pointer_, menus_, tray_}),
          loop_(instance, [this](const MSG& msg) {
              return windows_.RouteInput(msg) || dialogs_.TakeDialogMessage(msg);
          }) {}

    FrontEnd Roles() {
        return {windows_, windows_, panes_,     pointer_, menus_, tray_,    dialogs_,
                shell_,   files_,   scheduler_, network_, tls_,   codePage_};
    }

private:
    Win32Windows windows_;
    Win32Panes panes_{windows_};
    Win32Pointer pointer_{windows_};
    Win32Menus menus_{windows_};
    Win32Tray tray_{windows_};
    Win32Dialogs dialogs_{windows_};
    Win32Shell shell_;
    Win32Files files_;
    Win32EventLoop loop_;
    Scheduler scheduler_{loop_};
    Win32Sockets sockets_{loop_};
    SocketNetwork network_{scheduler_, sockets_};
    Win32TlsEngine tls_;
    AnsiCodePage codePage_;
};

}  // namespace quippet::win32
