// "QuippetC1.cfg" as a user could leave it: whatever the file holds, reading it keeps
// each text within its limit, and what is read, once written, reads back the same.
#include <string>

#include "fuzz_check.h"
#include "records/settings_file.h"

using namespace quippet;
using quippet::fuzz::Expect;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view file = fuzz::AsText(data, size);
    const SettingsRecord read = ParseSettings(file);
    Expect(read.serverAddress.size() <= kAddressTextLimit &&
               read.port.size() <= kAddressTextLimit && read.fqdn.size() <= kAddressTextLimit &&
               read.userId.size() <= kUserIdTextLimit && read.chatFace.size() <= kFaceNameTextLimit,
           "every text line is cut to its limit");

    const std::string written = FormatSettings(read);
    Expect(ParseSettings(written) == read, "what was read reads back the same once written");
    // A whole file takes nothing from the values a missing line would keep.
    SettingsRecord held;
    held.userId = "held";
    held.popUp = 7;
    Expect(ParseSettings(written, held) == read, "a whole file keeps no held value");

    // The whole input as one numeric line.
    const std::int32_t number = ReadSettingsNumber(file);
    Expect(ReadSettingsNumber(std::to_string(number)) == number,
           "a number reads back the same once written");
    return 0;
}
