// The chat room driven by a script of connects, reads and departures on a few
// connections, through its public interface, with an output that records and checks
// what the room says: texts only to open connections, none longer than a client takes
// in one receive, and a connection count that follows the script.
#include <set>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "protocol/wire.h"
#include "server/chat_room.h"

using namespace quippet::server;
using namespace quippet::protocol;
using quippet::fuzz::Expect;

namespace {

// Reads the script: each step is one byte of operation and connection, then for a
// read two bytes of length and the message itself.
class Script {
public:
    Script(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool Done() const { return at_ >= size_; }
    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::string_view Bytes(std::size_t wanted) {
        const std::size_t count = std::min(wanted, size_ - at_);
        const std::string_view bytes = quippet::fuzz::AsText(data_ + at_, count);
        at_ += count;
        return bytes;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

class CheckingOutput : public RoomOutput {
public:
    void Send(ConnectionId to, const SharedText& text, Layout /*layout*/) override {
        Expect(open.contains(to), "the room writes only to open connections");
        Expect(text != nullptr && text->size() <= kMaxTextBytes,
               "no text is longer than a client takes in one receive");
    }
    void Close(ConnectionId connection) override {
        Expect(open.contains(connection), "the room closes only open connections");
        closing.push_back(connection);
    }

    std::set<ConnectionId> open;
    std::vector<ConnectionId> closing;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr int kConnections = 6;
    CheckingOutput output;
    ChatRoom room(
        output, [](std::string_view) {}, 4, [] { return std::string("12:00:00"); });
    Script script(data, size);
    while (!script.Done()) {
        const std::uint8_t step = script.Byte();
        const ConnectionId connection = step % kConnections;
        switch (step / kConnections % 3) {
            case 0:
                if (output.open.insert(connection).second) {
                    room.Connect(connection, "127.0.0." + std::to_string(connection));
                }
                break;
            case 1: {
                const std::size_t length = script.Byte() | (std::size_t{script.Byte()} << 8);
                room.Receive(connection, script.Bytes(length));
                break;
            }
            default:
                output.closing.push_back(connection);
                break;
        }
        // The network ends what the room closed, or what the script dropped, once the
        // room has returned.
        while (!output.closing.empty()) {
            const ConnectionId gone = output.closing.back();
            output.closing.pop_back();
            output.open.erase(gone);
            room.Disconnect(gone);
        }
        Expect(room.ConnectionCount() == output.open.size(),
               "the room counts the open connections");
    }
    return 0;
}
