// The upgrade utility's Win32 front end: UpgradeWindow and its controls, the
// message loop, the kernel's files, processes and clock; tasks and timers are
// the core's Scheduler on the event loop both programs share, sockets come
// from WinsockApi.
#pragma once

#include <windows.h>

#include "platform/scheduler.h"
#include "upgrade/upgrade_front_end.h"
#include "win32/common/win32_event_loop.h"
#include "win32/common/winsock_api.h"

namespace quippet::win32 {

// Joins the two interfaces the utility's core works through, the front end and the sockets, in one
// object that also owns the event loop and the scheduler running on it. WinMain builds it before
// the utility, so it outlives it.
class Win32UpgradeFrontEnd : public UpgradeFrontEnd, public WinsockApi {
public:
    explicit Win32UpgradeFrontEnd(HINSTANCE instance) : instance_(instance), loop_(instance, {}) {}

    Scheduler& Tasks() override { return scheduler_; }
    // Keeps a plain pointer without owning it; it is null until this call.
    void SetEvents(UpgradeEvents* events) override { events_ = events; }
    std::string CommandLine() override;
    void RegisterWindowClass() override;
    void StartSockets() override;
    void CleanupSockets() override;
    void BuildWindow() override;
    void ShowWindow() override;
    void RunMessageLoop() override;
    void MessageBox(std::string_view text) override;
    void StartProgram(const std::string& commandLine) override;
    // An implementation must really end the process, as returning from a [[noreturn]] function is
    // undefined. Inside this class the name hides the system's function, as ReadFile does, so the
    // system's must be written with a leading ::.
    [[noreturn]] void ExitProcess(int code) override;

    long MessageTextLength() override;
    void SetMessageSelection(long start, long end) override;
    void ReplaceMessageSelection(std::string_view text) override;
    void FocusMessagePane() override;
    void ClearMessagePane() override;
    bool FitsMessageLine(std::string_view text) override;
    void SetStatusText(std::string_view text) override;

    std::uint32_t TickCount() override;

    bool FileExists(const std::string& path) override;
    std::optional<std::string> ReadFile(const std::string& path) override;
    std::unique_ptr<DownloadFile> CreateDownloadFile(const std::string& path,
                                                     StepResult& failure) override;
    void RecordInstalledVersion(const std::string& folder, const std::string& version) override;

private:
    // Static because Windows calls it as a plain function, without an object.
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);
    HWND CreateButton(const wchar_t* text, int id, const char* hint);
    // A size or place at 96 DPI, at the window's DPI.
    int Scaled(int pixelsAt96Dpi) const;
    void LayOutControls();
    void Restyle(LONG add, LONG remove);

    HINSTANCE instance_;
    Win32EventLoop loop_;
    // Built from loop_, so it must stay declared after it: members are initialized in declaration
    // order and destroyed in reverse.
    Scheduler scheduler_{loop_};
    UpgradeEvents* events_ = nullptr;
    HFONT font_ = nullptr;
    HWND window_ = nullptr;
    HWND hintTip_ = nullptr;
    HWND checkButton_ = nullptr;
    HWND closeButton_ = nullptr;
    HWND messagePane_ = nullptr;
    // 96 is the scale at which sizes given to Scaled need no change.
    int dpi_ = 96;
    HWND statusBar_ = nullptr;
    RECT builtPlace_{};
};

}  // namespace quippet::win32
