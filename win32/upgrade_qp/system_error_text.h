#pragma once

#include <windows.h>

#include <string>

namespace quippet::win32 {

// The system's own text for an error code ("Access denied."), in UTF-8, or its
// number when the system has none.
std::string SystemErrorText(DWORD error);

}  // namespace quippet::win32
