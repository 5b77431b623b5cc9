// Whatever bytes a download holds: the version reader reads nothing outside
// them (the sanitizers watch), and a version it finds reads back as text.
#include "fuzz_check.h"
#include "upgrade/program_version.h"

using namespace quippet;
using quippet::fuzz::Expect;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<ProgramVersion> version = ProgramVersionOf(fuzz::AsText(data, size));
    if (version) {
        Expect(size >= 2 && data[0] == 'M' && data[1] == 'Z', "a version comes from an image");
        Expect(!version->Text().empty(), "a version reads as text");
    }
    return 0;
}
