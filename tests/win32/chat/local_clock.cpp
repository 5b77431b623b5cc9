/*
 * Samples the local clock at both ends of a span and rebuilds the text of each second between
 * them, so a stamp matches only if it equals one of those texts exactly. Until End() runs, the
 * span covers just its first second. Only the two tick counts are stored; the texts are formatted
 * anew on each query.
 */
#include "chat/local_clock.h"

#include <windows.h>

#include <algorithm>

namespace quippet::chat_test {

namespace {

constexpr std::uint64_t kTicksPerSecond = 10'000'000;

std::uint64_t NowInWholeSeconds() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    // Puts both ends on whole seconds, so that EachSecond's steps land exactly on the last one:
    // 10.9 s to 12.1 s becomes 10 to 12, three texts.
    now.wMilliseconds = 0;
    FILETIME file;
    SystemTimeToFileTime(&now, &file);
    return (std::uint64_t{file.dwHighDateTime} << 32) | file.dwLowDateTime;
}

SYSTEMTIME ToSystemTime(std::uint64_t ticks) {
    FILETIME file{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME time;
    FileTimeToSystemTime(&file, &time);
    return time;
}

using LocaleFormatter = int(WINAPI*)(LCID, DWORD, const SYSTEMTIME*, LPCSTR, LPSTR, int);

std::string Format(LocaleFormatter format, const SYSTEMTIME& time) {
    char text[128];
    const int length =
        format(LOCALE_USER_DEFAULT, LOCALE_NOUSEROVERRIDE, &time, nullptr, text, sizeof text);
    // The length counts the terminating null: "3:04:05 PM" returns 11 and keeps 10 characters.
    // Zero means failure and gives an empty text.
    return length > 0 ? std::string(text, static_cast<std::size_t>(length) - 1) : std::string();
}

template <typename Text>
std::vector<std::string> EachSecond(std::uint64_t from, std::uint64_t to, Text text) {
    std::vector<std::string> texts;
    // The end is included, so a span within one second still yields one text.
    for (std::uint64_t ticks = from; ticks <= to; ticks += kTicksPerSecond) {
        texts.push_back(text(ToSystemTime(ticks)));
    }
    return texts;
}

bool Holds(const std::vector<std::string>& texts, std::string_view text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

}  // namespace

// to_ may copy from_ because from_ is declared, and so initialised, first.
ClockSpan::ClockSpan() : from_(NowInWholeSeconds()), to_(from_) {}

void ClockSpan::End() { to_ = NowInWholeSeconds(); }

std::vector<std::string> ClockSpan::TimeTexts() const {
    return EachSecond(from_, to_, [](const SYSTEMTIME& t) { return Format(GetTimeFormatA, t); });
}

std::vector<std::string> ClockSpan::DateAndTimeTexts() const {
    return EachSecond(from_, to_, [](const SYSTEMTIME& t) {
        return Format(GetDateFormatA, t) + " " + Format(GetTimeFormatA, t);
    });
}

bool ClockSpan::HoldsTime(std::string_view text) const { return Holds(TimeTexts(), text); }

bool ClockSpan::HoldsDateAndTime(std::string_view text) const {
    return Holds(DateAndTimeTexts(), text);
}

}  // namespace quippet::chat_test
