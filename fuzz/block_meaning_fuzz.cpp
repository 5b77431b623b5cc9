// One received block as the client reads it: whatever the server or another user put in
// it, its meaning is made of the block's own bytes and of nothing the block lacks.
#include "connection/block_meaning.h"
#include "fuzz_check.h"
#include "protocol/phrases.h"

using namespace quippet;
using quippet::fuzz::Expect;

namespace {

bool Contains(std::string_view text, std::string_view phrase) {
    return text.find(phrase) != std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view block = fuzz::AsText(data, size);
    const BlockMeaning meaning = MeaningOf(block);
    Expect(meaning.userListRequests >= 0 && meaning.userListRequests <= 2,
           "a block asks for the users list at most twice");
    if (meaning.usersText) {
        Expect(block.ends_with(*meaning.usersText), "the users list is the block's own tail");
        Expect(Contains(block, protocol::kUsersPhrase), "a users list carries its header");
        Expect(!block.starts_with("<"), "no chat line is a users list");
    }
    if (meaning.away) {
        Expect(meaning.away->text.size() <= block.size(),
               "an away entry is no longer than its block");
        Expect(Contains(meaning.away->text, protocol::kAwayEntryStart) &&
                   Contains(meaning.away->text, protocol::kAwayEntryEnd),
               "an away entry holds its markers");
        Expect(meaning.away->status.size() <= meaning.away->text.size(),
               "the status text is part of the entry");
    }
    Expect(MeaningOf(block) == meaning, "a block means the same each time");
    return 0;
}
