// The system's Find dialog over MainWindow: modeless, so the message loop
// hands it its keys, and it tells its owner of each Find Next and of its
// closing by a registered message, which a subclass of MainWindow takes.
#include "win32/quippet/win32_dialogs.h"

#include <algorithm>

#include "win32/common/utf16_text.h"

namespace quippet::win32 {

namespace {

constexpr UINT_PTR kFindOwnerId = 1;

const UINT kFindMessage = RegisterWindowMessageW(FINDMSGSTRINGW);

}  // namespace

void Win32Dialogs::ShowFindDialog(const FindRequest& start) {
    if (findDialog_ != nullptr) {
        SetActiveWindow(findDialog_);
        return;
    }
    HWND owner = windows_.Handle(Control::MainWindow);
    const std::wstring text = Utf16(start.text);
    findWhat_.fill(L'\0');
    std::copy_n(text.begin(), std::min(text.size(), findWhat_.size() - 1), findWhat_.begin());
    findReplace_ = {};
    findReplace_.lStructSize = sizeof findReplace_;
    findReplace_.hwndOwner = owner;
    findReplace_.Flags =
        FR_HIDEWHOLEWORD | (start.down ? FR_DOWN : 0) | (start.matchCase ? FR_MATCHCASE : 0);
    findReplace_.lpstrFindWhat = findWhat_.data();
    findReplace_.wFindWhatLen = static_cast<WORD>(findWhat_.size() * sizeof(wchar_t));
    SetWindowSubclass(owner, FindOwnerProcedure, kFindOwnerId, reinterpret_cast<DWORD_PTR>(this));
    findDialog_ = FindTextW(&findReplace_);
}

bool Win32Dialogs::TakeDialogMessage(const MSG& msg) const {
    MSG taken = msg;
    return findDialog_ != nullptr && IsDialogMessageW(findDialog_, &taken) != FALSE;
}

LRESULT CALLBACK Win32Dialogs::FindOwnerProcedure(HWND window, UINT message, WPARAM wParam,
                                                  LPARAM lParam, UINT_PTR /*id*/, DWORD_PTR data) {
    if (message != kFindMessage) {
        return DefSubclassProc(window, message, wParam, lParam);
    }
    auto& self = *reinterpret_cast<Win32Dialogs*>(data);
    const auto& asked = *reinterpret_cast<const FINDREPLACEW*>(lParam);
    EventSink* sink = self.windows_.Sink();
    if ((asked.Flags & FR_DIALOGTERM) != 0) {
        self.findDialog_ = nullptr;
        RemoveWindowSubclass(window, FindOwnerProcedure, kFindOwnerId);
        if (sink != nullptr) {
            sink->OnFindDialogClosed();
        }
    } else if ((asked.Flags & FR_FINDNEXT) != 0 && sink != nullptr) {
        sink->OnFindNext({Utf8(asked.lpstrFindWhat), (asked.Flags & FR_DOWN) != 0,
                          (asked.Flags & FR_MATCHCASE) != 0});
    }
    return 0;
}

}  // namespace quippet::win32
