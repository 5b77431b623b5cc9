// The chat log on disk: with AutoRecord on, every block the server sends is appended
// to QUIPPETLOG.TXT behind the date and time of its arrival; "B" moves it into
// QUIPPETLOG_BAK.TXT, and a client ended in the middle of that leaves no torn backup.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <regex>
#include <string>

#include "chat/chat_client.h"
#include "chat/local_clock.h"
#include "driver/chat_server.h"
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

// A log of `count` records, each one told apart by its number.
std::string NumberedRecords(int first, int count) {
    std::string records;
    for (int n = first; n < first + count; ++n) {
        records += "12/21/2011 3:04:05 PM <Ann> record " + std::to_string(n) +
                   " of a long chat, kept in the log until it is dumped\r\n";
    }
    return records;
}

TEST(BackupDumpTest, ClientEndedDuringADumpLeavesABackupOfWholeRecordsNoneTwice) {
    constexpr std::string_view kDumped =
        "QUIPPETLOG.TXT Cleared and content Saved to QUIPPETLOG_BAK.TXT";
    const std::string older = NumberedRecords(0, 10);
    // About 64 MB: the append takes long enough to be ended half-way.
    const std::string log = NumberedRecords(10, 800'000);
    ChatClient client;
    client.Folder().WriteFile("QUIPPETLOG_BAK.TXT", older);
    client.Folder().WriteFile(kChatLogFile, log);
    const std::filesystem::path backup = client.Folder() / "QUIPPETLOG_BAK.TXT";

    client[Control::DumpLogButton].PostClick();
    ASSERT_TRUE(driver::WaitUntil([&] { return std::filesystem::file_size(backup) > older.size(); },
                                  std::chrono::seconds(60)));
    client.Process().Kill();
    const std::uintmax_t leftAt = std::filesystem::file_size(backup);
    SCOPED_TRACE("the client ended with " + std::to_string(leftAt - older.size()) + " of " +
                 std::to_string(log.size()) + " bytes appended");

    client.Restart();
    const std::string repaired = client.Folder().ReadFile("QUIPPETLOG_BAK.TXT");
    const bool firstDumpFinished = repaired.size() > older.size();
    if (firstDumpFinished) {
        EXPECT_EQ(repaired, older + log);
    } else {
        EXPECT_EQ(repaired, older) << "the start cut the backup back";
        EXPECT_EQ(client.Folder().ReadFile(kChatLogFile), log);
    }

    client[Control::DumpLogButton].PostClick();
    ASSERT_TRUE(client.WaitForStatus(kDumped, std::chrono::seconds(60))) << client.Status();
    const std::string saved = client.Folder().ReadFile("QUIPPETLOG_BAK.TXT");
    ASSERT_TRUE(saved.starts_with(older + log)) << "the backup holds every record once, whole";
    const std::string rest = saved.substr(older.size() + log.size());
    // After a dump that had finished, the second one saves the header it started.
    EXPECT_TRUE(firstDumpFinished ? std::regex_match(rest, std::regex("New QUIPPETLOG File Started "
                                                                      "on [^\r\n]+\r\n\r\n"))
                                  : rest.empty())
        << rest;
    EXPECT_TRUE(std::regex_match(client.Folder().ReadFile(kChatLogFile),
                                 std::regex("New QUIPPETLOG File Started on [^\r\n]+\r\n\r\n")));
    EXPECT_FALSE(client.Folder().Exists("QUIPPETLOG_BAK.LEN"));
}

}  // namespace
}  // namespace quippet::chat_test
