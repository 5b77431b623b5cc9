// The pane contract on the Win32 front end's own rich-edit pane: ChatPane in a
// MainWindow made by the front end in this process.
#include "win32/quippet/platform.h"

#include "pane_contract.h"
#include "win32/common/utf16_text.h"
#include "win32/quippet/win32_front_end.h"

namespace quippet::win32 {
namespace {

using contract::PaneContractTest;

// Lets what the pane posted itself run, as the message loop would.
void DrainMessages() {
    MSG msg;
    // PeekMessageW returns at once when the queue is empty, so the loop ends there; GetMessageW
    // would wait for a next message and hang the test.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Events go nowhere: the contract is about the pane alone.
class NoEvents : public EventSink {
public:
    void OnClick(Control) override {}
    bool OnKeyDown(Control, Key, Modifiers) override { return false; }
    void OnKeyUp(Control, Key, Modifiers) override {}
    void OnClose(Control) override {}
    void OnSize(Control, int, int) override {}
    void OnMinimised() override {}
    void OnDpiChanged(Control, int, const Rect&) override {}
    void OnFindNext(const FindRequest&) override {}
    void OnFindDialogClosed() override {}
    void OnTrayMessage(MouseEvent) override {}
    void OnMainWindowFocus() override {}
    void OnMenuItem(MenuItem) override {}
    void OnSessionEnd() override {}
    void OnMouse(Control, MouseEvent) override {}
    void OnLinkClick(Control, long, long) override {}
    void OnPointerMove(Control) override {}
    void OnPointerReleased(Control) override {}
    bool OnMenuCharacter(char) override { return false; }
    void OnTextChanged(Control, const std::string&) override {}
};

class Win32PaneHost : public contract::PaneHost {
public:
    // The order matters: the sink is set before any form exists, ChatPane comes after the
    // MainWindow that holds it, and its font is set once it exists. The last drain lets the
    // messages caused by showing and focusing run before the first check.
    Win32PaneHost() {
        roles_.forms.SetEventSink(&events_);
        roles_.forms.Create(SpecOf(Control::MainWindow));
        roles_.forms.Create(SpecOf(Control::ChatPane));
        roles_.forms.Show(Control::MainWindow, ShowMode::Normal);
        // The chat font, whose lines are taller than the control's own.
        FontSpec chat;
        chat.SetFace("Arial");
        chat.height = -16;
        chat.weight = 700;
        roles_.controls.SetFont(Control::ChatPane, chat);
        // The inner call finds the top-level window by its title, the outer one its first direct
        // child of the rich-edit class. The title is the only key, so a second window with the
        // same title could be picked instead.
        window_ = FindWindowExW(FindWindowW(nullptr, win32::Utf16(kNormalTitle).c_str()), nullptr,
                                L"RichEdit20W", nullptr);
        SetForegroundWindow(GetParent(window_));
        SetFocus(window_);
        DrainMessages();
    }
    // Destroying the main window destroys the pane with it, and leaves no window of that title for
    // the next host's search to find. This body runs before the members go, so the front end still
    // exists while the windows close.
    ~Win32PaneHost() override { DestroyWindow(GetParent(window_)); }
    Win32PaneHost(const Win32PaneHost&) = delete;
    Win32PaneHost& operator=(const Win32PaneHost&) = delete;

    Panes& panes() override { return roles_.panes; }
    Controls& controls() override { return roles_.controls; }
    Control pane() override { return Control::ChatPane; }
    // Line by line, as the wheel and the scroll bar's arrows scroll.
    void UserScrollsTo(long line) override {
        SendMessageW(window_, WM_VSCROLL, SB_TOP, 0);
        for (long i = 0; i < line; ++i) {
            SendMessageW(window_, WM_VSCROLL, SB_LINEDOWN, 0);
        }
        DrainMessages();
    }
    long FirstVisibleLine() override {
        DrainMessages();
        return static_cast<long>(SendMessageW(window_, EM_GETFIRSTVISIBLELINE, 0, 0));
    }
    bool ShowsEnd() override {
        DrainMessages();
        SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
        GetScrollInfo(window_, SB_VERT, &info);
        // The last page is showing when the position plus the page reaches the range's end: with
        // nMax 200 and nPage 50, position 150 counts as the end and 149 does not.
        return info.nPos + static_cast<int>(info.nPage) >= info.nMax;
    }
    std::pair<long, long> Selection() override {
        CHARRANGE range{};
        SendMessageW(window_, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
        return {range.cpMin, range.cpMax};
    }

private:
    // Members are destroyed in reverse order, so the sink outlives the front end that was given
    // its address; roles_ is taken from frontEnd_ and must stay below it.
    NoEvents events_;
    Win32FrontEnd frontEnd_{GetModuleHandleW(nullptr)};
    FrontEnd roles_ = frontEnd_.Roles();
    HWND window_ = nullptr;
};

INSTANTIATE_TEST_SUITE_P(RichEdit, PaneContractTest,
                         ::testing::Values(contract::PaneKind{
                             "RichEdit", [] { return std::make_unique<Win32PaneHost>(); }}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quippet::win32
