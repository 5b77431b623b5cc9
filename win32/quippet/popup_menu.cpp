// PopupMenu: the drop-down of MainWindow's one captionless menu-bar entry.
#include "win32/quippet/win32_menus.h"

#include <array>
#include <string>

#include "win32/common/utf16_text.h"

namespace quippet::win32 {

namespace {

struct ItemLabel {
    const char* label;
    const char* accelerator;  // shown after a tab; a label only
    bool separatorAfter;
};

constexpr std::array<ItemLabel, static_cast<int>(MenuItem::Count)> kItems{{
    {"Undo", "Ctrl+Z", true},
    {"Cut", "Ctrl+X", false},
    {"Copy", "Ctrl+C", false},
    {"Paste", "Ctrl+V", false},
    {"Delete", "Del", true},
    {"Select all", "Ctrl+A", true},
    {"Save Defaults", nullptr, true},
    {"Search the selected Text using Google", nullptr, false},
    {"Save the selected Text to a Scratch File", nullptr, true},
    {"Clear the upper Chat Window", nullptr, false},
    {"Toggle AutoRecord", nullptr, false},
    {"Display Chat Log", nullptr, false},
    {"Toggle Sound", nullptr, false},
    {"Print Chat Dialog", nullptr, true},
    {"About Quippet", nullptr, false},
}};

std::wstring MenuText(std::string_view label, const char* accelerator) {
    std::string text(label);
    if (accelerator != nullptr) {
        text += '\t';
        text += accelerator;
    }
    return Utf16(text);
}

}  // namespace

// MainWindow is made with the bar PopupMenu hangs from: a bar attached later
// would lay out the frame of the window, not yet shown, once more.
HMENU Win32Menus::CreateMenuBar() {
    popupMenu_ = ::CreatePopupMenu();
    HMENU bar = CreateMenu();
    AppendMenuW(bar, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popupMenu_), L"");
    return bar;
}

// The items show only when the menu opens: they are filled in once the window
// is up (FillPopupMenu), before any event, with the labels given by then.
void Win32Menus::CreatePopupMenu() {
    for (int i = 0; i < static_cast<int>(kItems.size()); ++i) {
        menuLabels_[i] = kItems[i].label;
    }
}

void Win32Menus::FillPopupMenu() {
    for (int i = 0; i < static_cast<int>(kItems.size()); ++i) {
        AppendMenuW(popupMenu_, MF_STRING, kMenuIdBase + i,
                    MenuText(menuLabels_[i], kItems[i].accelerator).c_str());
        if (kItems[i].separatorAfter) {
            AppendMenuW(popupMenu_, MF_SEPARATOR, 0, nullptr);
        }
    }
}

// The menu belongs to MainWindow, which receives the chosen item's command.
void Win32Menus::OpenPopupMenu(Point at) {
    TrackPopupMenu(popupMenu_, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0,
                   windows_.Handle(Control::MainWindow), nullptr);
}

// The label alone goes in; an accelerator text stays. Before the items are
// filled in, the label is only kept for them.
void Win32Menus::SetMenuItemText(MenuItem item, std::string_view label) {
    const UINT id = kMenuIdBase + static_cast<UINT>(item);
    menuLabels_[static_cast<int>(item)] = label;
    const std::wstring text = MenuText(label, kItems[static_cast<int>(item)].accelerator);
    ModifyMenuW(popupMenu_, id, MF_BYCOMMAND | MF_STRING, id, text.c_str());
}

}  // namespace quippet::win32
