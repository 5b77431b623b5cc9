// A program's task window, as another program of the same user finds and asks
// it: a message-only window of this class, one per program, which answers what
// its event loop has armed and done. The end-to-end tests and the benchmark
// read the programs this way.
#pragma once

#include <windows.h>

namespace quippet::win32 {

inline constexpr wchar_t kTaskClass[] = L"QuippetTasks";

// wParam n: the interval in milliseconds of the n-th timer armed and not
// killed (from 0, in the order of their ids), or 0 past the last.
inline constexpr UINT kArmedTimerMessage = WM_APP + 2;
// How many messages the loop has taken from its queue since it started: each
// is one wake-up at most.
inline constexpr UINT kMessagesTakenMessage = WM_APP + 4;

}  // namespace quippet::win32
