// Control ids of UpgradeWindow's children, shared with the end-to-end tests,
// which find the controls with GetDlgItem.
#pragma once

namespace quippet::upgrade_window {

inline constexpr wchar_t kWindowClass[] = L"QuippetUpgradeWindow";
inline constexpr char kTitle[] = "Quippet Upgrade Utility V1.2";
inline constexpr int kCheckButtonId = 101;
inline constexpr int kCloseButtonId = 102;
inline constexpr int kMessagePaneId = 103;
inline constexpr int kStatusBarId = 104;

}  // namespace quippet::upgrade_window
