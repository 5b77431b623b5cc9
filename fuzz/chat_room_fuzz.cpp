// The chat room driven by a script of connects, reads, departures and new ban rules on a
// few connections, with time passing between the steps, through its public interface,
// with an output that records and checks what the room says: texts only to open
// connections, none longer than a client takes in one receive, and a connection count
// that follows the script.
#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "fuzz_check.h"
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
    // Fewer places than connections, and fewer addresses, so that the room is full
    // and addresses are busy at times.
    RoomRules rules;
    rules.historyLines = 4;
    rules.maxClients = 4;
    rules.maxPerAddress = 2;
    CheckingOutput output;
    SenderBudget::Clock::time_point now{};
    ChatRoom room(output, [](std::string_view) {}, rules,
                  {[] { return std::time_t{0}; },
                   [](std::time_t) { return std::string("12:00:00"); }, [&now] { return now; }});
    Script script(data, size);
    while (!script.Done()) {
        const std::uint8_t step = script.Byte();
        const ConnectionId connection = step % kConnections;
        now += std::chrono::milliseconds(50);
        const auto length = [&] { return script.Byte() | (std::size_t{script.Byte()} << 8); };
        switch (step / kConnections % 4) {
            case 0:
                if (!output.open.contains(connection) &&
                    !room.Connect(connection, "127.0.0." + std::to_string(connection % 3))) {
                    output.open.insert(connection);
                }
                break;
            case 1:
                room.Receive(connection, script.Bytes(length()));
                break;
            case 2:
                output.closing.push_back(connection);
                break;
            default:
                if (auto bans = BanList::Parse(script.Bytes(length()));
                    std::holds_alternative<BanList>(bans)) {
                    room.SetBans(std::get<BanList>(std::move(bans)));
                }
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
