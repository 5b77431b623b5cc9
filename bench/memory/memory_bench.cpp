// The client's working set while a peer feeds it full blocks: one 8182-byte block
// per poll for a number of seconds (60 by default). Prints the working set at the
// start, every ten seconds and at the end, with the end's ratio to the start; with
// the conversation bounded it levels off instead of growing. Run it inside a Wine
// session: scripts/with-wine.sh wine build/win32/bin/memory_bench.exe [seconds]
#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "chat/chat_client.h"
#include "driver/loopback.h"
#include "protocol/wire.h"

using namespace quippet;
using namespace std::chrono_literals;

namespace {

double WorkingSetMb(HANDLE process) {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(process, &counters, sizeof counters);
    return static_cast<double>(counters.WorkingSetSize) / (1024.0 * 1024.0);
}

// A full block of chat lines, numbered so no two blocks are alike.
std::string FullBlock(int number) {
    std::string block;
    for (int line = 0; block.size() < protocol::kMaxTextBytes; ++line) {
        block += "<Bob> block " + std::to_string(number) + " line " + std::to_string(line) +
                 " the quick brown fox jumps over the lazy dog\r\n";
    }
    block.resize(protocol::kMaxTextBytes);
    return block;
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    chat_test::ChatClient ann;
    driver::LoopbackListener listener;
    if (!ann.Connect(listener.Port(), "Ann")) {
        std::fprintf(stderr, "the client did not connect\n");
        return 1;
    }
    std::optional<driver::LoopbackConnection> peer = listener.Accept();
    if (!peer) {
        std::fprintf(stderr, "no connection arrived\n");
        return 1;
    }
    const HANDLE process = ann.Process().Handle();
    const double start = WorkingSetMb(process);
    std::printf("working set at the start: %.1f MB\n", start);

    const auto begin = std::chrono::steady_clock::now();
    int blocks = 0;
    for (int elapsed = 0; elapsed < seconds;) {
        // One block per poll of 100 ms: what the client can read.
        peer->Send(FullBlock(++blocks));
        std::this_thread::sleep_for(100ms);
        const int now = static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(
                                             std::chrono::steady_clock::now() - begin)
                                             .count());
        if (now / 10 != elapsed / 10) {
            std::printf("after %3d s (%d blocks): %.1f MB\n", now, blocks, WorkingSetMb(process));
        }
        elapsed = now;
    }
    const double end = WorkingSetMb(process);
    std::printf("working set at the end: %.1f MB after %d blocks (%.2f x the start)\n", end, blocks,
                end / start);
    return 0;
}
