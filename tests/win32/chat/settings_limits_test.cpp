// A settings file edited by hand past what the client's boxes take, or cut short: the
// client still starts at once, with each box holding what it takes.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <ostream>
#include <string>

#include "chat/chat_client.h"

namespace quippet::chat_test {
namespace {

const std::string kLongAddress = "10." + std::string(100 * 1024, '7');
const std::string kLongHostName = "chat." + std::string(100 * 1024, 'h') + ".test";

struct FileCase {
    const char* name;
    std::string settings;
    std::function<void(const ChatClient&)> expect;
    friend void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }
};

class SettingsLimitsTest : public ::testing::TestWithParam<FileCase> {};

TEST_P(SettingsLimitsTest, ClientStartsWithWhatItsBoxesTake) {
    // The main window must come within the driver's usual wait.
    const ChatClient client(GetParam().settings);
    GetParam().expect(client);
}

INSTANTIATE_TEST_SUITE_P(
    HandEdited, SettingsLimitsTest,
    ::testing::Values(
        FileCase{"LongTextsAndLongNumbers",
                 SettingsText({{1, kLongAddress},
                               {2, std::string(40, 'A')},
                               {14, std::string(20'000, ' ') + "1"},
                               {15, kLongHostName},
                               {16, std::string(10'000, '9')}}),
                 [](const ChatClient& client) {
                     EXPECT_EQ(client[Control::IpBox].Text(), kLongAddress.substr(0, 255));
                     EXPECT_EQ(client[Control::IdBox].Text(), std::string(15, 'A'));
                     EXPECT_EQ(client[Control::FqdnBox].Text(), kLongHostName.substr(0, 255));
                     EXPECT_EQ(client[Control::AwayListCheck].CheckState(), BST_CHECKED);
                     // The greeting names the address as the box holds it (in
                     // pieces, as a long line is shown).
                     std::string chat = client.ChatText();
                     std::erase(chat, '\r');
                     std::erase(chat, '\n');
                     EXPECT_NE(chat.find(kLongAddress.substr(0, 255)), std::string::npos);
                     EXPECT_EQ(chat.find(kLongAddress.substr(0, 256)), std::string::npos);
                 }},
        FileCase{"CutShortAfterTheUserId", "10.0.0.5\r\nAnn\r\n",
                 [](const ChatClient& client) {
                     EXPECT_EQ(client[Control::IpBox].Text(), "10.0.0.5");
                     EXPECT_EQ(client[Control::IdBox].Text(), "Ann");
                     EXPECT_EQ(client[Control::PortBox].Text(), "54537");
                     // The window keeps its first place and size.
                     const Rect place = client.Main().Place();
                     EXPECT_EQ(place.left, 80);
                     EXPECT_EQ(place.top, 80);
                     EXPECT_EQ(place.width, 420);
                     EXPECT_EQ(place.height, 420);
                 }}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace quippet::chat_test
