// The clipboard the programs of a Wine session share, as a user's copy fills it.
#pragma once

#include <string_view>

namespace quippet::driver {

// Puts the UTF-8 text on the clipboard as Unicode text, the only format there.
bool PutOnClipboard(std::string_view text);

}  // namespace quippet::driver
