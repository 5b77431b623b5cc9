// Date and time texts of the user's default locale, user overrides ignored,
// as UTF-8.
#include "win32/common/utf16_text.h"
#include "win32/common/win32_event_loop.h"

namespace quippet::win32 {

namespace {

using LocaleFormatter = int(WINAPI*)(LCID, DWORD, const SYSTEMTIME*, LPCWSTR, LPWSTR, int);

std::string NowAsText(LocaleFormatter format) {
    constexpr DWORD kFlags = LOCALE_NOUSEROVERRIDE;
    // One call reads the clock and formats it: a size asked for first may be
    // that of the second before (9:59:59 becoming 10:00:00), and the poll
    // asks ten times a second. Only a text longer than the buffer asks for
    // its size first.
    std::wstring text(128, L'\0');
    int written = format(LOCALE_USER_DEFAULT, kFlags, nullptr, nullptr, text.data(),
                         static_cast<int>(text.size()));
    if (written <= 0) {
        const int size = format(LOCALE_USER_DEFAULT, kFlags, nullptr, nullptr, nullptr, 0);
        if (size <= 0) {
            return {};
        }
        text.assign(static_cast<std::size_t>(size), L'\0');
        written = format(LOCALE_USER_DEFAULT, kFlags, nullptr, nullptr, text.data(), size);
    }
    // The count includes the terminating zero.
    text.resize(written > 0 ? static_cast<std::size_t>(written) - 1 : 0);
    return Utf8(text);
}

}  // namespace

std::string Win32EventLoop::DateText() { return NowAsText(GetDateFormatW); }

std::string Win32EventLoop::TimeText() { return NowAsText(GetTimeFormatW); }

}  // namespace quippet::win32
