// Finding a text in the conversation's text, apart from any pane: forward or
// back from a place, with case ignored or matched.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "window/text_span.h"

namespace quippet {

// Where `what` stands in `text` (both UTF-8): the first match that starts at
// or after byte `from` going down, the last that ends at or before it going
// up; case is ignored, character by character, unless `matchCase`. Nothing
// for an empty `what`.
std::optional<TextSpan> FindInText(std::string_view text, std::string_view what, std::size_t from,
                                   bool down, bool matchCase);

}  // namespace quippet
