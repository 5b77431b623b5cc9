// One implementation of each of the window-side roles that does nothing: reads
// answer empty, "no" or failure, and nothing is ever shown, run or written
// (the event loop's, the network's and the sockets' are in null_platform.h).
// A test double starts from the role it fakes and overrides only what it
// checks.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/forms.h"
#include "platform/menus.h"
#include "platform/panes.h"
#include "platform/pointer.h"
#include "platform/shell.h"
#include "platform/tray.h"

namespace quippet::testing {

// Stands in for the window, dialog, shell and file roles with classes that hold no data, so what
// one call sets no later call can read back, and calls may come in any order. Queries give fixed
// answers, mostly empty, zero or false. The exceptions are Dpi, which gives a usable scale,
// ShowMessageBox, whose answer depends on the kind of box, and ExitProcess, which really ends the
// process.
class NullForms : public Forms {
public:
    void SetEventSink(EventSink*) override {}
    void Create(const ControlSpec&) override {}
    void Show(Control, ShowMode) override {}
    void BringToForeground(Control) override {}
    bool IsForeground(Control) override { return false; }
    void FlashUntilForeground(Control) override {}
    void SetTopmost(Control, bool) override {}
    Rect WindowRect(Control) override { return {}; }
    void Move(Control, const Rect&) override {}
    // Both out parameters are written, so a caller that passes uninitialised variables still reads
    // defined values.
    void ClientSize(Control, int& width, int& height) override { width = height = 0; }
    Rect WorkArea() override { return {}; }
    // 96 is Windows' DPI at 100% scaling, so sizes scaled by Dpi / 96 stay as they are; a 0 here
    // would shrink them to nothing.
    int Dpi(Control) override { return 96; }
};

// Setters and getters are not linked: after Enable(c, true) IsEnabled still says false, and after
// SetText the text is still empty. A double whose code under test reads back what it wrote must
// override both sides.
class NullControls : public Controls {
public:
    std::string Text(Control) override { return {}; }
    void SetText(Control, std::string_view) override {}
    void Enable(Control, bool) override {}
    bool IsEnabled(Control) override { return false; }
    void SetReadOnly(Control, bool) override {}
    bool IsChecked(Control) override { return false; }
    void SetChecked(Control, bool) override {}
    void Focus(Control) override {}
    std::optional<Control> FocusedControl() override { return std::nullopt; }
    void SetBackground(Control, Colour) override {}
    Colour Background(Control) override { return 0; }
    void SetFont(Control, const FontSpec&) override {}
};

class NullPanes : public Panes {
public:
    void CaretToEnd(Control) override {}
    // Drops the text and its coloured spans, which keeps TextLength at 0 in agreement with it.
    std::size_t AppendText(Control, std::string_view, std::span<const ColouredSpan>,
                           std::size_t) override {
        return 0;
    }
    void InsertAtSelection(Control, std::string_view) override {}
    void DropOldestLines(Control, std::size_t) override {}
    std::size_t TextLength(Control) override { return 0; }
    void ColourAll(Control, Colour) override {}
    void ClearUndo(Control) override {}
    void SetMaxTextLength(Control, long) override {}
    void HoldDrawing(Control) override {}
    void DrawOnce(Control) override {}
    void EnableLinkDetection(Control) override {}
    void SetDisabledLook(Control, std::string_view) override {}
    PaneRange Selection(Control) override { return {}; }
    CaretLines CaretLinesOf(Control) override { return {}; }
    std::string SelectedText(Control) override { return {}; }
    void CollapseSelection(Control) override {}
    std::string LineAtSelection(Control) override { return {}; }
    void Edit(Control, PaneEdit) override {}
    void Select(Control, long, long) override {}
    Point CaretPosition(Control) override { return {}; }
};

// No capture is recorded, so ReleasePointer may be called without a CapturePointer before it.
class NullPointer : public Pointer {
public:
    Point PointerPosition() override { return {}; }
    void CapturePointer(Control) override {}
    void ReleasePointer() override {}
    void SetPointerShape(Control, PointerShape) override {}
};

class NullMenus : public Menus {
public:
    void CreatePopupMenu() override {}
    void SetMenuItemText(MenuItem, std::string_view) override {}
    void OpenPopupMenu(Point) override {}
};

class NullTray : public Tray {
public:
    void AddTrayIcon(std::string_view) override {}
    void DeleteTrayIcon() override {}
    void ShowTrayBalloon(std::string_view, std::string_view) override {}
};

class NullDialogs : public Dialogs {
public:
    // A plain Ok box is acknowledged, while a box of another kind is answered No, so code that
    // asks before acting takes its declining path unless a double overrides this.
    MessageBoxAnswer ShowMessageBox(std::optional<Control>, std::string_view, std::string_view,
                                    MessageBoxKind kind) override {
        return kind == MessageBoxKind::Ok ? MessageBoxAnswer::Ok : MessageBoxAnswer::No;
    }
    // The second parameter is a reference to an array of exactly 16 colours, so an override has to
    // repeat that type. No value stands for a cancelled dialog.
    std::optional<Colour> ChooseColour(Colour, const Colour (&)[16]) override {
        return std::nullopt;
    }
    // False comes with the font and the colour left as the caller passed them.
    bool PickFont(FontSpec&, Colour&) override { return false; }
    // The null pointer means no printer was chosen; callers have to test it before printing.
    std::unique_ptr<PrintTarget> ChoosePrinter() override { return nullptr; }
    void ShowFindDialog(const FindRequest&) override {}
};

class NullShell : public Shell {
public:
    bool FindTopLevelWindow(std::string_view) override { return false; }
    std::string CommandLine() override { return {}; }
    // The role promises not to return, so an empty body is not possible here. std::exit ends the
    // whole test program without destroying the callers' local objects; a test that wants to
    // outlive the call overrides it with a throw, as TestFrontEnd does with ProcessExit.
    [[noreturn]] void ExitProcess(int code) override { std::exit(code); }
    bool StartProgram(const std::string&, const std::string&) override { return false; }
    void PlayWave(std::string_view) override {}
    void Beep(unsigned, unsigned) override {}
    std::string SystemFolder() override { return {}; }
    void OpenAddress(const std::string&) override {}
    std::string HostNameOf(const std::string&) override { return {}; }
};

// Behaves like a disk with no files that also refuses writes. ChatSession::Accept, for one, would
// find no pins file here, and Remember would report that it cannot be written.
class NullFiles : public Files {
public:
    bool FileExists(const std::string&) override { return false; }
    // Reports failure, not an empty file, which would be an empty string. A double that overrides
    // FileExists alone to say yes therefore presents a file that cannot be read.
    std::optional<std::string> ReadFile(const std::string&) override { return std::nullopt; }
    std::optional<std::string> ReadFilePart(const std::string&, std::uint64_t,
                                            std::size_t) override {
        return std::nullopt;
    }
    bool AppendFile(const std::string&, std::string_view) override { return false; }
    bool RewriteFile(const std::string&, std::string_view) override { return false; }
    std::optional<std::uint64_t> FileSize(const std::string&) override { return std::nullopt; }
    bool TruncateFile(const std::string&, std::uint64_t) override { return false; }
    bool FlushFile(const std::string&) override { return false; }
    bool RemoveFile(const std::string&) override { return false; }
};

}  // namespace quippet::testing
