// The maker's site and the IP tracer the client has built in, as the build
// names them (records/built_in_addresses.cpp.in): placeholders, until a
// release names the maker's own. quippet.cfg beside the programs still wins.
#pragma once

#include <string_view>

namespace quippet {

extern const std::string_view kBuiltInHelpServerAddress;
extern const std::string_view kBuiltInIpTracerAddress;

}  // namespace quippet
