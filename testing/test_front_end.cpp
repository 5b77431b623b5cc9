/*
 * Plays the windows, files, dialogs and printers for the program under test and keeps their state
 * in memory. Clicks, keys and pointer moves made by a test go out through sink_, which must be set
 * by then; the program's own calls come back in and change the ControlState of a control, which
 * the test can read. Pane text is stored as UTF-8 with one CR for a line break, but selections
 * count UTF-16 units, so pane methods convert with the helpers at the top. The file calls share
 * one map, keyed by upper-cased path, and one optional allowance of disk space.
 */
#include "testing/test_front_end.h"

#include "connection/notice_transport.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace quippet::testing {

namespace {

// A rich-edit pane keeps a line break as one character; its window text
// shows it as CR LF.
std::string ToPaneModel(std::string_view text) {
    std::string model;
    model.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Skipping the CR of a pair leaves its LF to be turned into the one CR, so "a\r\nb",
        // "a\nb" and "a\rb" all end as "a\rb".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
        }
        model += text[i] == '\n' ? '\r' : text[i];
    }
    return model;
}

// A pane counts UTF-16 code units: one for each character, two for one past
// U+FFFF (whose UTF-8 starts with F0 to F4); a continuation byte counts none.
long Units(std::string_view text) {
    long units = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // The top two bits tell a continuation byte: C3 A9 counts 1 + 0, and F0 9F 98 80 counts 2
        // + 0 + 0 + 0.
        units += (byte & 0xC0) == 0x80 ? 0 : byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

// The byte where pane position `position` falls.
std::size_t ByteAt(std::string_view text, long position) {
    std::size_t at = 0;
    // Stops at the first byte of the character that would carry the count past the position, so
    // the result is not inside a character. In "aéb" position 2 gives byte 3, since the é takes
    // two bytes. A position between the two units of a pair gives the start of its character, and
    // one at or past the end gives the size of the text.
    for (long units = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if ((byte & 0xC0) != 0x80) {
            units += byte >= 0xF0 ? 2 : 1;
            if (units > position) {
                break;
            }
        }
    }
    return at;
}

// Turns each CR back into CR LF. Text that went in with bare LFs therefore comes out with CR LF.
std::string FromPaneModel(std::string_view model) {
    std::string text;
    text.reserve(model.size());
    for (char c : model) {
        text += c;
        if (c == '\r') {
            text += '\n';
        }
    }
    return text;
}

}  // namespace

TestFrontEnd::TestFrontEnd() : LoopbackNoticeSockets(static_cast<VirtualScheduler&>(*this)) {}

// --- Test controls -----------------------------------------------------------

void TestFrontEnd::Click(Control c) {
    // A disabled control swallows the click, and the program hears nothing.
    if (IsEnabled(c)) {
        sink_->OnClick(c);
    }
}

// The state of Ctrl lasts from one call to the next, so a Ctrl pressed here counts as held for
// later keys until its KeyUp. It is set before the event goes out: the press of Ctrl itself
// already reports it as held, and its release reports it as up.
bool TestFrontEnd::KeyDown(Control c, quippet::Key key) {
    if (key == quippet::Key::Ctrl) {
        held.ctrl = true;
    }
    return sink_->OnKeyDown(c, key, held);
}

void TestFrontEnd::KeyUp(Control c, quippet::Key key) {
    if (key == quippet::Key::Ctrl) {
        held.ctrl = false;
    }
    sink_->OnKeyUp(c, key, held);
}

void TestFrontEnd::Mouse(Control c, MouseEvent mouse, Point at) {
    // Stored before the event, so that a handler that looks up the pointer's position finds the
    // new one.
    pointer = at;
    sink_->OnMouse(c, mouse);
}

void TestFrontEnd::MovePointer(Point at) {
    pointer = at;
    // Only a control that holds the pointer hears of moves; otherwise the position is just kept.
    if (pointerHolder) {
        sink_->OnPointerMove(*pointerHolder);
    }
}

// The control that held the pointer hears of it, as from a release.
void TestFrontEnd::LosePointer() {
    // The holder is cleared before it is told, so a handler that releases the pointer again finds
    // no holder and is not called twice, and one that takes the pointer anew keeps it.
    if (const std::optional<Control> holder = std::exchange(pointerHolder, std::nullopt)) {
        sink_->OnPointerReleased(*holder);
    }
}

void TestFrontEnd::ReleasePointer() { LosePointer(); }

void TestFrontEnd::PressKey(Control c, quippet::Key key) {
    KeyDown(c, key);
    KeyUp(c, key);
}

// Ctrl goes down first and up last, so both events of the other key report it as held.
void TestFrontEnd::PressCtrlKey(Control c, quippet::Key key) {
    KeyDown(c, quippet::Key::Ctrl);
    PressKey(c, key);
    KeyUp(c, quippet::Key::Ctrl);
}

// --- Windows -------------------------------------------------------------------

bool TestFrontEnd::FindTopLevelWindow(std::string_view title) {
    if (otherWindowTitles.count(std::string(title)) != 0) {
        return true;
    }
    // The program's own main window counts only once it is created, and its title must match
    // exactly, case included.
    const ControlState& main = State(Control::MainWindow);
    return main.created && main.text == title;
}

void TestFrontEnd::Create(const ControlSpec& entry) {
    ControlState& s = State(entry.control);
    s.created = true;
    // The text is put in directly and not through SetText, so creating a control adds nothing to
    // textWrites and sends no change event.
    s.text = IsPane(entry.control) ? ToPaneModel(entry.text) : std::string(entry.text);
    s.enabled = (entry.traits & kDisabled) == 0;
    // A form stays hidden until Show is called for it; other controls start visible.
    s.visible = entry.kind != ControlKind::Form;
    s.readOnly = (entry.traits & kReadOnly) != 0;
    s.place = entry.place;
    s.dpi = displayDpi;
    if (entry.kind == ControlKind::RichPane) {
        s.background = entry.control == Control::HotKeysText ? kHotKeysBackground : kPaneBackground;
        s.selectionColour = kPaneText;
    }
    creationOrder.push_back(entry.control);
}

void TestFrontEnd::Show(Control form, ShowMode mode) {
    State(form).visible = mode != ShowMode::Hide;
    // A window shown activated takes the foreground, and the keyboard with it.
    if (mode == ShowMode::Normal && SpecOf(form).kind == ControlKind::Form && inFront != form) {
        inFront = form;
        // The focus belonged to the window that was in front before. Showing the form that is
        // already in front does not come here, so its focus stays.
        focus.reset();
    }
}

void TestFrontEnd::Move(Control c, const Rect& place) {
    // Compared before the place is overwritten, as the old size is gone afterwards. A move that
    // keeps the size sends no OnSize.
    const bool resized =
        State(c).place.width != place.width || State(c).place.height != place.height;
    State(c).place = place;
    if (c == Control::MainWindow && resized && sink_ != nullptr) {
        int width = 0;
        int height = 0;
        ClientSize(c, width, height);
        sink_->OnSize(c, width, height);
    }
}

// A frame of 8 pixels each side, and a caption with the menu bar of 50, at
// 96 DPI; the system draws them larger at a larger DPI.
void TestFrontEnd::ClientSize(Control form, int& width, int& height) {
    const Rect& r = State(form).place;
    const int dpi = State(form).dpi;
    // A window of 400 by 300 has a client area of 384 by 242 at 96 DPI; at 144 DPI the frame takes
    // 24 and 87, which leaves 376 by 213. A window smaller than its frame gives 0, not a negative
    // size.
    width = std::max(0, r.width - 16 * dpi / 96);
    height = std::max(0, r.height - 58 * dpi / 96);
}

void TestFrontEnd::MoveToDisplayOfDpi(Control form, int dpi) {
    ControlState& s = State(form);
    // Needs the old DPI, so it comes before the new one is stored: a width of 400 going from 96 to
    // 144 DPI becomes 600. The rectangle is only suggested to the program; the window keeps its
    // place until the program calls Move.
    const Rect suggested{s.place.left, s.place.top, s.place.width * dpi / s.dpi,
                         s.place.height * dpi / s.dpi};
    s.dpi = dpi;
    sink_->OnDpiChanged(form, dpi, suggested);
}

// Throwing keeps the promise that the call does not return, while the test goes on and can read
// the code.
void TestFrontEnd::ExitProcess(int code) { throw ProcessExit{code}; }

// --- Controls ------------------------------------------------------------------

bool TestFrontEnd::IsPane(Control c) const { return SpecOf(c).kind == ControlKind::RichPane; }

std::string TestFrontEnd::Text(Control c) {
    const ControlState& s = State(c);
    return IsPane(c) ? FromPaneModel(s.text) : s.text;
}

void TestFrontEnd::SetText(Control c, std::string_view text) {
    ControlState& s = State(c);
    s.text = IsPane(c) ? ToPaneModel(text) : std::string(text);
    // New text puts the caret at the start and cannot be undone, unlike ReplaceSelection, which
    // keeps the old text as an undo step.
    s.selStart = s.selEnd = 0;
    s.undoTexts.clear();
    // Counts a write even when the text stays the same.
    ++s.textWrites;
    Changed(s);
    // An edit box tells of every change of its text, as EN_CHANGE does.
    if (SpecOf(c).kind == ControlKind::EditBox && sink_ != nullptr) {
        sink_->OnTextChanged(c, s.text);
    }
}

void TestFrontEnd::Enable(Control c, bool enabled) {
    State(c).enabled = enabled;
    ++State(c).enableWrites;
    // A control that is disabled while it has the focus loses it, and no other control gets it.
    if (!enabled && focus == c) {
        focus.reset();
    }
}

void TestFrontEnd::Focus(Control c) {
    // A disabled window does not take the focus.
    if (IsEnabled(c)) {
        focus = c;
    }
}

// --- Panes -----------------------------------------------------------------------

void TestFrontEnd::SetSelection(Control pane, long start, long end) {
    ControlState& s = State(pane);
    const long length = Units(s.text);
    // A negative position or one past the end means the end of the text, so 5 and -1 select from 5
    // to the end, and -1 and -1 put the caret there.
    auto clamp = [length](long p) { return p < 0 || p > length ? length : p; };
    s.selStart = clamp(start);
    s.selEnd = clamp(end);
    if (start == 0 && end == -1) {
        s.selEnd = length;
    }
    // The selection is kept with its start not after its end; ReplaceSelection and Selected
    // subtract the two to get a byte length.
    if (s.selStart > s.selEnd) {
        std::swap(s.selStart, s.selEnd);
    }
}

void TestFrontEnd::ClearUndo(Control pane) {
    State(pane).lastEditUndoable = false;
    State(pane).undoTexts.clear();
}

std::size_t TestFrontEnd::TextLength(Control pane) {
    return static_cast<std::size_t>(Units(State(pane).text));
}

void TestFrontEnd::CaretToEnd(Control pane) {
    const long end = Units(State(pane).text);
    SetSelection(pane, end, end);
    State(pane).viewAtEnd = true;
}

void TestFrontEnd::InsertAtSelection(Control pane, std::string_view text) {
    State(pane).lastEditUndoable = true;
    ReplaceSelection(pane, text);
}

void TestFrontEnd::ReplaceSelection(Control pane, std::string_view text) {
    ControlState& s = State(pane);
    // The whole text before the change is the undo step, so Undo needs no record of what was
    // replaced.
    s.undoTexts.push_back(s.text);
    Changed(s);
    const std::string inserted = ToPaneModel(text);
    // Selection positions become byte offsets while the text is still the old one. With 1 to 2
    // selected in "héy", bytes 1 and 2 are replaced, both belonging to the é.
    const std::size_t from = ByteAt(s.text, s.selStart);
    s.text.replace(from, ByteAt(s.text, s.selEnd) - from, inserted);
    // Counted on the converted text, where CR LF is one unit: inserting it at position 1 leaves
    // the caret at 2, not 3.
    s.selStart = s.selEnd = s.selStart + Units(inserted);
}

std::string TestFrontEnd::Selected(Control pane) {
    const ControlState& s = State(pane);
    const std::size_t from = ByteAt(s.text, s.selStart);
    return FromPaneModel(std::string_view(s.text).substr(from, ByteAt(s.text, s.selEnd) - from));
}

void TestFrontEnd::Edit(Control pane, PaneEdit edit) {
    ControlState& s = State(pane);
    switch (edit) {
        case PaneEdit::Undo:
            if (!s.undoTexts.empty()) {
                s.text = std::move(s.undoTexts.back());
                s.undoTexts.pop_back();
                // The step holds only the text, so the caret goes to its end rather than to where
                // it was before the edit. With no step left, Undo changes nothing.
                s.selStart = s.selEnd = Units(s.text);
            }
            break;
        case PaneEdit::Copy:
            clipboard = Selected(pane);
            break;
        case PaneEdit::Cut:
            // The selection must reach the clipboard before the next call removes it.
            clipboard = Selected(pane);
            ReplaceSelection(pane, "");
            break;
        case PaneEdit::Paste:
            ReplaceSelection(pane, clipboard);
            break;
        case PaneEdit::Clear:
            ReplaceSelection(pane, "");
            break;
    }
}

// Adds the text at the end whatever is selected, then trims the front to the bound. Returns how
// many UTF-16 units were dropped there, which is how far the positions of the kept text have
// moved.
std::size_t TestFrontEnd::AppendText(Control pane, std::string_view text,
                                     std::span<const ColouredSpan> spans, std::size_t bound) {
    ControlState& s = State(pane);
    s.appended.emplace_back(text);
    const long end = Units(s.text);
    // Only a caret at the very end follows the new text. A selection elsewhere, or one that merely
    // reaches the end, is put back after the insertion.
    const bool caretAtEnd = s.selStart == end && s.selEnd == end;
    const long start = s.selStart;
    const long stop = s.selEnd;
    SetSelection(pane, end, end);
    InsertAtSelection(pane, text);
    for (const ColouredSpan& span : spans) {
        // Span positions count from the start of the appended text, so with 10 units already there
        // a span from 0 to 4 covers 10 to 14. This has to come before the trimming, which would
        // shift those positions.
        const std::size_t from = ByteAt(s.text, end + span.first);
        s.colouredTexts.emplace_back(FromPaneModel(std::string_view(s.text).substr(
                                         from, ByteAt(s.text, end + span.end) - from)),
                                     span.colour);
    }
    if (!caretAtEnd) {
        // Put back before the trimming, so that DropOldestLines moves it along with the text it
        // covers.
        SetSelection(pane, start, stop);
    }
    const long before = Units(s.text);
    DropOldestLines(pane, bound);
    return static_cast<std::size_t>(before - Units(s.text));
}

void TestFrontEnd::DropOldestLines(Control pane, std::size_t bound) {
    ControlState& s = State(pane);
    const long length = Units(s.text);
    if (length <= static_cast<long>(bound)) {
        return;
    }
    // The kept text starts after the line break that ends the line the cut
    // falls in (one just before the cut makes the cut a line start).
    const std::size_t cut = ByteAt(s.text, length - static_cast<long>(bound));
    // The search starts one byte early to catch a break just before the cut. For "ab\rcd\ref", a
    // bound of 5 cuts at byte 3, finds the break at 2 and keeps "cd\ref"; a bound of 4 cuts at
    // byte 4, finds the break at 5 and keeps only "ef". If no break follows, the whole text goes.
    const std::size_t lineBreak = s.text.find('\r', cut - 1);
    const std::size_t start = lineBreak == std::string::npos ? s.text.size() : lineBreak + 1;
    // A view away from the end stays on its lines.
    const auto linesDropped = std::count(s.text.begin(), s.text.begin() + start, '\r');
    s.firstLine = std::max(0L, s.firstLine - static_cast<long>(linesDropped));
    // The byte offset is turned into units before the erase, because the selection below is
    // counted in units.
    const long dropped = Units(std::string_view(s.text).substr(0, start));
    s.text.erase(0, start);
    s.lastEditUndoable = false;
    // The stored steps are whole earlier texts, so undoing one would bring the dropped lines back.
    s.undoTexts.clear();
    // With 6 units dropped, position 7 becomes 1 and position 2, which lay in the dropped part,
    // becomes 0.
    const auto kept = [dropped](long at) { return std::max(0L, at - dropped); };
    s.selStart = kept(s.selStart);
    s.selEnd = kept(s.selEnd);
}

// Colours by way of the selection and leaves the whole text selected. A caller that needs the
// earlier selection must set it again.
void TestFrontEnd::ColourAll(Control pane, Colour colour) {
    SetSelection(pane, 0, -1);
    State(pane).selectionColour = colour;
    Changed(State(pane));
}

void TestFrontEnd::DrawOnce(Control pane) {
    State(pane).drawingHeld = false;
    ++State(pane).drawnOnce;
}

void TestFrontEnd::SetBackground(Control c, Colour colour) {
    State(c).background = colour;
    Changed(State(c));
}

void TestFrontEnd::SetFont(Control c, const FontSpec& font) {
    // The running count serves as the font's handle, so fonts made separately have different
    // numbers and a shared one shows as the same number.
    const auto choice = fontObjects_.Use(
        c, font, [this](const FontSpec&) { return static_cast<std::uintptr_t>(++fontsMade); });
    State(c).font = font;
    State(c).fontObject = choice.use;
    Changed(State(c));
}

// --- Menu and tray -------------------------------------------------------------

void TestFrontEnd::DeleteTrayIcon() { trayIconsShown = std::max(0, trayIconsShown - 1); }

// --- Dialogs -----------------------------------------------------------------------

MessageBoxAnswer TestFrontEnd::ShowMessageBox(std::optional<Control> owner, std::string_view text,
                                              std::string_view caption, MessageBoxKind kind) {
    messageBoxes.push_back({owner, std::string(text), std::string(caption), kind});
    // Queued answers are used up in order, one for each box.
    if (!messageBoxAnswers.empty()) {
        const MessageBoxAnswer answer = messageBoxAnswers.front();
        messageBoxAnswers.pop_front();
        return answer;
    }
    // Without a queued answer, a box of kind Ok is confirmed and a box of another kind is answered
    // No.
    return kind == MessageBoxKind::Ok ? MessageBoxAnswer::Ok : MessageBoxAnswer::No;
}

std::optional<Colour> TestFrontEnd::ChooseColour(Colour initial, const Colour (&custom)[16]) {
    ++colourDialogs;
    lastColourDialogStart = initial;
    std::copy(std::begin(custom), std::end(custom), lastCustomColours.begin());
    // An empty answer means the dialog was cancelled. The answer is not used up, so later calls
    // get the same one.
    return colourDialogAnswer;
}

bool TestFrontEnd::PickFont(FontSpec& font, Colour& colour) {
    // What the dialog was opened with is noted first, since the answer overwrites both arguments.
    // On a cancel they keep their values.
    lastFontDialogFace = font.Face();
    lastFontDialogStartColour = colour;
    if (!fontDialogAnswer) {
        return false;
    }
    font = *fontDialogAnswer;
    colour = fontDialogColour;
    return true;
}

// --- Files ---------------------------------------------------------------------------

std::string TestFrontEnd::Key(const std::string& path) {
    std::string key = path;
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return key;
}

std::optional<std::string> TestFrontEnd::File(const std::string& path) const {
    const auto found = files.find(Key(path));
    if (found == files.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::optional<std::string> TestFrontEnd::ReadFilePart(const std::string& path, std::uint64_t offset,
                                                      std::size_t length) {
    const auto found = files.find(Key(path));
    if (found == files.end()) {
        return std::nullopt;
    }
    const std::string& content = found->second;
    // substr throws when the offset lies past the end, so the offset is held to the size: reading
    // there gives an empty string, while a missing file gives nothing. The limit is applied in 64
    // bits, before the value is narrowed.
    return content.substr(static_cast<std::size_t>(std::min<std::uint64_t>(offset, content.size())),
                          length);
}

// Takes a name already passed through Key. Only growth needs room: with 10 bytes free, a file of
// 100 may become 110 but not 111. Without a diskSpace there is no limit.
bool TestFrontEnd::CanWrite(const std::string& key, std::size_t newSize,
                            std::size_t oldSize) const {
    if (folders.count(key) != 0 || readOnlyFiles.count(key) != 0) {
        return false;
    }
    return !diskSpace || newSize <= oldSize || newSize - oldSize <= *diskSpace;
}

bool TestFrontEnd::AppendFile(const std::string& path, std::string_view bytes) {
    const std::string key = Key(path);
    // The count is asked first because files[key] would create an empty file, which would then
    // remain even if the write is refused.
    const std::size_t old = files.count(key) != 0 ? files[key].size() : 0;
    if (!CanWrite(key, old + bytes.size(), old)) {
        return false;
    }
    files[key].append(bytes);
    if (diskSpace) {
        *diskSpace -= bytes.size();
    }
    return true;
}

bool TestFrontEnd::RewriteFile(const std::string& path, std::string_view bytes) {
    const std::string key = Key(path);
    const std::size_t old = files.count(key) != 0 ? files[key].size() : 0;
    // The new copy is written beside the old one first: it needs room for both.
    if (!CanWrite(key, old + bytes.size(), old)) {
        return false;
    }
    // Once the new copy is in place, the room of the old one is free again: with 10 bytes free,
    // replacing 8 bytes by 6 leaves 12.
    if (diskSpace) {
        *diskSpace = *diskSpace + old - bytes.size();
    }
    files[key] = std::string(bytes);
    return true;
}

std::optional<std::uint64_t> TestFrontEnd::FileSize(const std::string& path) {
    const std::optional<std::string> content = File(path);
    return content ? std::optional<std::uint64_t>(content->size()) : std::nullopt;
}

bool TestFrontEnd::TruncateFile(const std::string& path, std::uint64_t length) {
    const std::string key = Key(path);
    // A new size of 0 passes the space test, so only a missing file, a folder or a read-only file
    // makes this fail.
    if (files.count(key) == 0 || !CanWrite(key, 0, files[key].size())) {
        return false;
    }
    // The freed room depends on the old size, so it is worked out before the resize.
    if (diskSpace && length < files[key].size()) {
        *diskSpace += files[key].size() - length;
    }
    files[key].resize(length);
    return true;
}

// Removing a file that does not exist counts as success; a folder or a read-only file is refused.
bool TestFrontEnd::RemoveFile(const std::string& path) {
    const std::string key = Key(path);
    if (folders.count(key) != 0 || readOnlyFiles.count(key) != 0) {
        return false;
    }
    if (diskSpace && files.count(key) != 0) {
        *diskSpace += files[key].size();
    }
    files.erase(key);
    return true;
}

bool TestFrontEnd::StartProgram(const std::string& line, const std::string& folder) {
    // The attempt is recorded even when the start is set to fail.
    startedPrograms.emplace_back(line, folder);
    return !programStartsFail;
}

// --- Selections --------------------------------------------------------------------

std::string TestFrontEnd::SelectedText(Control pane) { return Selected(pane); }

void TestFrontEnd::CollapseSelection(Control pane) {
    ControlState& s = State(pane);
    // The caret ends up where the selection ended, not where it began.
    s.selStart = s.selEnd;
}

CaretLines TestFrontEnd::CaretLinesOf(Control pane) {
    const std::string_view text = State(pane).text;
    const std::size_t start = ByteAt(text, State(pane).selStart);
    const std::size_t end = ByteAt(text, State(pane).selEnd);
    // The first answer is whether no line break comes before the selection, the second whether
    // none comes after it. With the caret at 2 in "a\rb" they are false and true; in a text of one
    // line both are true.
    return {text.substr(0, start).find('\r') == std::string_view::npos,
            text.substr(end).find('\r') == std::string_view::npos};
}

std::string TestFrontEnd::LineAtSelection(Control pane) {
    const std::string& text = State(pane).text;
    const std::size_t start = ByteAt(text, State(pane).selStart);
    std::size_t first = 0;
    // The search begins before the caret, so a caret just ahead of a break belongs to the line
    // which that break ends: in "ab\rcd" position 2 gives "ab" and position 3 gives "cd". At the
    // start of the text there is nothing to search, and start - 1 would wrap round.
    if (const auto lineBreak = start == 0 ? std::string::npos : text.rfind('\r', start - 1);
        lineBreak != std::string::npos) {
        first = lineBreak + 1;
    }
    // On the last line find gives npos, and the length left after the subtraction still reaches
    // past the end, so substr stops at the end of the text.
    return text.substr(first, text.find('\r', first) - first);
}

// --- Sockets, name look-ups and printers -------------------------------------------------

int TestFrontEnd::Receive(SocketHandle s, char* buffer, int size) {
    const int length = LoopbackNoticeSockets::Receive(s, buffer, size);
    // A result of zero or less brings no bytes, and a negative one would become a huge length in
    // the cast. The bytes of all sockets go into one string, in the order they are read.
    if (length > 0) {
        received.append(buffer, static_cast<std::size_t>(length));
    }
    return length;
}

std::string TestFrontEnd::HostNameOf(const std::string& address) {
    // Names that are not known are recorded too; they give an empty string.
    hostLookUps.push_back(address);
    const auto found = hostNames.find(address);
    return found == hostNames.end() ? "" : found->second;
}

namespace {

// Writes the print job down as text in the printer's list of calls, so a test can compare the
// whole sequence. It holds only a reference, so the TestPrinter must outlive it.
class RecordingPrintTarget final : public PrintTarget {
public:
    explicit RecordingPrintTarget(TestPrinter& printer) : printer_(printer) {}
    // Puts the moment the target is given up into the same list, so its order against EndJob can
    // be seen.
    ~RecordingPrintTarget() override { Record("Released"); }
    RecordingPrintTarget(const RecordingPrintTarget&) = delete;
    RecordingPrintTarget& operator=(const RecordingPrintTarget&) = delete;

    PrinterPage Page() override { return printer_.page; }
    int Copies() override { return printer_.copies; }
    int SelectFont(const FontSpec& font) override {
        Record("Font " + font.Face() + " " + std::to_string(font.height) + " " +
               std::to_string(font.weight) + " " + std::to_string(font.italic));
        // The width is the same whatever font is selected, so line lengths do not depend on real
        // fonts.
        return printer_.characterWidth;
    }
    void StartJob(std::string_view name) override { Record("StartJob " + std::string(name)); }
    void StartPage() override { Record("StartPage"); }
    void DrawLine(int left, int top, std::string_view text) override {
        Record("Line " + std::to_string(left) + " " + std::to_string(top) + " " +
               std::string(text));
    }
    void EndPage() override { Record("EndPage"); }
    void EndJob() override { Record("EndJob"); }

private:
    void Record(std::string call) { printer_.calls.push_back(std::move(call)); }
    TestPrinter& printer_;
};

}  // namespace

std::unique_ptr<PrintTarget> TestFrontEnd::ChoosePrinter() {
    ++printDialogs;
    // No printer set means the dialog was cancelled; it is counted all the same.
    if (!printer) {
        return nullptr;
    }
    return std::make_unique<RecordingPrintTarget>(*printer);
}

std::unique_ptr<Transport> TestFrontEnd::NewTransport(TransportEvents& events) {
    if (streamsScripted) {
        return scripted.NewTransport(events);
    }
    // Without scripted streams a NoticeTransport is made, and this object is passed for both of
    // the services it needs.
    return std::make_unique<NoticeTransport>(*this, *this, events);
}

}  // namespace quippet::testing
