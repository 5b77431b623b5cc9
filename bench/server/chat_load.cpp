// Load for the chat server benchmark: N clients on loopback, a few of them
// senders, every client reading every line. Each line carries its sender,
// its number and its send time, so that every receiver measures the relay
// latency and checks that no line is lost or out of order.
//
// Each sender keeps at most `window` lines on their way: it sends the next
// one when the last client (never a sender) has received an earlier one.
//
// Modes: "quippet" logs every client in first; "broker" talks to a plain
// fan-out relay (ncat --broker) that sends a line to everyone but its sender.
//
// With --away-entries K, K clients each store an away line of the largest
// size before the measurement; with --flooders F, F more clients ask for the
// away list over and over, each asking again as soon as its answer arrives,
// while the chat is measured.
//
// With --idle, the clients only log in, one after another as each is
// welcomed, and read until all is quiet; the program then prints "idle" and
// holds the connections until its standard input closes, so that the relay's
// memory can be taken with idle clients.
//
// Prints one line of key=value results.
#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <asio.hpp>

namespace {

using Clock = std::chrono::steady_clock;
using asio::ip::tcp;

struct Settings {
    std::uint16_t port = 54537;
    int clients = 10;
    int senders = 2;
    int lines = 1000;
    int window = 1;
    int threads = 4;
    bool loginFirst = true;
    bool idle = false;
    int awayEntries = 0;
    int flooders = 0;
    double timeoutSeconds = 120;
};

std::int64_t NowNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

std::string IdOf(int client) {
    char id[16];
    std::snprintf(id, sizeof id, "C%04d", client);
    return id;
}

struct Shared;

struct Client {
    Client(asio::io_context& io, int index) : socket(io), index(index) {}

    void Read();
    void Take(std::string_view line);
    void SendLine(int number);
    void AskForAwayList();
    void TakeAwayLists(std::string_view received);

    tcp::socket socket;
    int index;
    Shared* shared = nullptr;
    std::vector<std::int64_t>* latencies = nullptr;  // of this client's thread
    std::array<char, 65536> buffer{};
    std::string pending;
    std::vector<int> nextNumber;  // per sender
    std::int64_t received = 0;
    std::int64_t expected = 0;
    bool probed = false;
    bool flooder = false;
};

struct Shared {
    Settings settings;
    std::vector<std::unique_ptr<Client>> clients;
    std::vector<std::unique_ptr<Client>> flooders;
    std::atomic<bool> flooding{false};
    std::atomic<std::int64_t> awayLists{0};
    std::atomic<int> probed{0};
    std::atomic<int> finished{0};
    std::atomic<std::int64_t> outOfOrder{0};
    std::atomic<std::int64_t> lastDelivery{0};
    std::atomic<std::int64_t> lastReceipt{0};
    std::atomic<bool> failed{false};
};

void Client::Read() {
    socket.async_read_some(
        asio::buffer(buffer), [this](const asio::error_code& error, std::size_t length) {
            if (error) {
                if (error != asio::error::operation_aborted) {
                    std::fprintf(stderr, "client %d: read failed: %s\n", index,
                                 error.message().c_str());
                    shared->failed = true;
                }
                return;
            }
            shared->lastReceipt = NowNanoseconds();
            if (flooder) {
                TakeAwayLists(std::string_view(buffer.data(), length));
                Read();
                return;
            }
            pending.append(buffer.data(), length);
            if (shared->settings.idle) {
                pending.clear();
                Read();
                return;
            }
            std::size_t start = 0;
            for (std::size_t end; (end = pending.find('\n', start)) != std::string::npos;
                 start = end + 1) {
                Take(std::string_view(pending).substr(start, end - start));
            }
            pending.erase(0, start);
            Read();
        });
}

// A bench line: "<ID> #B sender number sentAt\r"; probes: "<ID> #P ...".
void Client::Take(std::string_view line) {
    if (line.find("#P ") != std::string_view::npos) {
        if (!probed) {
            probed = true;
            ++shared->probed;
        }
        return;
    }
    const auto mark = line.find("#B ");
    if (mark == std::string_view::npos) {
        return;  // logins and other texts of the server
    }
    const char* p = line.data() + mark + 3;
    const char* end = line.data() + line.size();
    int sender = 0;
    int number = 0;
    std::int64_t sentAt = 0;
    p = std::from_chars(p, end, sender).ptr + 1;
    p = std::from_chars(p, end, number).ptr + 1;
    std::from_chars(p, end, sentAt);
    latencies->push_back(NowNanoseconds() - sentAt);
    if (number != nextNumber[sender]) {
        ++shared->outOfOrder;
    }
    nextNumber[sender] = number + 1;

    const auto& settings = shared->settings;
    if (index == settings.clients - 1 && number + settings.window < settings.lines) {
        Client& from = *shared->clients[sender];
        asio::post(from.socket.get_executor(),
                   [&from, next = number + settings.window] { from.SendLine(next); });
    }
    if (++received == expected) {
        std::int64_t now = NowNanoseconds();
        std::int64_t last = shared->lastDelivery.load();
        while (now > last && !shared->lastDelivery.compare_exchange_weak(last, now)) {
        }
        ++shared->finished;
    }
}

void Client::AskForAwayList() {
    asio::error_code error;
    asio::write(socket, asio::buffer("<" + IdOf(index) + "> /away"), error);
    if (error) {
        std::fprintf(stderr, "flooder %d: write failed: %s\n", index, error.message().c_str());
        shared->failed = true;
    }
}

// Counts the away lists in what arrived (a header may straddle two reads) and
// asks again for each.
void Client::TakeAwayLists(std::string_view received) {
    constexpr std::string_view kHeader = "Flash Msgs:";
    pending.append(received);
    std::size_t at = 0;
    for (std::size_t found; (found = pending.find(kHeader, at)) != std::string::npos;
         at = found + kHeader.size()) {
        ++shared->awayLists;
        if (shared->flooding) {
            AskForAwayList();
        }
    }
    const std::size_t keep =
        std::max(at, pending.size() - std::min(pending.size(), kHeader.size()));
    pending.erase(0, keep);
}

void Client::SendLine(int number) {
    const std::string line = "<" + IdOf(index) + "> #B " + std::to_string(index) + " " +
                             std::to_string(number) + " " + std::to_string(NowNanoseconds()) +
                             "\r\n";
    asio::error_code error;
    asio::write(socket, asio::buffer(line), error);
    if (error) {
        std::fprintf(stderr, "sender %d: write failed: %s\n", index, error.message().c_str());
        shared->failed = true;
    }
}

[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "chat_load: %s\n", message.c_str());
    std::exit(1);
}

// Reads synchronously until `text` has arrived (logins, before the threads run).
void ReadUntil(Client& client, std::string_view text) {
    while (client.pending.find(text) == std::string::npos) {
        const auto length = client.socket.read_some(asio::buffer(client.buffer));
        client.pending.append(client.buffer.data(), length);
    }
    client.pending.clear();
}

Settings ParseSettings(int argc, char** argv) {
    Settings settings;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view name = argv[i];
        const char* value = argv[i + 1];
        if (name == "--port") {
            settings.port = static_cast<std::uint16_t>(std::atoi(value));
        } else if (name == "--clients") {
            settings.clients = std::atoi(value);
        } else if (name == "--senders") {
            settings.senders = std::atoi(value);
        } else if (name == "--lines") {
            settings.lines = std::atoi(value);
        } else if (name == "--window") {
            settings.window = std::atoi(value);
        } else if (name == "--threads") {
            settings.threads = std::atoi(value);
        } else if (name == "--mode") {
            settings.loginFirst = std::string_view(value) == "quippet";
        } else if (name == "--away-entries") {
            settings.awayEntries = std::atoi(value);
        } else if (name == "--flooders") {
            settings.flooders = std::atoi(value);
        } else if (name == "--idle") {
            settings.idle = std::string_view(value) == "1";
        } else if (name == "--timeout") {
            settings.timeoutSeconds = std::atof(value);
        } else {
            Fail("unknown option " + std::string(name));
        }
    }
    if (settings.senders < 1 || settings.senders >= settings.clients || settings.lines < 1 ||
        settings.window < 1 || settings.threads < 1) {
        Fail("needs 1 <= senders < clients, lines >= 1, window >= 1, threads >= 1");
    }
    if (settings.senders + settings.awayEntries > settings.clients ||
        ((settings.awayEntries > 0 || settings.flooders > 0) && !settings.loginFirst)) {
        Fail("away entries come from clients that are not senders, and only in quippet mode");
    }
    return settings;
}

bool WaitUntil(const std::function<bool()>& done, Clock::time_point deadline) {
    while (!done()) {
        if (Clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

double Percentile(std::vector<std::int64_t>& values, double fraction) {
    if (values.empty()) {
        return 0;
    }
    const auto at = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at),
                     values.end());
    return static_cast<double>(values[at]) / 1000.0;
}

// Logs the clients in at the pace the relay welcomes them, each reading from
// its welcome on, waits until nothing has arrived for a while, and holds the
// connections until stdin closes.
int RunIdle(const Settings& settings) {
    asio::io_context io(1);  // outlives the clients' sockets
    Shared shared;
    shared.settings = settings;
    auto work = asio::make_work_guard(io);
    std::thread reader([&io] { io.run(); });
    const tcp::endpoint server(asio::ip::make_address("127.0.0.1"), settings.port);
    for (int i = 0; i < settings.clients; ++i) {
        auto client = std::make_unique<Client>(io, i);
        client->shared = &shared;
        client->socket.connect(server);
        client->socket.set_option(tcp::no_delay(true));
        if (settings.loginFirst) {
            asio::write(client->socket, asio::buffer("<" + IdOf(i) + "> /LOGIN"));
            ReadUntil(*client, "<" + IdOf(i) + "> just Logged In!");
        }
        asio::post(io, [&client = *client] { client.Read(); });
        shared.clients.push_back(std::move(client));
    }
    const auto deadline =
        Clock::now() + std::chrono::milliseconds(static_cast<int>(settings.timeoutSeconds * 1000));
    constexpr std::int64_t kQuietNanoseconds = 1'000'000'000;
    const bool settled = WaitUntil(
        [&] { return NowNanoseconds() - shared.lastReceipt.load() > kQuietNanoseconds; }, deadline);
    std::printf("idle clients=%d settled=%d\n", settings.clients, settled ? 1 : 0);
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    work.reset();
    io.stop();
    reader.join();
    return settled && !shared.failed ? 0 : 1;
}

int Run(int argc, char** argv) {
    Shared shared;
    shared.settings = ParseSettings(argc, argv);
    const Settings& settings = shared.settings;
    if (settings.idle) {
        return RunIdle(settings);
    }
    const auto deadline =
        Clock::now() + std::chrono::milliseconds(static_cast<int>(settings.timeoutSeconds * 1000));

    std::vector<std::unique_ptr<asio::io_context>> contexts;
    contexts.reserve(static_cast<std::size_t>(settings.threads));
    std::vector<std::vector<std::int64_t>> latencies(static_cast<std::size_t>(settings.threads));
    for (int t = 0; t < settings.threads; ++t) {
        contexts.push_back(std::make_unique<asio::io_context>(1));
    }
    // The clients read from their login on, so that what the later logins
    // announce never piles up in the relay.
    std::vector<std::thread> threads;
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> work;
    for (auto& context : contexts) {
        work.push_back(asio::make_work_guard(*context));
        threads.emplace_back([&context] { context->run(); });
    }
    const auto startReading = [](Client& client) {
        asio::post(client.socket.get_executor(), [&client] { client.Read(); });
    };
    shared.clients.reserve(static_cast<std::size_t>(settings.clients));
    const tcp::endpoint server(asio::ip::make_address("127.0.0.1"), settings.port);
    for (int i = 0; i < settings.clients; ++i) {
        const auto thread = static_cast<std::size_t>(i % settings.threads);
        auto client = std::make_unique<Client>(*contexts[thread], i);
        client->shared = &shared;
        client->latencies = &latencies[thread];
        client->nextNumber.assign(static_cast<std::size_t>(settings.senders), 0);
        const bool hearsItself = settings.loginFirst;
        client->expected =
            static_cast<std::int64_t>(settings.lines) *
            (i < settings.senders && !hearsItself ? settings.senders - 1 : settings.senders);
        asio::error_code error;
        client->socket.connect(server, error);
        if (error) {
            Fail("connecting client " + std::to_string(i) + ": " + error.message());
        }
        client->socket.set_option(tcp::no_delay(true));
        if (settings.loginFirst) {
            asio::write(client->socket, asio::buffer("<" + IdOf(i) + "> /LOGIN"));
            ReadUntil(*client, "<" + IdOf(i) + "> just Logged In!");
        }
        startReading(*client);
        shared.clients.push_back(std::move(client));
    }
    for (int f = 0; f < settings.flooders; ++f) {
        const int index = settings.clients + f;
        auto flooder = std::make_unique<Client>(
            *contexts[static_cast<std::size_t>(f % settings.threads)], index);
        flooder->shared = &shared;
        flooder->flooder = true;
        flooder->socket.connect(server);
        flooder->socket.set_option(tcp::no_delay(true));
        asio::write(flooder->socket, asio::buffer("<" + IdOf(index) + "> /LOGIN"));
        ReadUntil(*flooder, "<" + IdOf(index) + "> just Logged In!");
        startReading(*flooder);
        shared.flooders.push_back(std::move(flooder));
    }

    // Away lines of the largest size the list takes: "[" + ID + "] " + the
    // line fills a list's 8182 bytes with its header.
    for (int k = 0; k < settings.awayEntries; ++k) {
        Client& client = *shared.clients[static_cast<std::size_t>(settings.senders + k)];
        asio::post(client.socket.get_executor(), [&client] {
            const std::string head = "12:00 <" + IdOf(client.index) + "> <<";
            const std::size_t room = 8182 - 15 - 2 - (IdOf(client.index).size() + 3);
            asio::write(client.socket,
                        asio::buffer(head + std::string(room - head.size() - 2, 'a') + ">>"));
        });
    }

    // Every client must be on the relay before the measurement starts.
    Client& prober = *shared.clients[0];
    const int mustProbe = settings.loginFirst ? settings.clients : settings.clients - 1;
    for (int probe = 0; shared.probed < mustProbe; ++probe) {
        asio::post(prober.socket.get_executor(), [&prober, probe] {
            const std::string line = "<" + IdOf(0) + "> #P " + std::to_string(probe) + "\r\n";
            asio::write(prober.socket, asio::buffer(line));
        });
        WaitUntil([&] { return shared.probed >= mustProbe; },
                  std::min(deadline, Clock::now() + std::chrono::milliseconds(50)));
        if (Clock::now() > deadline) {
            Fail("not every client heard the probes");
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // let the probes drain

    shared.flooding = true;
    for (auto& flooder : shared.flooders) {
        asio::post(flooder->socket.get_executor(), [&flooder] { flooder->AskForAwayList(); });
    }
    const std::int64_t start = NowNanoseconds();
    for (int s = 0; s < settings.senders; ++s) {
        Client& sender = *shared.clients[static_cast<std::size_t>(s)];
        asio::post(sender.socket.get_executor(), [&sender, &settings] {
            for (int n = 0; n < std::min(settings.window, settings.lines); ++n) {
                sender.SendLine(n);
            }
        });
    }
    const bool complete =
        WaitUntil([&] { return shared.finished == settings.clients || shared.failed; }, deadline);
    shared.flooding = false;
    const std::int64_t awayLists = shared.awayLists;
    for (auto& flooder : shared.flooders) {
        asio::post(flooder->socket.get_executor(), [&flooder] {
            asio::error_code ignored;
            flooder->socket.close(ignored);
        });
    }

    for (auto& client : shared.clients) {
        asio::post(client->socket.get_executor(), [&client] {
            asio::error_code ignored;
            client->socket.close(ignored);
        });
    }
    work.clear();
    for (auto& thread : threads) {
        thread.join();
    }

    std::vector<std::int64_t> all;
    for (auto& part : latencies) {
        all.insert(all.end(), part.begin(), part.end());
    }
    std::int64_t expected = 0;
    for (const auto& client : shared.clients) {
        expected += client->expected;
    }
    const std::int64_t end = complete ? shared.lastDelivery.load() : NowNanoseconds();
    const double seconds = static_cast<double>(end - start) / 1e9;
    const auto delivered = static_cast<std::int64_t>(all.size());
    std::printf(
        "clients=%d senders=%d lines=%d window=%d complete=%d delivered=%lld expected=%lld "
        "out_of_order=%lld seconds=%.3f lines_per_s=%.0f p50_us=%.1f p99_us=%.1f "
        "away_lists_per_s=%.0f\n",
        settings.clients, settings.senders, settings.lines, settings.window, complete ? 1 : 0,
        static_cast<long long>(delivered), static_cast<long long>(expected),
        static_cast<long long>(shared.outOfOrder.load()), seconds,
        static_cast<double>(delivered) / seconds, Percentile(all, 0.50), Percentile(all, 0.99),
        static_cast<double>(awayLists) / seconds);
    return complete && delivered == expected && shared.outOfOrder == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        Fail(error.what());
    }
}
