// The client's front end for tests: windows and files in memory, a virtual
// clock for timers and waits, real loopback sockets that announce their
// changes, OpenSSL's TLS and a Windows code page (1252 unless a test picks
// another). Tests drive it as a user and a clock would: RunFor advances time,
// Click raises a control's click. Its panes count positions as a rich-edit
// pane does: UTF-16 code units, a line break one.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "connection/network.h"
#include "testing/loopback_notice_sockets.h"
#include "testing/openssl_tls_engine.h"
#include "testing/scripted_network.h"
#include "testing/test_code_pages.h"
#include "testing/virtual_scheduler.h"
#include "window/font_objects.h"
#include "window/front_end.h"

namespace quippet::testing {

// Thrown by ExitProcess so that a test can see the program end.
struct ProcessExit {
    int code;
};

struct ControlState {
    bool created = false;
    std::string text;  // UTF-8: edit boxes and captions as is; panes with "\r" line breaks
    bool enabled = true;
    bool visible = false;
    bool readOnly = false;
    bool checked = false;
    bool topmost = false;
    int dpi = 96;  // a form's
    Rect place;
    long selStart = 0;  // pane positions
    long selEnd = 0;
    bool viewAtEnd = true;  // a pane's view shows its end (the user has not scrolled up)
    long firstLine = 0;     // the first line in view, while it does not show the end
    Colour background = 0;
    Colour selectionColour = 0;  // colour last given to a selection
    FontSpec font;               // the description of the font last given
    std::uintptr_t fontObject = 0;
    long maxTextLength = 0;
    bool linkDetection = false;
    std::string disabledCue;        // shown while the pane is disabled and empty
    bool lastEditUndoable = false;  // how the last ReplaceSelection asked for it
    // What the pane's own Undo brings back, the latest edit last; a drop of
    // old lines, ClearUndo and a new text empty it.
    std::vector<std::string> undoTexts;
    std::vector<std::string> appended;  // each text AppendText was given, in order
    // Each span of an appended text drawn in a colour of its own, with its
    // colour, in order.
    std::vector<std::pair<std::string, Colour>> colouredTexts;
    // How often the program wrote the whole text (SetText) and the enabled
    // state (Enable), changed or not: what a window would redraw.
    int textWrites = 0;
    int enableWrites = 0;
    // A pane's drawing held back (HoldDrawing), the changes made to its text
    // or looks while it was not, and how often DrawOnce drew it.
    bool drawingHeld = false;
    int changesDrawn = 0;
    int drawnOnce = 0;
};

// A printer the print dialog offers, and what was printed on it: one entry
// per call, as "StartJob <name>", "Font <face> <height> <weight> <italic>",
// "StartPage", "Line <left> <top> <text>", "EndPage", "EndJob", and
// "Released" when the client let go of the printer.
struct TestPrinter {
    PrinterPage page{600, 4800, 6600};
    int copies = 1;
    int characterWidth = 40;
    std::vector<std::string> calls;
};

struct MessageBoxCall {
    std::optional<Control> owner;
    std::string text;
    std::string caption;
    MessageBoxKind kind;
};

class TestFrontEnd : public Forms,
                     public Controls,
                     public Panes,
                     public Pointer,
                     public Menus,
                     public Tray,
                     public Dialogs,
                     public Shell,
                     public Files,
                     public VirtualScheduler,
                     public LoopbackNoticeSockets,
                     public Network,
                     public OpenSslTlsEngine,
                     public CodePage {
public:
    TestFrontEnd();

    // --- Test controls (the clock's are VirtualScheduler's) ------------------
    // Raise the user's events as the message loop would: a click (of an
    // enabled control), a key going down and up, a key pressed with Ctrl
    // held, a form's close box, the main window's minimise box, a menu item,
    // the tray icon's mouse events and the focus coming to MainWindow.
    void Click(Control c);
    // Keys carry the modifiers the keyboard holds: Ctrl from its own key
    // going down until it goes up, wherever that happens. KeyDown tells
    // whether the control was kept from seeing the key.
    bool KeyDown(Control c, quippet::Key key);
    void KeyUp(Control c, quippet::Key key);
    void PressKey(Control c, quippet::Key key);
    void PressCtrlKey(Control c, quippet::Key key);
    void CloseBox(Control form) { sink_->OnClose(form); }
    void MinimiseBox() { sink_->OnMinimised(); }
    void ChooseMenuItem(MenuItem item) { sink_->OnMenuItem(item); }
    void TrayMouse(MouseEvent mouse) { sink_->OnTrayMessage(mouse); }
    void FocusMainWindow() { sink_->OnMainWindowFocus(); }
    // The form moves to a display of another DPI, the system suggesting the
    // same place with its size scaled.
    void MoveToDisplayOfDpi(Control form, int dpi);
    void EndSession() { sink_->OnSessionEnd(); }
    void ClickLink(Control pane, long first, long end) { sink_->OnLinkClick(pane, first, end); }
    // The pointer: a button pressed or released at a screen point, a move
    // (seen by the control holding the pointer, if any), the hold lost to
    // another window; Alt and a key that no menu mnemonic matched.
    void Mouse(Control c, MouseEvent mouse, Point at = {});
    void MovePointer(Point at);
    void LosePointer();
    bool MenuCharacter(char character) { return sink_->OnMenuCharacter(character); }
    // The Find dialog's Find Next with what the user filled in, and its
    // close box.
    void FindNext(const FindRequest& request) { sink_->OnFindNext(request); }
    void CloseFindDialog() {
        findDialog.reset();
        sink_->OnFindDialogClosed();
    }
    ControlState& State(Control c) { return controls_[static_cast<int>(c)]; }

    // What the program did.
    std::vector<Control> creationOrder;
    std::vector<MessageBoxCall> messageBoxes;
    std::deque<MessageBoxAnswer> messageBoxAnswers;  // answers to give, else Ok / No
    std::vector<std::pair<std::string, std::string>> startedPrograms;  // command line, folder
    bool programStartsFail = false;
    std::vector<std::string> openedAddresses;
    std::map<std::string, std::string> hostNames;  // dotted address -> name
    std::vector<std::string> hostLookUps;          // the addresses asked for
    std::optional<TestPrinter> printer;            // nothing: no printer, or the dialog cancelled
    int printDialogs = 0;
    std::vector<std::string> soundsPlayed;
    std::vector<std::pair<unsigned, unsigned>> beeps;
    Rect workArea{0, 0, 1920, 1040};  // the desktop's, in screen coordinates
    int displayDpi = 96;              // forms open at it
    int trayIconsShown = 0;           // icons currently in the tray (0 or 1 when used well)
    std::vector<std::pair<std::string, std::string>> balloons;  // title, text
    std::vector<Control> flashed;           // the forms whose taskbar button flashed
    std::optional<FindRequest> findDialog;  // open, filled in so
    int findDialogsShown = 0;
    std::set<std::string> otherWindowTitles;  // top-level windows of other programs
    std::string commandLine = "\"C:\\Program Files\\quippet\\quippet.exe\"";
    std::map<MenuItem, std::string> menuLabels;
    bool popupMenuCreated = false;
    int fontsMade = 0;  // font objects made so far; each has its number as its handle
    // The font objects made and not let go of.
    std::size_t FontsHeld() const { return fontObjects_.Objects().size(); }
    std::optional<Colour> colourDialogAnswer;  // nothing = Cancel
    std::array<Colour, 16> lastCustomColours{};
    Colour lastColourDialogStart = 0;
    int colourDialogs = 0;
    std::optional<FontSpec> fontDialogAnswer;  // nothing = Cancel
    Colour fontDialogColour = 0;
    std::string lastFontDialogFace;  // what the last font dialog started from
    Colour lastFontDialogStartColour = 0;
    std::optional<Control> focus;
    // The window the user works in: nothing when another program's is.
    std::optional<Control> inFront = Control::MainWindow;
    Modifiers held;
    std::string clipboard;
    Point pointer;
    std::optional<Control> pointerHolder;
    std::map<Control, PointerShape> pointerShapes;
    std::map<Control, Point> carets;  // where each pane shows its caret
    std::vector<Point> popupMenusOpened;
    std::string received;  // every byte the client read from its sockets

    // --- In-memory files (names match without regard to case) -------------
    std::map<std::string, std::string> files;  // upper-cased path -> content
    std::set<std::string> folders;             // upper-cased paths that are folders
    std::set<std::string> readOnlyFiles;       // upper-cased paths that refuse writes
    std::optional<std::size_t> diskSpace;      // bytes left; nothing = unlimited
    static std::string Key(const std::string& path);
    std::optional<std::string> File(const std::string& path) const;

    // --- What a test reads and does beyond the roles ---------------------
    bool IsVisible(Control c) { return State(c).visible; }
    // What a disabled, empty pane shows; nothing otherwise.
    std::string ShownCue(Control pane) {
        const ControlState& s = State(pane);
        return !s.enabled && s.text.empty() ? s.disabledCue : "";
    }
    std::string MenuItemText(MenuItem item) { return menuLabels[item]; }
    // A selection as the user makes it; -1 stands for the end, and (0, -1)
    // selects everything.
    void SetSelection(Control pane, long start, long end);
    // The user scrolls a pane back, away from its end: to its first line, or
    // so that `line` is the first in view.
    void ScrollUp(Control pane) { ScrollTo(pane, 0); }
    void ScrollTo(Control pane, long line) {
        State(pane).viewAtEnd = false;
        State(pane).firstLine = line;
    }

    // --- Forms, Controls, Panes, Pointer, Menus and Tray ------------------------
    void SetEventSink(EventSink* sink) override { sink_ = sink; }
    void Create(const ControlSpec& entry) override;
    void Show(Control form, ShowMode mode) override;
    void BringToForeground(Control form) override { inFront = form; }
    bool IsForeground(Control form) override { return inFront == form; }
    void FlashUntilForeground(Control form) override { flashed.push_back(form); }
    void SetTopmost(Control form, bool topmost) override { State(form).topmost = topmost; }
    Rect WindowRect(Control c) override { return State(c).place; }
    void Move(Control c, const Rect& place) override;
    void ClientSize(Control form, int& width, int& height) override;
    Rect WorkArea() override { return workArea; }
    int Dpi(Control form) override { return State(form).created ? State(form).dpi : displayDpi; }

    std::string Text(Control c) override;
    void SetText(Control c, std::string_view text) override;
    void Enable(Control c, bool enabled) override;
    bool IsEnabled(Control c) override { return State(c).enabled; }
    void SetReadOnly(Control c, bool readOnly) override { State(c).readOnly = readOnly; }
    bool IsChecked(Control c) override { return State(c).checked; }
    void SetChecked(Control c, bool checked) override { State(c).checked = checked; }
    void Focus(Control c) override;

    void CaretToEnd(Control pane) override;
    std::size_t AppendText(Control pane, std::string_view text, std::span<const ColouredSpan> spans,
                           std::size_t bound) override;
    void InsertAtSelection(Control pane, std::string_view text) override;
    void DropOldestLines(Control pane, std::size_t bound) override;
    std::size_t TextLength(Control pane) override;
    void ColourAll(Control pane, Colour colour) override;
    void ClearUndo(Control pane) override;
    void SetBackground(Control c, Colour colour) override;
    Colour Background(Control c) override { return State(c).background; }
    void SetFont(Control c, const FontSpec& font) override;
    void SetMaxTextLength(Control pane, long length) override {
        State(pane).maxTextLength = length;
    }
    void HoldDrawing(Control pane) override { State(pane).drawingHeld = true; }
    void DrawOnce(Control pane) override;
    void EnableLinkDetection(Control pane) override { State(pane).linkDetection = true; }
    void SetDisabledLook(Control pane, std::string_view cue) override {
        State(pane).disabledCue = cue;
    }
    PaneRange Selection(Control pane) override {
        return {State(pane).selStart, State(pane).selEnd};
    }
    // Lines end at line breaks only: the test pane does not wrap.
    CaretLines CaretLinesOf(Control pane) override;
    std::string SelectedText(Control pane) override;
    void CollapseSelection(Control pane) override;
    std::string LineAtSelection(Control pane) override;

    void Edit(Control pane, PaneEdit edit) override;
    void Select(Control pane, long start, long end) override { SetSelection(pane, start, end); }
    std::optional<Control> FocusedControl() override { return focus; }
    bool HasFocus(Control c) const { return focus == c; }
    void OpenPopupMenu(Point at) override { popupMenusOpened.push_back(at); }
    Point CaretPosition(Control pane) override { return carets[pane]; }
    Point PointerPosition() override { return pointer; }
    void CapturePointer(Control c) override { pointerHolder = c; }
    void ReleasePointer() override;
    void SetPointerShape(Control c, PointerShape shape) override { pointerShapes[c] = shape; }

    void CreatePopupMenu() override { popupMenuCreated = true; }
    void SetMenuItemText(MenuItem item, std::string_view label) override {
        menuLabels[item] = std::string(label);
    }
    void AddTrayIcon(std::string_view) override { ++trayIconsShown; }
    void DeleteTrayIcon() override;
    void ShowTrayBalloon(std::string_view title, std::string_view text) override {
        balloons.emplace_back(title, text);
    }

    // --- Shell and Dialogs ---------------------------------------------------
    bool FindTopLevelWindow(std::string_view title) override;
    std::string CommandLine() override { return commandLine; }
    [[noreturn]] void ExitProcess(int code) override;
    bool StartProgram(const std::string& commandLine, const std::string& folder) override;
    MessageBoxAnswer ShowMessageBox(std::optional<Control> owner, std::string_view text,
                                    std::string_view caption, MessageBoxKind kind) override;
    std::optional<Colour> ChooseColour(Colour initial, const Colour (&custom)[16]) override;
    bool PickFont(FontSpec& font, Colour& colour) override;
    void PlayWave(std::string_view name) override { soundsPlayed.emplace_back(name); }
    void Beep(unsigned frequency, unsigned ms) override { beeps.emplace_back(frequency, ms); }
    std::string SystemFolder() override { return "C:\\windows\\system32\\"; }
    void OpenAddress(const std::string& address) override { openedAddresses.push_back(address); }
    // Answers from hostNames.
    std::string HostNameOf(const std::string& address) override;
    std::unique_ptr<PrintTarget> ChoosePrinter() override;
    void ShowFindDialog(const FindRequest& start) override {
        findDialog = start;
        ++findDialogsShown;
    }

    // --- Files --------------------------------------------------------------
    bool FileExists(const std::string& path) override { return files.count(Key(path)) != 0; }
    std::optional<std::string> ReadFile(const std::string& path) override { return File(path); }
    std::optional<std::string> ReadFilePart(const std::string& path, std::uint64_t offset,
                                            std::size_t length) override;
    bool AppendFile(const std::string& path, std::string_view bytes) override;
    bool RewriteFile(const std::string& path, std::string_view bytes) override;
    std::optional<std::uint64_t> FileSize(const std::string& path) override;
    bool TruncateFile(const std::string& path, std::uint64_t length) override;
    bool FlushFile(const std::string& path) override { return FileExists(path); }
    bool RemoveFile(const std::string& path) override;

    // --- Sockets: reads are kept -----------------------------------------------
    int Receive(SocketHandle s, char* buffer, int size) override;

    // --- Network: streams on these sockets and this clock, or the test's
    // own while streamsScripted -------------------------------------------------
    std::unique_ptr<Transport> NewTransport(TransportEvents& events) override;
    std::string ResolveIPv4(const std::string& name) override {
        return LoopbackNoticeSockets::ResolveIPv4(name);
    }
    ScriptedNetwork scripted;
    bool streamsScripted = false;

    // --- The system's code page: Windows 1252, 1251 or 1253 ----------------------
    void UseCodePage(int number) { codePage_ = WindowsCodePage(number); }
    std::string ToUtf8(std::string_view bytes) const override { return codePage_.ToUtf8(bytes); }
    std::optional<std::string> FromUtf8(std::string_view utf8) const override {
        return codePage_.FromUtf8(utf8);
    }

private:
    bool IsPane(Control c) const;
    // The selected text of a pane's model, and the pane's text before an
    // edit the pane's Undo takes back.
    std::string Selected(Control pane);
    void ReplaceSelection(Control pane, std::string_view text);
    bool CanWrite(const std::string& key, std::size_t newSize, std::size_t oldSize) const;
    // A change of a control's text or looks, drawn unless drawing is held.
    static void Changed(ControlState& s) { s.changesDrawn += s.drawingHeld ? 0 : 1; }

    EventSink* sink_ = nullptr;
    WindowsCodePage codePage_{1252};
    std::array<ControlState, kControlCount> controls_{};
    // The font objects in use, by description, as the Win32 front end keeps
    // them.
    FontObjects<std::uintptr_t> fontObjects_;
};

}  // namespace quippet::testing
