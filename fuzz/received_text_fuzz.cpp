// Received bytes as the client shows them: whatever arrives, in whatever blocks, each
// shown block is UTF-8, and the bytes held between two blocks are a cut character's
// start, given back when the link ends.
#include <string>

#include "fuzz_check.h"
#include "testing/test_code_pages.h"
#include "text/receive_rule.h"
#include "text/utf8.h"

using namespace quippet;
using quippet::fuzz::Expect;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const testing::WindowsCodePage kCodePages[] = {testing::WindowsCodePage(1252),
                                                          testing::WindowsCodePage(1251),
                                                          testing::WindowsCodePage(1253)};
    if (size == 0) {
        return 0;
    }
    // The first byte picks the code page and where the input is cut into blocks.
    const testing::WindowsCodePage& codePage = kCodePages[data[0] % 3];
    const std::size_t blockBytes = 1 + data[0] / 3;
    std::string_view input = fuzz::AsText(data + 1, size - 1);
    ReceivedText received(codePage);
    while (!input.empty()) {
        const std::string_view block = input.substr(0, blockBytes);
        input.remove_prefix(block.size());
        Expect(IsUtf8(received.Shown(block)), "a block is shown as UTF-8");
    }
    const std::string end = received.AtLinkEnd();
    Expect(IsUtf8(end), "what is held is shown as UTF-8 when the link ends");
    Expect(received.AtLinkEnd().empty(), "nothing is held once the link ended");
    Expect(IsUtf8(ShownBlock(codePage, fuzz::AsText(data, size))), "a whole block is UTF-8");
    return 0;
}
