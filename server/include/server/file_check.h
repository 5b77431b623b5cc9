// The check mode's look at the operator's files: every fault of each file the
// settings name, as the running server would find it.
#pragma once

#include <string>
#include <vector>

#include "server/options.h"

namespace quippet::server {

// Each fault names its file and, where there is one, the line. A history file
// not there yet is no fault; one whose folder cannot be written is.
std::vector<std::string> CheckOperatorFiles(const ServerOptions& options);

}  // namespace quippet::server
