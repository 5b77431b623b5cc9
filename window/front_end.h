// The client's only door to the platform. The Win32 front end is the product;
// the test front end keeps everything in memory with a virtual clock. The core
// never sees a window handle, a message number or a Win32 type.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/socket_api.h"
#include "records/font_spec.h"
#include "window/controls.h"
#include "window/input.h"

namespace quippet {

enum class ShowMode { Hide, Normal };

// The items of PopupMenu, top to bottom.
enum class MenuItem {
    Undo,
    Cut,
    Copy,
    Paste,
    Delete,
    SelectAll,
    SaveDefaults,
    SearchSelection,
    SaveScratch,
    ClearChat,
    ToggleAutoRecord,
    DisplayChatLog,
    ToggleSound,
    PrintChat,
    About,
    Count
};

enum class MessageBoxKind { Ok, YesNo };
enum class MessageBoxAnswer { Ok, Yes, No };

// What the front end tells the core. The front end calls these on the GUI
// thread, and only from its message loop or from PumpMessages.
class EventSink {
public:
    virtual ~EventSink() = default;
    virtual void OnClick(Control c) = 0;
    virtual void OnKeyDown(Control c, Key key) = 0;
    virtual void OnKeyUp(Control c, Key key) = 0;
    // A form's close box or Alt+F4; replaces closing.
    virtual void OnClose(Control form) = 0;
    // MainWindow reached a new size in the restored or maximised state.
    virtual void OnSize(Control form, int clientWidth, int clientHeight) = 0;
    // MainWindow was minimised (also the size event MinimiseToTray posts).
    virtual void OnMinimised() = 0;
    // A mouse event on the tray icon.
    virtual void OnTrayMessage(MouseEvent mouse) = 0;
    // MainWindow received the focus.
    virtual void OnMainWindowFocus() = 0;
    virtual void OnMenuItem(MenuItem item) = 0;
};

class FrontEnd : public virtual SocketApi {
public:
    using Task = std::function<void()>;
    using TimerId = std::uint32_t;

    ~FrontEnd() override = default;

    // --- Program and windows -------------------------------------------------
    virtual void SetEventSink(EventSink* sink) = 0;
    // Is a top-level window with exactly this title open (any process)?
    virtual bool FindTopLevelWindow(std::string_view title) = 0;
    // Creates a window or control of the table, hidden when it is a form.
    virtual void Create(const ControlSpec& entry) = 0;
    virtual void Show(Control form, ShowMode mode) = 0;
    virtual bool IsVisible(Control c) = 0;
    virtual void BringToForeground(Control form) = 0;
    virtual void SetTopmost(Control form, bool topmost) = 0;
    // Outer rectangle: screen coordinates for forms, parent client
    // coordinates for controls.
    virtual Rect WindowRect(Control c) = 0;
    virtual void Move(Control c, const Rect& place) = 0;
    virtual void ClientSize(Control form, int& width, int& height) = 0;
    // Tells StatusBar to place itself along the bottom edge again.
    virtual void PlaceStatusBar() = 0;
    // The command line the program was started with.
    virtual std::string CommandLine() = 0;
    // Ends the process; never returns.
    [[noreturn]] virtual void ExitProcess(int code) = 0;

    // --- Controls ------------------------------------------------------------
    virtual std::string Text(Control c) = 0;
    virtual void SetText(Control c, std::string_view text) = 0;
    // Length of the window text (a pane counts a line break as two).
    virtual long TextLength(Control c) = 0;
    virtual void Enable(Control c, bool enabled) = 0;
    virtual bool IsEnabled(Control c) = 0;
    virtual void SetReadOnly(Control c, bool readOnly) = 0;
    virtual bool IsChecked(Control c) = 0;
    virtual void SetChecked(Control c, bool checked) = 0;
    virtual void Focus(Control c) = 0;
    virtual bool HasFocus(Control c) = 0;

    // --- Rich-edit panes ----------------------------------------------------
    virtual void SetSelection(Control pane, long start, long end) = 0;
    virtual std::string SelectedText(Control pane) = 0;
    // Replaces the selection by plain text (never parsed as rich text).
    virtual void ReplaceSelection(Control pane, std::string_view text, bool undoable) = 0;
    virtual void ScrollCaret(Control pane) = 0;
    // Colour of the selection's text and of text typed or inserted there.
    virtual void SetSelectionColour(Control pane, Colour colour) = 0;
    // Background of the pane and the solid brush stored with it.
    virtual void SetBackground(Control c, Colour colour) = 0;
    virtual Colour Background(Control c) = 0;
    virtual void SetFont(Control c, FontSpec& font) = 0;
    virtual void SetMaxTextLength(Control pane, long length) = 0;
    virtual void EnableLinkDetection(Control pane) = 0;

    // --- PopupMenu ----------------------------------------------------------
    // Builds PopupMenu as the drop-down of MainWindow's one captionless
    // menu-bar entry.
    virtual void CreatePopupMenu() = 0;
    virtual void SetMenuItemText(MenuItem item, std::string_view label) = 0;
    virtual std::string MenuItemText(MenuItem item) = 0;

    // --- Tray icon ----------------------------------------------------------
    virtual void AddTrayIcon(std::string_view tip) = 0;
    virtual void DeleteTrayIcon() = 0;

    // --- Message queue, timers and waits -------------------------------------
    // Queues a task behind the messages already waiting on the GUI thread.
    virtual void Post(Task task) = 0;
    // Runs the waiting messages and posted tasks until none is left, without
    // waiting for more. The core's guard makes this never re-entered.
    virtual void DrainMessages() = 0;
    // Runs the message loop until the main window is destroyed.
    virtual void RunMessageLoop() = 0;
    // A one-shot timer: after intervalMs, onFire is posted to the GUI thread.
    virtual TimerId StartTimer(unsigned intervalMs, Task onFire) = 0;
    virtual void KillTimer(TimerId id) = 0;
    // Blocks the GUI thread (the test front end advances its virtual clock).
    virtual void Wait(unsigned milliseconds) = 0;

    // --- Dialogs, sound ----------------------------------------------------
    virtual MessageBoxAnswer MessageBox(std::optional<Control> owner, std::string_view text,
                                        std::string_view caption, MessageBoxKind kind) = 0;
    // The colour dialog; the chosen colour, or nothing on Cancel.
    virtual std::optional<Colour> ChooseColour(Colour initial, const Colour (&custom)[16]) = 0;
    // The font dialog; writes the chosen font and colour, false on Cancel.
    virtual bool ChooseFont(FontSpec& font, Colour& colour) = 0;
    virtual void PlaySound(std::string_view name) = 0;
    virtual void Beep(unsigned frequency, unsigned milliseconds) = 0;

    // --- Files (paths are ProgramFolder + name, Windows style) ---------------
    // An entry of that name exists and is not a folder.
    virtual bool FileExists(const std::string& path) = 0;
    virtual std::optional<std::string> ReadFile(const std::string& path) = 0;
    // Opens (creating it when missing) with others allowed to read, moves to
    // the end and appends in one write; false when nothing was written.
    virtual bool AppendFile(const std::string& path, std::string_view bytes) = 0;
    // Replaces the file by one holding exactly these bytes: the new content
    // is written beside it and moved over it only when whole.
    virtual bool ReplaceFile(const std::string& path, std::string_view bytes) = 0;
    virtual bool DeleteFile(const std::string& path) = 0;

    // --- Processes, clock, locale ------------------------------------------
    virtual void StartProgram(const std::string& commandLine, const std::string& workingFolder) = 0;
    // Date and time texts of the user's default locale, overrides ignored.
    virtual std::string DateText() = 0;
    virtual std::string TimeText() = 0;
    virtual std::uint32_t TickCount() = 0;
};

}  // namespace quippet
