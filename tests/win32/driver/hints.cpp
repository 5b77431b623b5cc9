/*
 * Reads tooltip texts out of another process. For each tooltip window, ToolsOf places a record and
 * a text buffer in the target's memory, has the tooltip fill them by message, and copies the
 * results back. HintsOf gathers these over all tooltips of a process, and HintOf picks the first
 * one whose tool is the given control.
 */
#include "driver/hints.h"

#include <commctrl.h>

#include <cstring>

#include "driver/remote_memory.h"
#include "win32/common/utf16_text.h"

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
    constexpr std::size_t kTextBytes = kTextCapacity * sizeof(wchar_t);
    // The messages carry plain pointers that the tooltip follows in its own address space, so both
    // record and buffer must live there.
    RemoteMemory remote(tooltip.ProcessId(), sizeof(TOOLINFOW) + kTextBytes);
    auto* remoteText = remote.At<wchar_t>(sizeof(TOOLINFOW));
    for (int index = 0; index < count; ++index) {
        TOOLINFOW info{};
        info.cbSize = sizeof info;
        remote.Write(0, &info, sizeof info);
        if (!tooltip.Send(TTM_ENUMTOOLSW, index, reinterpret_cast<LPARAM>(remote.Address()))) {
            continue;
        }
        remote.Read(0, &info, sizeof info);
        // The record read back identifies the tool; only its text pointer is turned to the remote
        // buffer before it is written back for TTM_GETTEXTW.
        info.lpszText = remoteText;
        // Clears the text left by the previous tool, so that a tool for which nothing is written
        // reads as empty.
        const wchar_t empty = L'\0';
        remote.Write(sizeof(TOOLINFOW), &empty, sizeof empty);
        remote.Write(0, &info, sizeof info);
        tooltip.Send(TTM_GETTEXTW, kTextCapacity, reinterpret_cast<LPARAM>(remote.Address()));
        std::wstring wide(kTextCapacity, L'\0');
        remote.Read(sizeof(TOOLINFOW), wide.data(), kTextBytes);
        wide.resize(wcsnlen(wide.data(), wide.size()));
        std::string text = win32::Utf8(wide);
        const HWND tool =
            (info.uFlags & TTF_IDISHWND) ? reinterpret_cast<HWND>(info.uId) : info.hwnd;
        hints.push_back({tooltip, Window(tool), info.uFlags, std::move(text)});
    }
    return hints;
}

}  // namespace

std::vector<Hint> HintsOf(DWORD processId) {
    std::vector<Hint> hints;
    for (const Window& tooltip : TopLevelWindows(processId, "tooltips_class32")) {
        for (Hint& hint : ToolsOf(tooltip)) {
            hints.push_back(std::move(hint));
        }
    }
    return hints;
}

std::optional<std::string> HintOf(const Window& control) {
    for (const Hint& hint : HintsOf(control.ProcessId())) {
        if (hint.tool == control) {
            return hint.text;
        }
    }
    return std::nullopt;
}

}  // namespace quippet::driver
