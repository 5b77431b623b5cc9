// Steps 1 to 7 and 9 of a check: the settings, the connect tries half a second
// apart with the look-up and the connect off the GUI thread, the request, and
// the receive phase, one poll every 20 ms until the reply is whole or has
// failed.
#include <algorithm>
#include <cmath>
#include <variant>

#include "upgrade/upgrade_check.h"

namespace quippet {

namespace {

constexpr std::string_view kRequestLine = "GET /quippet.txt HTTP/1.0\r\n";
constexpr std::string_view kRequestEnd = "\r\n";
constexpr int kLastTry = 11;
constexpr unsigned kTryPauseMs = 500;
constexpr unsigned kRequestPauseMs = 1000;
constexpr unsigned kPollPauseMs = 20;
constexpr int kReadSize = 8192;
constexpr double kReceiveSeconds = 10;

// Halves go to the even neighbour.
long RoundToWhole(double value) { return std::lrint(value); }

}  // namespace

void UpgradeUtility::CheckForUpgrade() {
    if (check_) {
        return;
    }
    UpgradeSettings settings;
    if (!LoadSettings(settings)) {
        return;
    }
    check_ = std::make_unique<Check>();
    check_->settings = std::move(settings);
    AppendMessage("working.....");
    check_->socket = frontEnd_.OpenStreamSocket();
    if (check_->socket == -1) {
        ShowStatus("Could not access Network Socket");
        EndCheck();
        return;
    }
    // Every check makes its full number of tries, however many earlier
    // checks of this run used.
    connectTries_ = 0;
    NextTry();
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

void UpgradeUtility::EndCheck() {
    frontEnd_.Shutdown(check_->socket);
    frontEnd_.Close(check_->socket);
    StopTimer(frontEnd_.Tasks(), stepTimer_);
    check_.reset();
}

void UpgradeUtility::After(unsigned ms, Timer::Handler then) {
    stepTimer_.interval = ms;
    stepTimer_.handler = std::move(then);
    ArmTimer(frontEnd_.Tasks(), stepTimer_);
}

// --- The connect tries -------------------------------------------------------

void UpgradeUtility::NextTry() {
    ++connectTries_;
    ShowStatus("Connect try # " + std::to_string(connectTries_));
    After(kTryPauseMs, [this] { TryToConnect(); });
}

// The host name is looked up afresh on every try. The look-up may wait for a
// name server and the connect for the system to give up: both run elsewhere,
// on the check's socket, which nothing else uses meanwhile.
void UpgradeUtility::TryToConnect() {
    Elsewhere<int>(
        [&sockets = static_cast<SocketApi&>(frontEnd_), host = check_->settings.serverHost,
         port = check_->settings.serverPort, socket = check_->socket] {
            const auto address = sockets.InetAddr(sockets.ResolveIPv4(host));
            return address ? sockets.Connect(socket, *address, port) : -1;
        },
        [this](int connected) {
            if (connected == 0) {
                SendRequest();
            } else if (connectTries_ >= kLastTry) {
                ShowStatus("Could not establish a connection - Aborting");
                EndCheck();
            } else {
                NextTry();
            }
        });
}

// --- The request and the receive phase ----------------------------------------

void UpgradeUtility::SendRequest() {
    AppendMessage("Connect Succesful - checking version");
    // From here on no call on the socket waits.
    frontEnd_.SetNonBlocking(check_->socket);
    frontEnd_.Send(check_->socket, kRequestLine);
    frontEnd_.Send(check_->socket, kRequestEnd);
    After(kRequestPauseMs, [this] { StartReceiving(); });
}

void UpgradeUtility::StartReceiving() {
    Check& check = *check_;
    check.startTick = frontEnd_.TickCount();
    check.startSecondOffset =
        check.startTick / 1000.0 - static_cast<double>(RoundToWhole(check.startTick / 1000.0));
    check.lastByteTick = check.startTick;
    After(kPollPauseMs, [this] { Poll(); });
}

void UpgradeUtility::Poll() {
    Check& check = *check_;
    const UpgradeSettings& settings = check.settings;
    ReceivedReply& reply = check.reply;
    const std::uint64_t limitMs = std::uint64_t{settings.maxDownloadSeconds} * 1000;
    bool readable = false;
    const SelectOutcome exception = frontEnd_.Select(check.socket, SelectSet::Exception, 0);
    if (!(exception.result > 0 && exception.inSet)) {
        const SelectOutcome read = frontEnd_.Select(check.socket, SelectSet::Read, 0);
        readable = read.result > 0 && read.inSet;
    }
    char buffer[kReadSize];
    int count = 0;
    if (readable) {
        count = frontEnd_.Receive(check.socket, buffer, kReadSize);
        if (count == 0) {
            reply.closedByServer = true;
        }
    }
    const std::uint32_t now = frontEnd_.TickCount();
    if (count > 0) {
        reply.bytes.append(buffer, static_cast<std::size_t>(count));
        check.received += static_cast<std::uint32_t>(count);
        ShowStatus("Bytes Recv " + std::to_string(check.received));
        if (reply.bytes.size() > settings.maxDownloadBytes) {
            reply.overCap = true;
            Received();
            return;
        }
        // A server that never pauses would otherwise hold the check for ever.
        if (now - check.startTick >= limitMs) {
            reply.overTime = true;
            Received();
            return;
        }
        check.lastByteTick = now;
        After(kPollPauseMs, [this] { Poll(); });
        return;
    }
    const double elapsed = (now - check.startTick) / 1000.0 + check.startSecondOffset;
    // Past the ten seconds, while a reply is still on its way, the count-down
    // stays at 0.
    ShowStatus("Waiting on Server: Timeout in " +
               std::to_string(std::max(0L, RoundToWhole(kReceiveSeconds - elapsed))) + " seconds.");
    // A slow link pauses: only a silence of the idle time, or the time limit,
    // ends a reply that is still incomplete.
    if (elapsed >= kReceiveSeconds) {
        const bool ended = reply.bytes.empty() || ReplyIsWhole(reply);
        if (!ended) {
            reply.idle =
                now - check.lastByteTick >= std::uint64_t{settings.downloadIdleSeconds} * 1000;
            reply.overTime = !reply.idle && now - check.startTick >= limitMs;
        }
        if (ended || reply.idle || reply.overTime) {
            Received();
            return;
        }
    }
    After(kPollPauseMs, [this] { Poll(); });
}

void UpgradeUtility::Received() {
    const Check& check = *check_;
    const ReceivedReply& reply = check.reply;
    const UpgradeSettings& settings = check.settings;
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
        EndCheck();
        return;
    }
    const ReplyVerdict verdict = JudgeReply(reply, settings.maxDownloadBytes);
    if (!verdict.ok) {
        AppendMessage("Download Failed");
        AppendWrapped(verdict.reason);
        EndCheck();
        return;
    }
    InstallOrKeep(verdict.program);
}

}  // namespace quippet
