// PopupMenu on Win32: the drop-down of MainWindow's one captionless menu-bar
// entry, whose items send MainWindow their commands.
#pragma once

#include "win32/quippet/platform.h"

#include <array>
#include <string>

#include "platform/menus.h"
#include "win32/quippet/win32_windows.h"

namespace quippet::win32 {

// Command ids of PopupMenu's items: kMenuIdBase + MenuItem, apart from the
// control ids.
inline constexpr UINT kMenuIdBase = 1000;

class Win32Menus final : public Menus {
public:
    explicit Win32Menus(const Win32Windows& windows) : windows_(windows) {}

    void CreatePopupMenu() override;
    void SetMenuItemText(MenuItem item, std::string_view label) override;
    void OpenPopupMenu(Point at) override;

    // --- For the forms -----------------------------------------------------------
    // MainWindow's menu bar with PopupMenu, still empty.
    HMENU CreateMenuBar();
    // PopupMenu's items, with the labels they were given.
    void FillPopupMenu();

private:
    const Win32Windows& windows_;
    HMENU popupMenu_ = nullptr;
    std::array<std::string, static_cast<int>(MenuItem::Count)> menuLabels_;
};

}  // namespace quippet::win32
