/*
 * Copies a text into movable global memory and hands that to the clipboard, freeing it here only
 * when the clipboard did not take it.
 */
#include "driver/clipboard.h"

#include <windows.h>

#include <cstring>
#include <string>

#include "win32/common/utf16_text.h"

namespace quippet::driver {

bool PutOnClipboard(std::string_view text) {
    const std::wstring wide = win32::Utf16(text);
    // The size includes the terminating null that CF_UNICODETEXT requires: "hi" takes 3 units, 6
    // bytes.
    const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (memory == nullptr) {
        return false;
    }
    std::memcpy(GlobalLock(memory), wide.c_str(), bytes);
    GlobalUnlock(memory);
    if (!OpenClipboard(nullptr)) {
        GlobalFree(memory);
        return false;
    }
    EmptyClipboard();
    // The clipboard owns the memory once it took it.
    const bool put = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    if (!put) {
        GlobalFree(memory);
    }
    CloseClipboard();
    return put;
}

}  // namespace quippet::driver
