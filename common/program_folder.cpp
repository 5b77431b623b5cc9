/*
 * Cuts the program's token out of the command line, then keeps it up to its last backslash.
 */
#include "common/program_folder.h"

namespace quippet {

std::string ProgramFolder(std::string_view commandLine) {
    const auto start = commandLine.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        return {};
    }
    std::string_view token = commandLine.substr(start);
    if (token.front() == '"') {
        token.remove_prefix(1);
        // Without a closing quote, find() gives npos and the whole rest is the token.
        token = token.substr(0, token.find('"'));
    } else {
        token = token.substr(0, token.find(' '));
    }
    const auto slash = token.rfind('\\');
    if (slash == std::string_view::npos) {
        return {};
    }
    return std::string(token.substr(0, slash + 1));
}

}  // namespace quippet
