// How long quippet.exe takes from its start until its main window shows,
// over a number of starts. Prints the median and the slowest start; run it
// inside a Wine session: scripts/with-wine.sh wine build/win32/bin/startup_bench.exe [N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "driver/client.h"
#include "driver/program.h"
#include "driver/test_folder.h"

using namespace quippet::driver;

int main(int argc, char** argv) {
    const int starts = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    TestFolder folder;
    const auto exe = folder.CopyProgram(kClientProgram);
    std::vector<double> ms;
    for (int i = 0; i < starts; ++i) {
        const auto begin = std::chrono::steady_clock::now();
        Program client = Program::Start(exe);
        WaitForMainWindow(client.Id());
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
                .count());
    }
    std::sort(ms.begin(), ms.end());
    std::printf(
        "quippet.exe start to main window over %d starts: median %.0f ms, slowest %.0f ms\n",
        starts, ms[ms.size() / 2], ms.back());
    return 0;
}
