// The real server as the chat client reads it: one receive per poll, each
// receive one block that the client shows as one line and reads its phrases
// in. Chat in bursts from several users, logins, lists and away lines in the
// middle of it: every chat line and announcement must start a line of its own,
// every list and away line must come in a block of its own, and nothing may be
// lost or come out of order.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "protocol/lines.h"
#include "protocol/phrases.h"
#include "protocol/wire.h"
#include "tests/server/loopback_client.h"
#include "tests/server/polling_reader.h"
#include "tests/server/running_server.h"

namespace quippet::server::testing {
namespace {

using namespace std::chrono_literals;

// Faster than any client polls, slower than the server takes a read: each
// send arrives as a message of its own.
constexpr auto kBurstGap = 10ms;

constexpr std::string_view kReaderId = "Reader";

enum class Act {
    Say,       // a chat line
    Join,      // the sender logs in
    Away,      // an away line
    AskUsers,  // the reader asks for the users list
    AskAway,   // the reader asks for the away list
};

struct Step {
    Act act;
    int sender = 0;
    std::string text;
};

Step Say(int sender, std::string text) { return {Act::Say, sender, std::move(text)}; }
Step Join(int sender) { return {Act::Join, sender, {}}; }
Step Away(int sender, std::string text) { return {Act::Away, sender, std::move(text)}; }
Step AskUsers() { return {Act::AskUsers, 0, {}}; }
Step AskAway() { return {Act::AskAway, 0, {}}; }

struct Scenario {
    std::string name;
    std::vector<Step> steps;
};

struct Reading {
    std::string name;
    std::chrono::milliseconds poll;
    std::chrono::milliseconds pacing;
};

void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }
void PrintTo(const Reading& reading, std::ostream* out) { *out << reading.name; }

std::string SenderId(int sender) { return "S" + std::to_string(sender); }

std::string AwayLine(int sender, const std::string& text) {
    return protocol::AwayLineText("12:00", SenderId(sender), text);
}

// What the reader must see: texts on lines of their own, texts in blocks of
// their own, and the headers of the lists it asked for.
struct Expected {
    std::vector<std::string> onOwnLine;
    std::vector<std::string> alone;
    std::vector<std::string_view> lists;
    std::map<int, std::vector<std::string>> bySender;  // in the order sent
};

Expected ExpectedOf(const Scenario& scenario) {
    Expected expected;
    for (const Step& step : scenario.steps) {
        const std::string id = SenderId(step.sender);
        switch (step.act) {
            case Act::Say:
                expected.onOwnLine.push_back(protocol::ChatLineText(id, step.text));
                expected.bySender[step.sender].push_back(expected.onOwnLine.back());
                break;
            case Act::Join:
                expected.onOwnLine.push_back(protocol::JoinedText(id));
                break;
            case Act::Away:
                expected.alone.push_back(
                    protocol::AwayRelayText(id, AwayLine(step.sender, step.text)));
                expected.bySender[step.sender].push_back(expected.alone.back());
                break;
            case Act::AskUsers:
                expected.lists.push_back(protocol::kUsersHeader);
                break;
            case Act::AskAway:
                expected.lists.push_back(protocol::kAwayHeader);
                break;
        }
    }
    return expected;
}

bool StartsALine(const std::string& block, std::size_t at, std::size_t size) {
    const bool starts = at == 0 || block.compare(at - 2, 2, "\r\n") == 0;
    const bool ends = at + size == block.size() || block.compare(at + size, 2, "\r\n") == 0;
    return starts && ends;
}

// Every line after the list's header is an entry of that list.
bool IsWholeList(const std::string& block, std::string_view header) {
    static const std::regex kUserLine(R"(<[^<>]+> 127\.0\.0\.1 \[[^\r\n]*\])");
    static const std::regex kAwayEntry(R"(\[S\d+\] 12:00 <S\d+> <<[^\r\n]*>>)");
    const std::regex& entry = header == protocol::kUsersHeader ? kUserLine : kAwayEntry;
    std::size_t start = header.size();
    while (start < block.size()) {
        const std::size_t end = std::min(block.find("\r\n", start), block.size());
        if (!std::regex_match(block.substr(start, end - start), entry)) {
            return false;
        }
        start = end + 2;
    }
    return true;
}

void CheckBlocks(const std::vector<std::string>& blocks, const Expected& expected) {
    std::string stream;
    for (const auto& block : blocks) {
        stream += block + "\n";  // apart, as the chat pane shows them
    }
    for (const auto& text : expected.onOwnLine) {
        std::size_t found = 0;
        for (const auto& block : blocks) {
            for (auto at = block.find(text); at != std::string::npos;
                 at = block.find(text, at + 1)) {
                EXPECT_TRUE(StartsALine(block, at, text.size()))
                    << "\"" << text << "\" is glued to another text in:\n"
                    << block;
                ++found;
            }
        }
        EXPECT_EQ(found, 1u) << "\"" << text << "\" in\n" << stream;
    }
    for (const auto& text : expected.alone) {
        EXPECT_EQ(std::ranges::count(blocks, text), 1) << "\"" << text << "\" alone in\n" << stream;
    }
    for (const auto header : expected.lists) {
        const auto list = std::ranges::find_if(
            blocks, [header](const std::string& block) { return block.starts_with(header); });
        ASSERT_NE(list, blocks.end()) << stream;
        EXPECT_TRUE(IsWholeList(*list, header)) << "a list shares its block:\n" << *list;
    }
    for (const auto& [sender, texts] : expected.bySender) {
        std::size_t last = 0;
        for (const auto& text : texts) {
            const auto at = stream.find(text, last);
            EXPECT_NE(at, std::string::npos) << "\"" << text << "\" out of order in\n" << stream;
            last = at == std::string::npos ? last : at;
        }
    }
}

class ClientReadingTest : public ::testing::TestWithParam<std::tuple<Reading, Scenario>> {};

TEST_P(ClientReadingTest, ShowsEveryTextOnItsOwnLineAndEveryListInABlockOfItsOwn) {
    const auto& [reading, scenario] = GetParam();
    ServerOptions options;
    options.pacing = reading.pacing;
    RunningServer server(options);

    PollingReader reader(server.Port(), kReaderId, reading.poll);
    std::map<int, std::unique_ptr<LoopbackClient>> senders;
    const auto connect = [&](int sender) {
        auto& client = senders[sender];
        client = std::make_unique<LoopbackClient>(server.Port());
        client->Login(SenderId(sender));
    };
    std::vector<int> joiningLater;
    for (const Step& step : scenario.steps) {
        if (step.act == Act::Join) {
            joiningLater.push_back(step.sender);
        }
    }
    for (const Step& step : scenario.steps) {
        if (step.act != Act::AskUsers && step.act != Act::AskAway &&
            !senders.contains(step.sender) && std::ranges::count(joiningLater, step.sender) == 0) {
            connect(step.sender);
        }
    }
    const std::string welcome = protocol::JoinedText(kReaderId);
    reader.BlocksHolding({protocol::JoinedText(SenderId(senders.rbegin()->first))});

    for (const Step& step : scenario.steps) {
        const std::string id = SenderId(step.sender);
        switch (step.act) {
            case Act::Say:
                senders.at(step.sender)->Send(protocol::ChatLineText(id, step.text));
                break;
            case Act::Join:
                senders[step.sender] = std::make_unique<LoopbackClient>(server.Port());
                senders[step.sender]->Send(protocol::ChatLineText(id, "/LOGIN"));
                break;
            case Act::Away:
                senders.at(step.sender)->Send(AwayLine(step.sender, step.text));
                break;
            case Act::AskUsers:
                reader.Send(protocol::ChatLineText(kReaderId, "/users"));
                break;
            case Act::AskAway:
                reader.Send(protocol::ChatLineText(kReaderId, "/away"));
                break;
        }
        std::this_thread::sleep_for(kBurstGap);
    }

    const Expected expected = ExpectedOf(scenario);
    std::vector<std::string> awaited = expected.onOwnLine;
    awaited.insert(awaited.end(), expected.alone.begin(), expected.alone.end());
    awaited.insert(awaited.end(), expected.lists.begin(), expected.lists.end());
    const std::vector<std::string> blocks = reader.BlocksHolding(awaited);
    ASSERT_FALSE(blocks.empty());
    EXPECT_TRUE(blocks.front().ends_with("\r\n" + welcome)) << blocks.front();
    CheckBlocks(blocks, expected);
}

TEST(ClientReading, ANewcomerAfterAFullHistorySeesItsOwnLoginInItsFirstBlock) {
    RunningServer server;
    LoopbackClient ann(server.Port());
    ann.Login("Ann");
    const std::string longLine = protocol::ChatLineText("Ann", std::string(8120, 'h'));
    ann.Send(longLine);
    ann.WaitFor(longLine);

    const std::string newcomer = "ABCDEFGHIJKLMNO";  // the most characters an ID has
    PollingReader reader(server.Port(), newcomer, 100ms);
    const std::string joined = protocol::JoinedText(newcomer);
    const std::vector<std::string> blocks = reader.BlocksHolding({joined});
    EXPECT_TRUE(blocks.front().ends_with("End of History Buffer\r\n" + joined))
        << blocks.front().substr(blocks.front().size() -
                                 std::min<std::size_t>(80, blocks.front().size()));
    EXPECT_LE(blocks.front().size(), protocol::kMaxTextBytes);
}

const std::vector<Scenario> kScenarios = {
    {"BurstFromSeveralSenders",
     {Say(0, "one"), Say(1, "two"), Say(2, "three"), Say(3, "four"), Say(0, "five"), Say(1, "six"),
      Say(2, "seven"), Say(3, "eight"), Say(0, "nine"), Say(1, "ten")}},
    {"JoinDuringABurst",
     {Say(0, "a"), Say(1, "b"), Say(0, "c"), Join(2), Say(1, "d"), Say(0, "e"), Say(2, "hi"),
      Say(1, "f")}},
    {"UsersListsInTheMiddleOfChat",
     {Say(0, "a"), Say(1, "b"), AskUsers(), Say(0, "c"), Say(1, "d"), AskUsers(), Say(0, "e")}},
    {"AwayLinesInTheMiddleOfChat",
     {Say(0, "a"), Away(1, "BRB "), Say(0, "b"), Away(0, "AFK "), Say(1, "c"), AskAway(),
      Say(0, "d"), Away(1, "Back")}},
};

// The client polls every 100 ms by default; a user may step that up to 500
// ms, and then the server's pacing must be set above it.
const std::vector<Reading> kReadings = {
    {"DefaultPoll", 100ms, ServerOptions{}.pacing},
    {"SlowestPoll", 500ms, 600ms},
};

INSTANTIATE_TEST_SUITE_P(Scenarios, ClientReadingTest,
                         ::testing::Combine(::testing::ValuesIn(kReadings),
                                            ::testing::ValuesIn(kScenarios)),
                         [](const auto& info) {
                             return std::get<0>(info.param).name + "_" +
                                    std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace quippet::server::testing
