// Date and time texts of the user's default locale, user overrides ignored.
#include "win32/common/win32_event_loop.h"

namespace quippet::win32 {

namespace {

using LocaleFormatter = int(WINAPI*)(LCID, DWORD, const SYSTEMTIME*, LPCSTR, LPSTR, int);

std::string NowAsText(LocaleFormatter format) {
    constexpr DWORD kFlags = LOCALE_NOUSEROVERRIDE;
    // One call reads the clock and formats it: a size asked for first may be
    // that of the second before (9:59:59 becoming 10:00:00), and the poll
    // asks ten times a second. Only a text longer than the buffer asks for
    // its size first.
    std::string text(128, '\0');
    int written = format(LOCALE_USER_DEFAULT, kFlags, nullptr, nullptr, text.data(),
                         static_cast<int>(text.size()));
    if (written <= 0) {
        const int size = format(LOCALE_USER_DEFAULT, kFlags, nullptr, nullptr, nullptr, 0);
        if (size <= 0) {
            return {};
        }
        text.assign(static_cast<std::size_t>(size), '\0');
        written = format(LOCALE_USER_DEFAULT, kFlags, nullptr, nullptr, text.data(), size);
    }
    // The count includes the terminating zero.
    text.resize(written > 0 ? static_cast<std::size_t>(written) - 1 : 0);
    return text;
}

}  // namespace

std::string Win32EventLoop::DateText() { return NowAsText(GetDateFormatA); }

std::string Win32EventLoop::TimeText() { return NowAsText(GetTimeFormatA); }

}  // namespace quippet::win32
