// FontSpec and the LOGFONTW it describes, field by field (the face name
// UTF-8 in the one, UTF-16 in the other).
#pragma once

#include "win32/quippet/platform.h"

#include "platform/font_spec.h"

namespace quippet::win32 {

LOGFONTW ToLogFont(const FontSpec& font);
// Takes every field of the description.
void FromLogFont(const LOGFONTW& logFont, FontSpec& font);

}  // namespace quippet::win32
