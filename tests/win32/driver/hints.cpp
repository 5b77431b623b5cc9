/*
 * Reads tooltip records and texts out of another process by letting each tooltip fill a block
 * allocated in that process. The block holds one TOOLINFOA followed by a text buffer, and is
 * reused for each tool of a tooltip. Nothing is cached, so each query asks the tooltips afresh.
 */
#include "driver/hints.h"

#include <commctrl.h>

#include <cstring>

#include "driver/remote_memory.h"

namespace quippet::driver {

namespace {

// Longer than any hint a program shows.
constexpr std::size_t kTextCapacity = 1024;

std::vector<Hint> ToolsOf(const Window& tooltip) {
    std::vector<Hint> hints;
    const auto count = static_cast<int>(tooltip.Send(TTM_GETTOOLCOUNT));
    if (count == 0) {
        return hints;
    }
    // One record for the tooltip to fill, then the text buffer it points to.
    RemoteMemory remote(tooltip.ProcessId(), sizeof(TOOLINFOA) + kTextCapacity);
    // This is an address in the target process: it is only handed to the tooltip, never
    // dereferenced here.
    auto* remoteText = remote.At<char>(sizeof(TOOLINFOA));
    for (int index = 0; index < count; ++index) {
        TOOLINFOA info{};
        info.cbSize = sizeof info;
        remote.Write(0, &info, sizeof info);
        if (!tooltip.Send(TTM_ENUMTOOLSA, index, reinterpret_cast<LPARAM>(remote.Address()))) {
            continue;
        }
        remote.Read(0, &info, sizeof info);
        info.lpszText = remoteText;
        const char empty = '\0';
        // Ends the buffer at its first byte, so the previous tool's text cannot be read again if
        // the tooltip writes nothing.
        remote.Write(sizeof(TOOLINFOA), &empty, 1);
        remote.Write(0, &info, sizeof info);
        tooltip.Send(TTM_GETTEXTA, kTextCapacity, reinterpret_cast<LPARAM>(remote.Address()));
        std::string text(kTextCapacity, '\0');
        remote.Read(sizeof(TOOLINFOA), text.data(), text.size());
        // Cuts the 1024 bytes at the first NUL, so a five-letter hint becomes a string of length
        // 5.
        text.resize(strnlen(text.data(), text.size()));
        const HWND tool =
            (info.uFlags & TTF_IDISHWND) ? reinterpret_cast<HWND>(info.uId) : info.hwnd;
        hints.push_back({tooltip, Window(tool), info.uFlags, std::move(text)});
    }
    return hints;
}

}  // namespace

std::vector<Hint> HintsOf(DWORD processId) {
    std::vector<Hint> hints;
    for (const Window& tooltip : TopLevelWindows(processId, TOOLTIPS_CLASSA)) {
        for (Hint& hint : ToolsOf(tooltip)) {
            hints.push_back(std::move(hint));
        }
    }
    return hints;
}

std::optional<std::string> HintOf(const Window& control) {
    for (const Hint& hint : HintsOf(control.ProcessId())) {
        // The first match wins when several tools name the same window.
        if (hint.tool == control) {
            return hint.text;
        }
    }
    return std::nullopt;
}

}  // namespace quippet::driver
