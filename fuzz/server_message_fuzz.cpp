// One read as the chat server takes it: whatever it holds, it is one kind of message,
// and what the message carries points into the read.
#include <variant>

#include "fuzz_check.h"
#include "protocol/wire.h"
#include "server/message.h"

using namespace quippet::server;
using namespace quippet::protocol;
using quippet::fuzz::Expect;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = quippet::fuzz::AsText(data, size);
    const Message message = ParseMessage(bytes);
    if (const auto* line = std::get_if<ChatLine>(&message)) {
        Expect(quippet::fuzz::Inside(line->id, bytes) && quippet::fuzz::Inside(line->text, bytes),
               "a chat line's ID and text point into the read");
        // The length is checked only for IDs that IsValidUserId accepts; a chat line with another
        // ID goes on.
        if (IsValidUserId(line->id)) {
            Expect(!line->id.empty() && line->id.size() <= kMaxIdLength,
                   "a valid ID has 1 to 15 characters");
        }
        // The result is dropped: the call is here so that a crash inside CommandOf shows up on
        // arbitrary text.
        CommandOf(line->text);
    } else if (const auto* away = std::get_if<AwayLine>(&message)) {
        Expect(quippet::fuzz::Inside(away->id, bytes), "an away line's ID points into the read");
    } else if (std::holds_alternative<KeepAlive>(message)) {
        // Compares the whole read, so a keep-alive with even one extra byte must not come out as
        // KeepAlive.
        Expect(bytes == kKeepAlive, "only the keep-alive is the keep-alive");
    }
    // Checked whatever kind came out above, so an oversized read taken as a chat line stops the
    // run. A read of exactly kMaxTextBytes is not held to this.
    if (bytes.size() > kMaxTextBytes) {
        Expect(std::get_if<Malformed>(&message) != nullptr &&
                   std::get<Malformed>(message) == Malformed::TooLong,
               "a read longer than a text is too long");
    }
    return 0;
}
