// The items of the client's PopupMenu, top to bottom.
#pragma once

namespace quippet {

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

}  // namespace quippet
