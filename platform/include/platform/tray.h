// The client's icon in the taskbar's notification area, as one role of the
// front end. A pure interface; testing/null_roles.h has one that does nothing.
#pragma once

#include <string_view>

namespace quippet {

class Tray {
public:
    virtual ~Tray() = default;

    virtual void AddTrayIcon(std::string_view tip) = 0;
    virtual void DeleteTrayIcon() = 0;
    // A notification beside the tray icon; the icon's tip stays.
    virtual void ShowTrayBalloon(std::string_view title, std::string_view text) = 0;
};

}  // namespace quippet
