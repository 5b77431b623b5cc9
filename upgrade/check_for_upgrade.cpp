/*
 * Runs one upgrade check from the settings to the install step. It connects with a fixed number of
 * tries, asks for the file over HTTP/1.0 and collects the reply in a polling loop until the reply
 * is whole or a limit ends it. The flags in ReceivedReply carry the reason a transfer ended from
 * that loop to the code that reports it, and only an accepted reply goes on to the install.
 */
#include <algorithm>
#include <cmath>
#include <variant>

#include "upgrade/upgrade_utility.h"

namespace quippet {

namespace {

constexpr std::string_view kRequestLine = "GET /quippet.txt HTTP/1.0\r\n";
constexpr std::string_view kRequestEnd = "\r\n";
// The number of tries: the count is raised before each try and compared after a failure, so the
// eleventh failure is the last one.
constexpr int kLastTry = 11;
constexpr int kReadSize = 8192;
constexpr double kReceiveSeconds = 10;

// Halves go to the even neighbour.
long RoundToWhole(double value) { return std::lrint(value); }

}  // namespace

void UpgradeUtility::CheckForUpgrade() {
    if (checking_) {
        return;
    }
    checking_ = true;
    // Clears the flag on every return from here on, the early one for bad settings too; a return
    // that left it set would block later checks.
    struct Done {
        bool& checking;
        ~Done() { checking = false; }
    } done{checking_};

    UpgradeSettings settings;
    if (!LoadSettings(settings)) {
        return;
    }
    AppendMessage("working.....");
    PumpMessages();
    const SocketHandle socket = frontEnd_.OpenStreamSocket();
    ReceivedReply reply;
    if (socket == -1) {
        ShowStatus("Could not access Network Socket");
    } else if (Download(socket, settings, reply)) {
        // The verdict's program is a view into reply.bytes, so reply has to stay alive and
        // unchanged until the install step is done with it.
        const ReplyVerdict verdict = JudgeReply(reply, settings.maxDownloadBytes);
        if (!verdict.ok) {
            AppendMessage("Download Failed");
            AppendWrapped(verdict.reason);
        } else {
            InstallOrKeep(verdict.program, settings);
        }
    }
    frontEnd_.Shutdown(socket);
    frontEnd_.Close(socket);
}

bool UpgradeUtility::LoadSettings(UpgradeSettings& settings) {
    const std::string path = PathOf(kUpgradeSettingsFile);
    const auto text = frontEnd_.ReadFile(path);
    if (!text) {
        // Only a missing file means the built-in settings. One that is there but cannot be read
        // stops the check, since its settings are unknown.
        if (frontEnd_.FileExists(path)) {
            AppendWrapped("Settings file " + path + " cannot be read");
            return false;
        }
        settings = BuiltInUpgradeSettings();
        return true;
    }
    auto parsed = ParseUpgradeSettings(*text, BuiltInUpgradeSettings());
    if (const auto* error = std::get_if<SettingsError>(&parsed)) {
        AppendWrapped("Settings file " + path + ", line " + std::to_string(error->line) + ": " +
                      error->reason);
        return false;
    }
    settings = std::get<UpgradeSettings>(std::move(parsed));
    return true;
}

bool UpgradeUtility::Download(SocketHandle socket, const UpgradeSettings& settings,
                              ReceivedReply& reply) {
    if (!ConnectToServer(socket, settings)) {
        ShowStatus("Could not establish a connection - Aborting");
        return false;
    }
    AppendMessage("Connect Succesful - checking version");
    frontEnd_.Send(socket, kRequestLine);
    frontEnd_.Send(socket, kRequestEnd);
    frontEnd_.Sleep(1000);
    reply = ReceiveReply(socket, settings);
    // overCap is let through here: JudgeReply refuses such a reply with its own message.
    if (reply.bytes.empty() || reply.overTime || reply.idle) {
        AppendMessage("Download Failed");
        if (reply.overTime) {
            AppendWrapped("The server took longer than " +
                          std::to_string(settings.maxDownloadSeconds) +
                          " seconds to send the download");
        } else if (reply.idle) {
            AppendWrapped("The server sent nothing for " +
                          std::to_string(settings.downloadIdleSeconds) + " seconds");
        }
        return false;
    }
    return true;
}

bool UpgradeUtility::ConnectToServer(SocketHandle socket, const UpgradeSettings& settings) {
    // Every check makes its full number of tries, however many earlier
    // checks of this run used.
    connectTries_ = 0;
    while (true) {
        ++connectTries_;
        ShowStatus("Connect try # " + std::to_string(connectTries_));
        frontEnd_.Sleep(500);
        const std::string dotted = frontEnd_.ResolveIPv4(settings.serverHost);
        const auto address = frontEnd_.InetAddr(dotted);
        if (address && frontEnd_.Connect(socket, *address, settings.serverPort) == 0) {
            return true;
        }
        if (connectTries_ >= kLastTry) {
            return false;
        }
    }
}

ReceivedReply UpgradeUtility::ReceiveReply(SocketHandle socket, const UpgradeSettings& settings) {
    ReceivedReply reply;
    std::uint32_t received = 0;
    // Time is measured as a difference of tick counts, which stays right when
    // the count wraps (every 49.7 days); the count-down runs from the start
    // second, the tick count in seconds rounded to a whole one.
    const std::uint32_t startTick = frontEnd_.TickCount();
    // Between -0.5 and 0.5, and added to the elapsed time. A start at tick 12700 gives 12.7 - 13 =
    // -0.3, so the ten seconds end 10.3 seconds after the start; a start at 12300 gives 0.3 and
    // they end after 9.7.
    const double startSecondOffset = startTick / 1000.0 - RoundToWhole(startTick / 1000.0);
    const std::uint64_t limitMs = std::uint64_t{settings.maxDownloadSeconds} * 1000;
    const std::uint64_t idleMs = std::uint64_t{settings.downloadIdleSeconds} * 1000;
    std::uint32_t lastByteTick = startTick;
    char buffer[kReadSize];
    while (true) {
        frontEnd_.Sleep(20);
        bool readable = false;
        // A socket in the exception set is not read; the pass then counts as silence.
        const SelectOutcome exception = frontEnd_.Select(socket, SelectSet::Exception, 0);
        if (!(exception.result > 0 && exception.inSet)) {
            const SelectOutcome read = frontEnd_.Select(socket, SelectSet::Read, 0);
            readable = read.result > 0 && read.inSet;
        }
        int count = 0;
        if (readable) {
            // A negative count sets no flag: the pass is handled like one without data.
            count = frontEnd_.Receive(socket, buffer, kReadSize);
            if (count == 0) {
                reply.closedByServer = true;
            }
        }
        const std::uint32_t now = frontEnd_.TickCount();
        if (count > 0) {
            reply.bytes.append(buffer, static_cast<std::size_t>(count));
            received += static_cast<std::uint32_t>(count);
            ShowStatus("Bytes Recv " + std::to_string(received));
            // Counted over the whole reply, header included, and only after the append, so up to
            // one buffer more than the cap can be held.
            if (reply.bytes.size() > settings.maxDownloadBytes) {
                reply.overCap = true;
                return reply;
            }
            // A server that never pauses would otherwise hold the check
            // for ever.
            if (now - startTick >= limitMs) {
                reply.overTime = true;
                return reply;
            }
            lastByteTick = now;
            continue;
        }
        const double elapsed = (now - startTick) / 1000.0 + startSecondOffset;
        // Past the ten seconds, while a reply is still on its way, the
        // count-down stays at 0.
        ShowStatus("Waiting on Server: Timeout in " +
                   std::to_string(std::max(0L, RoundToWhole(kReceiveSeconds - elapsed))) +
                   " seconds.");
        // Even a whole reply or a closed connection waits here until the ten seconds are over.
        if (elapsed < kReceiveSeconds) {
            continue;
        }
        // A slow link pauses: only a silence of the idle time, or the time
        // limit, ends a reply that is still incomplete.
        if (reply.bytes.empty() || ReplyIsWhole(reply)) {
            return reply;
        }
        // Measured from the last byte: with an idle time of 30, a reply that stalls at second 12
        // ends at about second 42. Silence is the reason given when both limits have passed.
        if (now - lastByteTick >= idleMs) {
            reply.idle = true;
            return reply;
        }
        if (now - startTick >= limitMs) {
            reply.overTime = true;
            return reply;
        }
    }
}

}  // namespace quippet
