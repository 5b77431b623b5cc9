// The client's PopupMenu, as one role of the front end. A pure interface;
// testing/null_roles.h has one that does nothing.
#pragma once

#include <string_view>

#include "platform/geometry.h"
#include "platform/menu_item.h"

namespace quippet {

class Menus {
public:
    virtual ~Menus() = default;

    // Builds PopupMenu as the drop-down of MainWindow's one captionless
    // menu-bar entry.
    virtual void CreatePopupMenu() = 0;
    virtual void SetMenuItemText(MenuItem item, std::string_view label) = 0;
    // Opens PopupMenu with its top-left corner at the point; the chosen item
    // arrives as a menu item.
    virtual void OpenPopupMenu(Point at) = 0;
};

}  // namespace quippet
