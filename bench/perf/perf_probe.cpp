// The Win32 half of run_perf.py: starts and operates quippet.exe and the bare window
// inside the benchmark's Wine session and reports, one line per event on standard output,
// what only a Win32 program can see (windows shown, pane lengths). The script reads the
// Linux side (CPU, memory, socket queues) and tells the probe on standard input when to
// go on, so every step waits on a condition, never for a fixed time.
//
//   perf_probe.exe startup ROUNDS  "start <quippet ms> <bare ms> <anchor ms> <quippet
//                                  answering ms> <bare answering ms> <anchor answering ms>"
//                                  for each round of starts of the client, the bare window
//                                  and the controls anchor
//   perf_probe.exe bare            "ready <folder>", then waits for a line
//   perf_probe.exe tick            the one-second-tick floor: "ready <folder>", then waits
//   perf_probe.exe floor PORT [BOUND]  starts the poll floor on 127.0.0.1:PORT (with a pane
//                                  of BOUND characters when given), "ready <folder>"
//   perf_probe.exe client PORT [LIMIT]  connects and logs in to 127.0.0.1:PORT (ChatPaneLimit
//                                  LIMIT when given), "ready <folder>"
//   perf_probe.exe session PORT    logs in like client, "ready <folder>", then takes commands,
//                                  one a line, until an empty one:
//                                    "expect PANE TEXT": "watching", then "seen" once PANE
//                                    (ChatPane or UsersPane) shows TEXT
//                                    "taken": "taken <count>", the messages the client's
//                                    loop has taken from its queue (each a wake-up at most;
//                                    0 from a client that does not tell)
//                                    "watch": starts watching how long the main window takes
//                                    to answer; "answering": "answering <longest ms>" since
//                                    the watch began
//   perf_probe.exe chatlog BYTES   writes a chat log of BYTES, "ready <folder>", waits for a
//                                  line, presses Ctrl+J, "done <ms> <pane length>"
//   perf_probe.exe answering PORT REFUSED  logs in to 127.0.0.1:PORT, sends ten lines, then
//                                  disconnects and connects to REFUSED, where nothing
//                                  listens: "answering <send ms> <connect ms> <seconds>", the
//                                  longest a message to the main window waited for its
//                                  answer during each, and how long both took
//   perf_probe.exe bare-answering SECONDS  the same watch on the idle bare window:
//                                  "answering <ms>"
//   perf_probe.exe upgrade-answering REFUSED SLOW  upgrade_qp.exe beside a stand-in client
//                                  checks 127.0.0.1:REFUSED, where nothing listens, then
//                                  127.0.0.1:SLOW, which sends its reply slowly:
//                                  "answering <tries ms> <download ms> <seconds>", the
//                                  longest a message to its window waited for its answer
//                                  during each check, and how long both took
// After "ready" and "done" the probe waits for a line on standard input before it goes on;
// a session's commands come the same way.
// it ends the programs it started when it ends.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "chat/chat_client.h"
#include "driver/client.h"
#include "driver/program.h"
#include "driver/test_folder.h"
#include "driver/window.h"
#include "win32/upgrade_qp/upgrade_window_ids.h"

namespace {

using namespace quippet;
using Clock = std::chrono::steady_clock;

constexpr std::string_view kBareProgram = "bare_window.exe";
constexpr std::string_view kBareTitle = "Bare Window";
constexpr std::string_view kAnchorProgram = "controls_anchor.exe";
constexpr std::string_view kAnchorTitle = "Controls Anchor";
constexpr std::string_view kFloorProgram = "poll_floor.exe";
constexpr std::string_view kFloorTitle = "Poll Floor";
constexpr std::string_view kUtilityProgram = "upgrade_qp.exe";
// A check against a slow server lasts its ten seconds and more.
constexpr std::chrono::seconds kCheckTimeout{120};
// Long enough for Ctrl+J on a large log on a slow machine.
constexpr std::chrono::seconds kChatLogTimeout{300};

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Waits until run_perf.py has read what it needs and sends a line.
void WaitForGoAhead() {
    std::string line;
    std::getline(std::cin, line);
}

double MillisecondsSince(Clock::time_point begin) {
    return std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
}

struct StartTimes {
    double visible = 0;
    double answering = 0;
};

// Milliseconds from the start of `exe` until `shown` finds its window visible, and until
// the window answers a message: the program's thread has come to its message loop, after
// the show has laid out and painted the window.
StartTimes TimeStart(const std::filesystem::path& exe, driver::Window (*shown)(DWORD)) {
    const auto begin = Clock::now();
    driver::Program program = driver::Program::Start(exe);
    const driver::Window window = shown(program.Id());
    if (!window) {
        throw std::runtime_error(exe.filename().string() + " showed no window");
    }
    StartTimes times;
    times.visible = MillisecondsSince(begin);
    window.Send(WM_NULL);
    times.answering = MillisecondsSince(begin);
    return times;
}

driver::Window QuippetShown(DWORD id) { return driver::WaitForMainWindow(id); }
driver::Window BareShown(DWORD id) { return driver::WaitForWindow(id, kBareTitle); }
driver::Window AnchorShown(DWORD id) { return driver::WaitForWindow(id, kAnchorTitle); }

struct Subject {
    std::filesystem::path exe;
    driver::Window (*shown)(DWORD);
    StartTimes ms;
};

// Rounds of starts, each program killed once its window answers; the order within a round
// turns, so that no program always starts on a server another just warmed.
void Startup(int rounds) {
    driver::TestFolder folder;
    Subject subjects[] = {{folder.CopyProgram(driver::kClientProgram), QuippetShown, {}},
                          {folder.CopyProgram(kBareProgram), BareShown, {}},
                          {folder.CopyProgram(kAnchorProgram), AnchorShown, {}}};
    constexpr int kSubjects = sizeof subjects / sizeof subjects[0];
    for (int round = 0; round < rounds; ++round) {
        for (int turn = 0; turn < kSubjects; ++turn) {
            Subject& subject = subjects[(round + turn) % kSubjects];
            subject.ms = TimeStart(subject.exe, subject.shown);
        }
        std::string line = "start";
        for (const Subject& subject : subjects) {
            line += " " + std::to_string(subject.ms.visible);
        }
        for (const Subject& subject : subjects) {
            line += " " + std::to_string(subject.ms.answering);
        }
        Say(line);
    }
}

// Starts one of the anchor programs and keeps it running until the go-ahead.
void Anchor(std::string_view exe, std::string_view title, const std::string& arguments) {
    driver::TestFolder folder;
    driver::Program program = driver::Program::Start(folder.CopyProgram(exe), arguments);
    if (!driver::WaitForWindow(program.Id(), title)) {
        throw std::runtime_error(std::string(exe) + " showed no window");
    }
    Say("ready " + folder.Path().string());
    WaitForGoAhead();
}

// A pane limit of 0 leaves the client's own default; another is set in its
// quippet.cfg, which the client reads when it starts.
void Client(int port, int paneLimit) {
    chat_test::ChatClient client;
    if (paneLimit > 0) {
        client.Folder().WriteFile("quippet.cfg",
                                  "ChatPaneLimit = " + std::to_string(paneLimit) + "\r\n");
        client.Restart();
    }
    if (!client.Connect(static_cast<std::uint16_t>(port), "Bench") || !client.LogIn()) {
        throw std::runtime_error("quippet.exe did not log in");
    }
    Say("ready " + client.Folder().Path().string());
    WaitForGoAhead();
}

// A log as AutoRecord writes it: a date and time before each record, lines of chat.
std::string ChatLogText(std::size_t bytes) {
    std::string log;
    log.reserve(bytes + 128);
    for (int line = 0; log.size() < bytes; ++line) {
        log += "22/12/2026 09:15:" + std::to_string(10 + line % 50) + " <Feeder> line " +
               std::to_string(line) + " of the conversation kept in the log\r\n\r\n";
    }
    return log;
}

LRESULT TextLength(const driver::Window& pane) {
    DWORD_PTR length = 0;
    const auto timeoutMs = static_cast<UINT>(std::chrono::milliseconds(kChatLogTimeout).count());
    if (SendMessageTimeoutA(pane.Handle(), WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, timeoutMs,
                            &length) == 0) {
        throw std::runtime_error("ChatPane did not answer");
    }
    return static_cast<LRESULT>(length);
}

// Ctrl+J is done when ChatPane has grown and answers with the same length twice in a row:
// the first of those answers is when the log was in the pane.
void ChatLog(std::size_t bytes) {
    chat_test::ChatClient client;
    client.Folder().WriteFile(chat_test::kChatLogFile, ChatLogText(bytes));
    const driver::Window pane = client[Control::ChatPane];
    const LRESULT before = TextLength(pane);
    Say("ready " + client.Folder().Path().string());
    WaitForGoAhead();

    const auto begin = Clock::now();
    if (!client.PressHotKey('J')) {
        throw std::runtime_error("Ctrl+J did not reach the client");
    }
    LRESULT length = before;
    double filledMs = 0;
    while (MillisecondsSince(begin) < std::chrono::milliseconds(kChatLogTimeout).count()) {
        const LRESULT now = TextLength(pane);
        if (now != length) {
            length = now;
            filledMs = MillisecondsSince(begin);
        } else if (length != before) {
            break;
        }
        Sleep(50);
    }
    Say("done " + std::to_string(filledMs) + " " + std::to_string(length));
    WaitForGoAhead();
}

// The longest a message sent to `window` waited for its answer while `work` ran: a
// watcher thread sends it WM_NULL every few milliseconds.
double LongestUnanswered(const driver::Window& window, const std::function<void()>& work) {
    constexpr UINT kPatienceMs = 30000;
    std::atomic<bool> done{false};
    double longest = 0;
    std::thread watcher([&] {
        while (!done) {
            const auto sent = Clock::now();
            DWORD_PTR answer = 0;
            SendMessageTimeoutA(window.Handle(), WM_NULL, 0, 0, SMTO_NORMAL, kPatienceMs, &answer);
            longest = std::max(longest, MillisecondsSince(sent));
            Sleep(2);
        }
    });
    work();
    done = true;
    watcher.join();
    return longest;
}

void Answering(int port, int refusedPort) {
    constexpr int kSends = 10;
    chat_test::ChatClient client;
    if (!client.Connect(static_cast<std::uint16_t>(port), "Bench") || !client.LogIn()) {
        throw std::runtime_error("quippet.exe did not log in");
    }
    const auto begin = Clock::now();
    const double send = LongestUnanswered(client.Main(), [&] {
        for (int line = 0; line < kSends; ++line) {
            if (!client.Say("line " + std::to_string(line))) {
                throw std::runtime_error("a line was not sent");
            }
        }
    });
    const double connect = LongestUnanswered(client.Main(), [&] {
        const std::size_t mark = client.ChatMark();
        client[Control::ConnectButton].PostClick();
        if (!client.WaitForChat("Disconnected from Server", mark)) {
            throw std::runtime_error("quippet.exe did not disconnect");
        }
        client[Control::PortBox].SetText(std::to_string(refusedPort));
        client[Control::ConnectButton].PostClick();
        if (!client.WaitForChat(" Failed!", mark, std::chrono::seconds(30))) {
            throw std::runtime_error("the refused connect did not fail");
        }
    });
    Say("answering " + std::to_string(send) + " " + std::to_string(connect) + " " +
        std::to_string(MillisecondsSince(begin) / 1000));
}

void BareAnswering(int seconds) {
    driver::TestFolder folder;
    driver::Program program = driver::Program::Start(folder.CopyProgram(kBareProgram));
    const driver::Window bare = BareShown(program.Id());
    if (!bare) {
        throw std::runtime_error("the bare window did not show");
    }
    Say("answering " + std::to_string(LongestUnanswered(bare, [&] { Sleep(seconds * 1000); })));
}

// One "Check for Upgrade" against 127.0.0.1:port, watched until the window's MessagePane
// or status bar says the check has ended.
double WatchedCheck(
    const driver::TestFolder& folder, const driver::Window& utility, int port,
    const std::function<bool(const driver::Window& pane, const driver::Window& bar)>& ended) {
    folder.WriteFile("upgrade_qp.cfg", "UpgradeServerHost = 127.0.0.1\r\nUpgradeServerPort = " +
                                           std::to_string(port) + "\r\n");
    const driver::Window pane = utility.Child(upgrade_window::kMessagePaneId);
    const driver::Window bar = utility.Child(upgrade_window::kStatusBarId);
    return LongestUnanswered(utility, [&] {
        utility.Child(upgrade_window::kCheckButtonId).PostClick();
        const auto begin = Clock::now();
        while (!ended(pane, bar)) {
            if (Clock::now() - begin > kCheckTimeout) {
                throw std::runtime_error("the check did not end: " + pane.Text());
            }
            Sleep(20);
        }
    });
}

void UpgradeAnswering(int refusedPort, int slowPort) {
    driver::TestFolder folder;
    // The utility only looks for the client's file before a download is installed.
    folder.WriteFile("quippet.exe", "MZ stand-in client");
    driver::Program program = driver::Program::Start(folder.CopyProgram(kUtilityProgram));
    const driver::Window utility = driver::WaitForWindow(program.Id(), upgrade_window::kTitle);
    if (!utility) {
        throw std::runtime_error("upgrade_qp.exe showed no window");
    }
    const auto begin = Clock::now();
    const double tries = WatchedCheck(folder, utility, refusedPort, [](auto&, auto& bar) {
        return bar.Text() == "Could not establish a connection - Aborting";
    });
    // The slow reply holds no program the maker signed: the check ends with its refusal.
    const double download = WatchedCheck(folder, utility, slowPort, [](auto& pane, auto&) {
        const std::string text = pane.Text();
        return text.find("Download Failed") != std::string::npos && text.ends_with("\r\n");
    });
    Say("answering " + std::to_string(tries) + " " + std::to_string(download) + " " +
        std::to_string(MillisecondsSince(begin) / 1000));
}

// Watches how long the main window takes to answer, from Start to Longest.
class AnswerWatch {
public:
    explicit AnswerWatch(driver::Window window) : window_(window) {}
    ~AnswerWatch() { Longest(); }
    AnswerWatch(const AnswerWatch&) = delete;
    AnswerWatch& operator=(const AnswerWatch&) = delete;

    void Start() {
        Longest();
        done_ = false;
        longest_ = 0;
        watcher_ = std::thread([this] {
            longest_ = LongestUnanswered(window_, [this] {
                while (!done_) {
                    Sleep(10);
                }
            });
        });
    }
    double Longest() {
        done_ = true;
        if (watcher_.joinable()) {
            watcher_.join();
        }
        return longest_;
    }

private:
    const driver::Window window_;
    std::atomic<bool> done_{true};
    double longest_ = 0;
    std::thread watcher_;
};

// Waits until `pane` shows `text`, reading it only when its length has changed.
void WaitUntilShown(const driver::Window& pane, std::string_view text, LRESULT length) {
    while (true) {
        Sleep(1);
        const LRESULT now = TextLength(pane);
        if (now != length) {
            if (pane.Text().find(text) != std::string::npos) {
                return;
            }
            length = now;
        }
    }
}

void Session(int port) {
    chat_test::ChatClient client;
    if (!client.Connect(static_cast<std::uint16_t>(port), "Bench") || !client.LogIn()) {
        throw std::runtime_error("quippet.exe did not log in");
    }
    Say("ready " + client.Folder().Path().string());
    AnswerWatch watch(client.Main());
    std::string command;
    while (std::getline(std::cin, command) && !command.empty()) {
        if (command == "watch") {
            watch.Start();
        } else if (command == "answering") {
            Say("answering " + std::to_string(watch.Longest()));
        } else if (command == "taken") {
            Say("taken " + std::to_string(driver::MessagesTaken(client.Id())));
        } else if (command.starts_with("expect ")) {
            const std::size_t space = command.find(' ', 7);
            const std::string pane = command.substr(7, space - 7);
            const driver::Window watched =
                client[pane == "UsersPane" ? Control::UsersPane : Control::ChatPane];
            const LRESULT length = TextLength(watched);
            Say("watching");
            WaitUntilShown(watched, command.substr(space + 1), length);
            Say("seen");
        }
    }
}

int Number(int argc, char** argv, int at) {
    if (argc <= at) {
        throw std::invalid_argument("missing number");
    }
    return std::atoi(argv[at]);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const std::string_view mode = argc > 1 ? argv[1] : "";
        if (mode == "startup") {
            Startup(Number(argc, argv, 2));
        } else if (mode == "bare") {
            Anchor(kBareProgram, kBareTitle, "");
        } else if (mode == "tick") {
            Anchor(kFloorProgram, kFloorTitle, "tick");
        } else if (mode == "floor") {
            Anchor(kFloorProgram, kFloorTitle,
                   std::to_string(Number(argc, argv, 2)) +
                       (argc > 3 ? " " + std::to_string(Number(argc, argv, 3)) : ""));
        } else if (mode == "client") {
            Client(Number(argc, argv, 2), argc > 3 ? Number(argc, argv, 3) : 0);
        } else if (mode == "session") {
            Session(Number(argc, argv, 2));
        } else if (mode == "chatlog") {
            ChatLog(static_cast<std::size_t>(Number(argc, argv, 2)));
        } else if (mode == "answering") {
            Answering(Number(argc, argv, 2), Number(argc, argv, 3));
        } else if (mode == "bare-answering") {
            BareAnswering(Number(argc, argv, 2));
        } else if (mode == "upgrade-answering") {
            UpgradeAnswering(Number(argc, argv, 2), Number(argc, argv, 3));
        } else {
            std::fprintf(stderr,
                         "usage: perf_probe.exe startup N | bare | tick | floor PORT [BOUND] | "
                         "client PORT [LIMIT] | session PORT | chatlog BYTES | "
                         "answering PORT REFUSED | bare-answering SECONDS | "
                         "upgrade-answering REFUSED SLOW\n");
            return 2;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "perf_probe: %s\n", error.what());
        return 1;
    }
    return 0;
}
