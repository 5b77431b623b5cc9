// The client's doors to the platform, one per role: its windows, controls,
// panes, pointer, menu and tray icon, the system's dialogs, the shell, files,
// the scheduler, the network, the TLS engine and the system's code page. Each
// role may be an object of its own; the
// Win32 front end is the product, and the test front end keeps everything in
// memory with a virtual clock. The core never sees a window handle, a message
// number or a Win32 type.
#pragma once

#include <concepts>

#include "connection/network.h"
#include "platform/code_page.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/event_sink.h"
#include "platform/files.h"
#include "platform/forms.h"
#include "platform/menus.h"
#include "platform/panes.h"
#include "platform/pointer.h"
#include "platform/scheduler.h"
#include "platform/shell.h"
#include "platform/tls_engine.h"
#include "platform/tray.h"

namespace quippet {

// An object that plays every role.
template <typename T>
concept AllRoles =
    std::derived_from<T, Forms> && std::derived_from<T, Controls> && std::derived_from<T, Panes> &&
    std::derived_from<T, Pointer> && std::derived_from<T, Menus> && std::derived_from<T, Tray> &&
    std::derived_from<T, Dialogs> && std::derived_from<T, Shell> && std::derived_from<T, Files> &&
    std::derived_from<T, Scheduler> && std::derived_from<T, Network> &&
    std::derived_from<T, TlsEngine> && std::derived_from<T, CodePage>;

struct FrontEnd {
    template <AllRoles All>
    FrontEnd(All& all)  // NOLINT: a front end that plays every role converts
        : forms(all),
          controls(all),
          panes(all),
          pointer(all),
          menus(all),
          tray(all),
          dialogs(all),
          shell(all),
          files(all),
          scheduler(all),
          network(all),
          tls(all),
          codePage(all) {}
    FrontEnd(Forms& forms, Controls& controls, Panes& panes, Pointer& pointer, Menus& menus,
             Tray& tray, Dialogs& dialogs, Shell& shell, Files& files, Scheduler& scheduler,
             Network& network, TlsEngine& tls, const CodePage& codePage)
        : forms(forms),
          controls(controls),
          panes(panes),
          pointer(pointer),
          menus(menus),
          tray(tray),
          dialogs(dialogs),
          shell(shell),
          files(files),
          scheduler(scheduler),
          network(network),
          tls(tls),
          codePage(codePage) {}

    Forms& forms;
    Controls& controls;
    Panes& panes;
    Pointer& pointer;
    Menus& menus;
    Tray& tray;
    Dialogs& dialogs;
    Shell& shell;
    Files& files;
    Scheduler& scheduler;
    Network& network;
    TlsEngine& tls;
    const CodePage& codePage;
};

}  // namespace quippet
