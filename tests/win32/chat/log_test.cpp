// The chat log on disk: with AutoRecord on, every block the server sends is appended
// to QUIPPETLOG.TXT behind the date and time of its arrival.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <optional>
#include <ostream>
#include <regex>
#include <string>

#include "chat_client.h"
#include "driver/chat_server.h"
#include "local_clock.h"
#include "window/front_end.h"

namespace quippet::chat_test {
namespace {

// PopupMenu's command ids: this base plus the item's place in the menu.
constexpr UINT kMenuIdBase = 1000;

struct Recording {
    std::string how;
    std::optional<std::string> settings;
    // Run on the started client; false when it failed.
    std::function<bool(const ChatClient&)> turnOn;
    bool records;
};

void PrintTo(const Recording& recording, std::ostream* out) { *out << recording.how; }

class ChatLogTest : public testing::TestWithParam<Recording> {};

TEST_P(ChatLogTest, HoldsAnotherUsersLineBehindItsDateAndTime) {
    const Recording& recording = GetParam();
    driver::ChatServer server;
    ChatClient ann(recording.settings);
    ASSERT_TRUE(recording.turnOn(ann));
    ClockSpan session;
    ASSERT_TRUE(ann.Connect(server.Port(), "Ann")) << ann.ChatText();
    ASSERT_TRUE(ann.LogIn());
    auto bob = LogInAs(server.Port(), "Bob");
    ASSERT_TRUE(bob);
    ASSERT_TRUE(ann.WaitForUsers({"Ann", "Bob"})) << ann[Control::UsersPane].Text();

    ClockSpan arrival;
    const std::size_t mark = ann.ChatMark();
    ASSERT_TRUE(bob->Send("<Bob> good morning"));
    // The block is recorded before it is shown.
    ASSERT_TRUE(ann.WaitForChat("<Bob> good morning\r\n", mark));
    arrival.End();
    session.End();

    if (!recording.records) {
        EXPECT_FALSE(ann.Folder().Exists(kChatLogFile));
        return;
    }
    const std::string log = ann.Folder().ReadFile(kChatLogFile);
    // A record: date, a space, time, a space, the block as it came, CR LF. The last
    // one holds Bob's line.
    std::smatch last;
    ASSERT_TRUE(std::regex_search(log, last, std::regex("\r\n([^\r\n]+) <Bob> good morning\r\n$")))
        << log;
    EXPECT_TRUE(arrival.HoldsDateAndTime(last[1].str()))
        << last[1] << " is not one of " << testing::PrintToString(arrival.DateAndTimeTexts());
    // The first one the history that the server sends at the login: blocks that hold
    // line breaks are recorded as they came.
    std::smatch first;
    ASSERT_TRUE(
        std::regex_search(log, first, std::regex("^([^\r\n]+) Start of History Buffer\r\n")))
        << log;
    EXPECT_TRUE(session.HoldsDateAndTime(first[1].str()))
        << first[1] << " is not one of " << testing::PrintToString(session.DateAndTimeTexts());
}

const auto kNothingMore = [](const ChatClient&) { return true; };

INSTANTIATE_TEST_SUITE_P(
    AutoRecord, ChatLogTest,
    testing::Values(Recording{"SettingsFile", SettingsText({{23, "1"}}), kNothingMore, true},
                    Recording{"MenuItem", std::nullopt,
                              [](const ChatClient& client) {
                                  client.Main().Post(
                                      WM_COMMAND,
                                      kMenuIdBase + static_cast<UINT>(MenuItem::ToggleAutoRecord));
                                  return client.WaitForStatus("AutoRecord is ON");
                              },
                              true},
                    Recording{"Off", std::nullopt, kNothingMore, false}),
    [](const testing::TestParamInfo<Recording>& info) { return info.param.how; });

}  // namespace
}  // namespace quippet::chat_test
