// What one run of CheckForUpgrade has set up and gathered so far, and how its
// slow steps run elsewhere: for the utility's own sources.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

#include "upgrade/http_reply.h"
#include "upgrade/upgrade_utility.h"

namespace quippet {

struct UpgradeUtility::Check {
    UpgradeSettings settings;
    SocketHandle socket = -1;

    // The receive phase: what arrived, its count, and its clock (tick counts,
    // whose differences stay right when the count wraps every 49.7 days).
    ReceivedReply reply;
    std::uint32_t received = 0;
    std::uint32_t startTick = 0;
    // The count-down runs from the start second, the tick count in seconds
    // rounded to a whole one: this is how far the start tick is past it.
    double startSecondOffset = 0;
    std::uint32_t lastByteTick = 0;

    // Step 8: the program in the reply, and its copy on disk.
    std::string_view program;
    std::unique_ptr<DownloadFile> download;
};

template <typename Result, typename Work, typename Then>
void UpgradeUtility::Elsewhere(Work work, Then then) {
    // `work` hands its result over through what both tasks hold; the GUI
    // thread reads it only in `then`.
    auto result = std::make_shared<Result>();
    frontEnd_.Tasks().RunElsewhere([work = std::move(work), result] { *result = work(); },
                                   [then = std::move(then), result] { then(*result); });
}

}  // namespace quippet
