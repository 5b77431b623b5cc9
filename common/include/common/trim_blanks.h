// Blanks and tabs around a typed text, which the user does not mean.
#pragma once

#include <string>
#include <string_view>

namespace quippet {

// The text without blanks and tabs at either end.
std::string TrimBlanks(std::string_view text);

}  // namespace quippet
