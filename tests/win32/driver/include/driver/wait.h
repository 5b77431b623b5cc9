// Waiting on a condition of another process: poll it briefly until it holds or the
// time is up. Tests wait this way instead of sleeping for a fixed time.
#pragma once

#include <chrono>
#include <functional>

namespace quippet::driver {

// Long enough for a loaded machine; a test that passes never waits this long.
inline constexpr std::chrono::milliseconds kDefaultTimeout{15000};

// True as soon as `condition` holds; false when it still fails at `timeout`.
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = kDefaultTimeout);

// The first result of `probe` that tests true (a found window, a filled optional), or
// the last, false one at `timeout`.
template <typename Probe>
auto WaitFor(Probe probe, std::chrono::milliseconds timeout = kDefaultTimeout)
    -> decltype(probe()) {
    decltype(probe()) found{};
    WaitUntil([&] { return static_cast<bool>(found = probe()); }, timeout);
    return found;
}

}  // namespace quippet::driver
