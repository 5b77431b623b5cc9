// The client's front end on Win32: windows and controls, the message loop,
// the tray icon, dialogs, files and processes. Tasks, timers and the clock's
// texts come from Win32Scheduler, sockets from WinsockApi. Everything runs on
// the GUI thread except the work handed to RunElsewhere (name look-ups), each
// on a thread of its own that only posts its result back to that thread.
#pragma once

#include "win32/quippet/platform.h"

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "win32/common/win32_scheduler.h"
#include "win32/common/winsock_api.h"
#include "win32/quippet/print_dialog.h"
#include "window/font_objects.h"
#include "window/front_end.h"

namespace quippet::win32 {

class Win32FrontEnd final : public Widgets,
                            public Shell,
                            public Files,
                            public Win32Scheduler,
                            public WinsockApi {
public:
    explicit Win32FrontEnd(HINSTANCE instance);
    ~Win32FrontEnd() override;
    Win32FrontEnd(const Win32FrontEnd&) = delete;
    Win32FrontEnd& operator=(const Win32FrontEnd&) = delete;

    // --- Widgets: windows (forms_and_controls.cpp, control_state.cpp) --------
    void SetEventSink(EventSink* sink) override;
    void Create(const ControlSpec& entry) override;
    void Show(Control form, ShowMode mode) override;
    void BringToForeground(Control form) override;
    bool IsForeground(Control form) override;
    void FlashUntilForeground(Control form) override;
    void SetTopmost(Control form, bool topmost) override;
    Rect WindowRect(Control c) override;
    void Move(Control c, const Rect& place) override;
    void ClientSize(Control form, int& width, int& height) override;
    Rect WorkArea() override;

    // --- Widgets: controls (control_state.cpp) -------------------------------
    std::string Text(Control c) override;
    void SetText(Control c, std::string_view text) override;
    void Enable(Control c, bool enabled) override;
    bool IsEnabled(Control c) override;
    void SetReadOnly(Control c, bool readOnly) override;
    bool IsChecked(Control c) override;
    void SetChecked(Control c, bool checked) override;
    void Focus(Control c) override;

    // --- Widgets: rich-edit panes (rich_pane.cpp) ----------------------------
    void CaretToEnd(Control pane) override;
    std::size_t AppendText(Control pane, std::string_view text, std::span<const ColouredSpan> spans,
                           std::size_t bound) override;
    void InsertAtSelection(Control pane, std::string_view text) override;
    void DropOldestLines(Control pane, std::size_t bound) override;
    std::size_t TextLength(Control pane) override;
    void ColourAll(Control pane, Colour colour) override;
    void ClearUndo(Control pane) override;
    void SetBackground(Control c, Colour colour) override;
    Colour Background(Control c) override;
    void SetFont(Control c, const FontSpec& font) override;
    void SetMaxTextLength(Control pane, long length) override;
    void EnableLinkDetection(Control pane) override;

    std::string SelectedText(Control pane) override;
    void CollapseSelection(Control pane) override;
    std::string LineAtSelection(Control pane) override;
    // --- Widgets: editing (pane_editing.cpp), the pointer (pointer.cpp) -------
    void Edit(Control pane, PaneEdit edit) override;
    void Select(Control pane, long start, long end) override;
    std::optional<Control> FocusedControl() override;
    void OpenPopupMenu(Point at) override;
    Point CaretPosition(Control pane) override;
    Point PointerPosition() override;
    void CapturePointer(Control c) override;
    void ReleasePointer() override;
    void SetPointerShape(Control c, PointerShape shape) override;

    // --- Widgets: PopupMenu (popup_menu.cpp), tray icon (tray_icon.cpp) ------
    void CreatePopupMenu() override;
    void SetMenuItemText(MenuItem item, std::string_view label) override;
    void AddTrayIcon(std::string_view tip) override;
    void DeleteTrayIcon() override;
    void ShowTrayBalloon(std::string_view title, std::string_view text) override;

    // --- Shell (processes.cpp, dialogs.cpp) ------------------------------------
    bool FindTopLevelWindow(std::string_view title) override;
    std::string CommandLine() override;
    [[noreturn]] void ExitProcess(int code) override;
    bool StartProgram(const std::string& commandLine, const std::string& workingFolder) override;
    MessageBoxAnswer ShowMessageBox(std::optional<Control> owner, std::string_view text,
                                    std::string_view caption, MessageBoxKind kind) override;
    std::optional<Colour> ChooseColour(Colour initial, const Colour (&custom)[16]) override;
    bool PickFont(FontSpec& font, Colour& colour) override;
    void PlayWave(std::string_view name) override;
    void Beep(unsigned frequency, unsigned milliseconds) override;

    // --- Shell: outside programs (outside_programs.cpp), printing (printing.cpp)
    std::string SystemFolder() override;
    void OpenAddress(const std::string& address) override;
    std::string HostNameOf(const std::string& address) override;
    std::unique_ptr<PrintTarget> ChoosePrinter() override;

    // --- Files (files.cpp) -------------------------------------------------------
    bool FileExists(const std::string& path) override;
    std::optional<std::string> ReadFile(const std::string& path) override;
    bool AppendFile(const std::string& path, std::string_view bytes) override;
    bool RewriteFile(const std::string& path, std::string_view bytes) override;
    std::optional<std::uint64_t> FileSize(const std::string& path) override;
    bool TruncateFile(const std::string& path, std::uint64_t length) override;
    bool FlushFile(const std::string& path) override;
    bool RemoveFile(const std::string& path) override;

    // --- Scheduler: the message loop (event_routing.cpp) ---------------------
    void RunMessageLoop() override;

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
    // The hints' tooltip with the hint of every control made so far; a
    // control made later gets its hint as it is made.
    void CreateHints();
    void AddHintOf(const ControlSpec& entry);
    HWND Handle(Control c) const { return windows_[static_cast<int>(c)]; }
    std::optional<Control> ControlOf(HWND window) const;

    // control_state.cpp: tells StatusBar to place itself along the bottom
    // edge again.
    void PlaceStatusBar();

    // rich_pane.cpp: the whole text of a pane, as plain text; a selection
    // (-1 for the end); the colour of the selection's text and of text typed
    // or inserted there.
    void SetPaneText(HWND pane, std::string_view text);
    void SetSelection(Control pane, long start, long end);
    void SetSelectionColour(Control pane, Colour colour);
    // Drops a pane's oldest whole lines past the bound, drawing left as it is.
    struct DroppedLines {
        long characters = 0;
        LRESULT lines = 0;
    };
    DroppedLines DropLinesPast(Control pane, std::size_t bound);
    // Whether a pane's view shows its last line; scrolls it there.
    bool PaneShowsItsEnd(Control pane);
    void ShowPaneEnd(Control pane);

    // popup_menu.cpp: MainWindow's menu bar with PopupMenu, still empty;
    // PopupMenu's items, with the labels they were given.
    HMENU CreateMenuBar();
    void FillPopupMenu();

    // tray_icon.cpp: the icon with the tip kept, also on a new taskbar.
    void ShowTrayIcon();
    void OnTaskbarCreated();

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

    // pointer.cpp: a control whose pointer shape is its own and that hears
    // when it loses its hold of the pointer; the screen position a mouse
    // message carries, kept while the core handles it.
    void WatchPointer(Control c);
    void TakePointerPosition(const MSG& mouse);
    static LRESULT CALLBACK PointerProcedure(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam, UINT_PTR id, DWORD_PTR frontEnd);

    HINSTANCE instance_;
    EventSink* sink_ = nullptr;
    std::array<HWND, kControlCount> windows_{};
    // Each control's background colour and the solid brush painted with it.
    std::array<Colour, kControlCount> backgrounds_{};
    std::array<HBRUSH, kControlCount> brushes_{};
    HFONT controlFont_ = nullptr;
    // The font objects the controls use, each with the description it was
    // made from.
    FontObjects<HFONT> fonts_;
    HWND hintTip_ = nullptr;
    HMENU popupMenu_ = nullptr;
    std::array<std::string, static_cast<int>(MenuItem::Count)> menuLabels_;
    // The hints and PopupMenu's items, made at MainWindow's first show.
    bool madeAfterShow_ = false;
    // The tip of the tray icon while it is shown; the message Explorer sends
    // every top-level window when it makes a new taskbar.
    std::optional<std::string> trayTip_;
    UINT taskbarCreated_ = RegisterWindowMessageA("TaskbarCreated");
    PrintDialog printDialog_;
    // Each control's own pointer shape; null: its class's.
    std::array<HCURSOR, kControlCount> cursors_{};
    Point pointer_;
};

}  // namespace quippet::win32
