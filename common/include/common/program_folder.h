#pragma once

#include <string>
#include <string_view>

namespace quippet {

// The folder of the running program with its trailing backslash, from the
// first token of its command line: a token that starts with a double quote
// runs to the next one; any other token runs to the next space. Empty when
// that token holds no backslash.
std::string ProgramFolder(std::string_view commandLine);

}  // namespace quippet
