// FontSpec and the LOGFONTA it describes, field by field.
#pragma once

#include "win32/quippet/platform.h"

#include "platform/font_spec.h"

namespace quippet::win32 {

LOGFONTA ToLogFont(const FontSpec& font);
// Takes every field of the description.
void FromLogFont(const LOGFONTA& logFont, FontSpec& font);

}  // namespace quippet::win32
