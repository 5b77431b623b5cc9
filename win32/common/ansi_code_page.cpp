#include "win32/common/ansi_code_page.h"

#include <windows.h>

namespace quippet::win32 {

namespace {

// The text of code page `from` as UTF-16; nothing when it is not text of that
// code page (with MB_ERR_INVALID_CHARS).
std::optional<std::wstring> Wide(UINT from, DWORD flags, std::string_view text) {
    if (text.empty()) {
        return std::wstring();
    }
    const int length = static_cast<int>(text.size());
    const int wide = MultiByteToWideChar(from, flags, text.data(), length, nullptr, 0);
    if (wide <= 0) {
        return std::nullopt;
    }
    std::wstring out(static_cast<std::size_t>(wide), L'\0');
    MultiByteToWideChar(from, flags, text.data(), length, out.data(), wide);
    return out;
}

// UTF-16 in code page `to`; nothing when a character is not there. With
// WC_NO_BEST_FIT_CHARS no look-alike stands in for one: it takes the default
// character, which the used-default flag tells.
std::optional<std::string> Narrow(UINT to, const std::wstring& text) {
    if (text.empty()) {
        return std::string();
    }
    const bool utf8 = to == CP_UTF8;
    const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* const tellsDefault = utf8 ? nullptr : &usedDefault;
    const int length = static_cast<int>(text.size());
    const int narrow =
        WideCharToMultiByte(to, flags, text.data(), length, nullptr, 0, nullptr, tellsDefault);
    if (narrow <= 0 || usedDefault) {
        return std::nullopt;
    }
    std::string out(static_cast<std::size_t>(narrow), '\0');
    WideCharToMultiByte(to, flags, text.data(), length, out.data(), narrow, nullptr, nullptr);
    return out;
}

}  // namespace

std::string AnsiCodePage::ToUtf8(std::string_view bytes) const {
    // Every byte of a single-byte code page reads as a character.
    const std::optional<std::wstring> wide = Wide(CP_ACP, 0, bytes);
    return wide ? Narrow(CP_UTF8, *wide).value_or(std::string()) : std::string();
}

std::optional<std::string> AnsiCodePage::FromUtf8(std::string_view utf8) const {
    const std::optional<std::wstring> wide = Wide(CP_UTF8, MB_ERR_INVALID_CHARS, utf8);
    return wide ? Narrow(CP_ACP, *wide) : std::nullopt;
}

}  // namespace quippet::win32
