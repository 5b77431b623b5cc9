// The client's front end on Win32: windows and controls, the message loop,
// timers, the tray icon, dialogs, files and processes. Sockets come from
// WinsockApi. Everything runs on the GUI thread except the multimedia timer
// callback, which only posts the fired timer's id back to that thread.
#pragma once

#include "win32/quippet/platform.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "win32/common/winsock_api.h"
#include "window/front_end.h"

namespace quippet::win32 {

class Win32FrontEnd final : public FrontEnd, public WinsockApi {
public:
    explicit Win32FrontEnd(HINSTANCE instance);
    ~Win32FrontEnd() override;
    Win32FrontEnd(const Win32FrontEnd&) = delete;
    Win32FrontEnd& operator=(const Win32FrontEnd&) = delete;

    // --- Program and windows (forms_and_controls.cpp, control_state.cpp,
    // processes.cpp) -------------------------------------------------------
    void SetEventSink(EventSink* sink) override;
    bool FindTopLevelWindow(std::string_view title) override;
    void Create(const ControlSpec& entry) override;
    void Show(Control form, ShowMode mode) override;
    bool IsVisible(Control c) override;
    void BringToForeground(Control form) override;
    void SetTopmost(Control form, bool topmost) override;
    Rect WindowRect(Control c) override;
    void Move(Control c, const Rect& place) override;
    void ClientSize(Control form, int& width, int& height) override;
    void PlaceStatusBar() override;
    std::string CommandLine() override;
    [[noreturn]] void ExitProcess(int code) override;

    // --- Controls (control_state.cpp) ----------------------------------------
    std::string Text(Control c) override;
    void SetText(Control c, std::string_view text) override;
    long TextLength(Control c) override;
    void Enable(Control c, bool enabled) override;
    bool IsEnabled(Control c) override;
    void SetReadOnly(Control c, bool readOnly) override;
    bool IsChecked(Control c) override;
    void SetChecked(Control c, bool checked) override;
    void Focus(Control c) override;
    bool HasFocus(Control c) override;

    // --- Rich-edit panes (rich_pane.cpp) ------------------------------------
    void SetSelection(Control pane, long start, long end) override;
    std::string SelectedText(Control pane) override;
    void ReplaceSelection(Control pane, std::string_view text, bool undoable) override;
    void ScrollCaret(Control pane) override;
    void SetSelectionColour(Control pane, Colour colour) override;
    void SetBackground(Control c, Colour colour) override;
    Colour Background(Control c) override;
    void SetFont(Control c, FontSpec& font) override;
    void SetMaxTextLength(Control pane, long length) override;
    void EnableLinkDetection(Control pane) override;

    // --- PopupMenu (popup_menu.cpp) -------------------------------------------
    void CreatePopupMenu() override;
    void SetMenuItemText(MenuItem item, std::string_view label) override;
    std::string MenuItemText(MenuItem item) override;

    // --- Tray icon (tray_icon.cpp) --------------------------------------------
    void AddTrayIcon(std::string_view tip) override;
    void DeleteTrayIcon() override;

    // --- Message queue, timers and waits (tasks.cpp) ---------------------------
    void Post(Task task) override;
    void DrainMessages() override;
    void RunMessageLoop() override;
    TimerId StartTimer(unsigned intervalMs, Task onFire) override;
    void KillTimer(TimerId id) override;
    void Wait(unsigned milliseconds) override;

    // --- Dialogs, sound (dialogs.cpp) ------------------------------------------
    MessageBoxAnswer MessageBox(std::optional<Control> owner, std::string_view text,
                                std::string_view caption, MessageBoxKind kind) override;
    std::optional<Colour> ChooseColour(Colour initial, const Colour (&custom)[16]) override;
    bool ChooseFont(FontSpec& font, Colour& colour) override;
    void PlaySound(std::string_view name) override;
    void Beep(unsigned frequency, unsigned milliseconds) override;

    // --- Files (files.cpp) -------------------------------------------------------
    bool FileExists(const std::string& path) override;
    std::optional<std::string> ReadFile(const std::string& path) override;
    bool AppendFile(const std::string& path, std::string_view bytes) override;
    bool ReplaceFile(const std::string& path, std::string_view bytes) override;
    bool DeleteFile(const std::string& path) override;

    // --- Processes, clock, locale (processes.cpp, clock_locale.cpp) ------------
    void StartProgram(const std::string& commandLine, const std::string& workingFolder) override;
    std::string DateText() override;
    std::string TimeText() override;
    std::uint32_t TickCount() override;

private:
    // The message the tray icon sends to MainWindow (the user-message base
    // plus 400); a driver may post it from another process too.
    static constexpr UINT kTrayCallbackMessage = WM_USER + 400;
    // Command ids of PopupMenu's items: kMenuIdBase + MenuItem, apart from
    // the control ids.
    static constexpr UINT kMenuIdBase = 1000;

    // forms_and_controls.cpp
    void RegisterFormClass();
    HWND CreateForm(const ControlSpec& entry);
    HWND CreateChild(const ControlSpec& entry);
    void StyleRichPane(const ControlSpec& entry);
    HWND Handle(Control c) const { return windows_[static_cast<int>(c)]; }
    std::optional<Control> ControlOf(HWND window) const;

    // rich_pane.cpp: the whole text of a pane, as plain text.
    void SetPaneText(HWND pane, std::string_view text);

    // event_routing.cpp
    // The front end a window of ours was created for: kept with the window
    // from WM_NCCREATE on; null before.
    static Win32FrontEnd* FrontEndOf(HWND window, UINT message, LPARAM lParam);
    static LRESULT CALLBACK FormProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT FormMessage(Control form, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // Hands a control's key message to the core; true when the
    // control must not see it.
    bool RouteInput(const MSG& msg);
    void RouteCommand(WPARAM wParam, LPARAM lParam);
    LRESULT ColourChild(HWND child, HDC dc);

    // tasks.cpp
    void CreateTaskWindow();
    static LRESULT CALLBACK TaskProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    TimerId AddPending(Task task);
    void RunPending(TimerId id);

    HINSTANCE instance_;
    EventSink* sink_ = nullptr;
    std::array<HWND, kControlCount> windows_{};
    // Each control's background colour and the solid brush painted with it.
    std::array<Colour, kControlCount> backgrounds_{};
    std::array<HBRUSH, kControlCount> brushes_{};
    HFONT controlFont_ = nullptr;
    HWND hintTip_ = nullptr;
    HMENU popupMenu_ = nullptr;

    // Tasks waiting for their turn on the GUI thread: posted ones and armed
    // timers (with their multimedia timer event), by id.
    struct Pending {
        UINT timerEvent = 0;
        Task task;
    };
    HWND taskWindow_ = nullptr;
    std::map<TimerId, Pending> pending_;
    TimerId lastId_ = 0;
};

}  // namespace quippet::win32
