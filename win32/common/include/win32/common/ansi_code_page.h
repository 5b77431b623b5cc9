// The system's ANSI code page (CP_ACP) as the core's CodePage role.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/code_page.h"

namespace quippet::win32 {

class AnsiCodePage : public CodePage {
public:
    std::string ToUtf8(std::string_view bytes) const override;
    std::optional<std::string> FromUtf8(std::string_view utf8) const override;
};

}  // namespace quippet::win32
