/*
 * Checks the texts the server writes itself: announcements, notices, help, the user list and the
 * away list. Since the client acts on certain phrases in whatever it receives, some texts must
 * contain them and others must not. The list tests also build more entries than fit in one text,
 * then walk the result with a regular expression to prove that it was cut between entries.
 */
#include "server/replies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "protocol/lines.h"
#include "protocol/phrases.h"
#include "protocol/wire.h"

namespace quippet::server {
namespace {

using namespace quippet::protocol;

// The phrases a client reacts to wherever they appear in a text it receives.
const std::vector<std::string> kClientPhrases = {
    "> just Logged In!",
    "] Left the Server!",
    "Users on Server",
    "Start of History Buffer",
    "End of History Buffer",
    "Flash Msgs:",
    "> <<",
    ">>",
};

TEST(Replies, AnnouncementsAndRelayedAwayLinesCarryTheClientsPhrases) {
    EXPECT_EQ(JoinedText("Ann"), "<Ann> just Logged In!");
    EXPECT_EQ(LeftText("Ann"), "[Ann] Left the Server!");
    EXPECT_EQ(AwayRelayText("Ann", "12:00:00 <Ann> <<BRB >>"), "[Ann] 12:00:00 <Ann> <<BRB >>");
}

TEST(Replies, NoticesAndHelpHoldNoPhraseAClientWouldActOn) {
    std::vector<std::string_view> texts = {HelpText()};
    // Kept by hand: a new notice is checked against the phrases only once it is added here.
    for (auto notice :
         {Notice::NotLoggedIn, Notice::BadId, Notice::IdTaken, Notice::Impersonation,
          Notice::ServerPhrase, Notice::TooLong, Notice::AwayTooLong, Notice::ControlCharacters,
          Notice::NotUnderstood, Notice::ServerFull, Notice::LoginTimeout, Notice::IdleTimeout}) {
        texts.push_back(NoticeText(notice));
        EXPECT_FALSE(NoticeLogText(notice).empty());
    }
    for (const auto text : texts) {
        EXPECT_FALSE(text.empty());
        for (const auto& phrase : kClientPhrases) {
            EXPECT_EQ(text.find(phrase), std::string_view::npos) << text;
        }
    }
}

// Every client shows the server's own texts alike, whatever its code page.
TEST(Replies, TheServersOwnTextsAreAscii) {
    std::vector<std::string> texts = {std::string(HelpText()), LookAlikeRefusal("Ann"),
                                      std::string(kUsersHeader), std::string(kAwayHeader)};
    // Relies on the enumerators running from 0 without gaps, with Stopping the last. A notice
    // placed after Stopping would be left out of the check.
    for (int notice = 0; notice <= static_cast<int>(Notice::Stopping); ++notice) {
        texts.emplace_back(NoticeText(static_cast<Notice>(notice)));
    }
    for (const auto& text : texts) {
        EXPECT_TRUE(std::ranges::all_of(text, [](char c) {
            // Where char is signed, a byte such as 0xe9 is negative and would pass as below 0x80
            // without the cast.
            return static_cast<unsigned char>(c) < 0x80;
        })) << text;
    }
}

// The client reads a notice that ends the connection as the answer to its login.
TEST(Replies, NoticesThatEndTheConnectionStartAsTheClientReadsThem) {
    for (auto notice : {Notice::BadId, Notice::IdTaken, Notice::ServerFull, Notice::AddressBusy,
                        Notice::IdBanned}) {
        EXPECT_TRUE(NoticeText(notice).starts_with(protocol::kRefusalStart)) << NoticeText(notice);
    }
    for (auto notice :
         {Notice::MadeRoom, Notice::Banned, Notice::LoginTimeout, Notice::IdleTimeout}) {
        EXPECT_TRUE(NoticeText(notice).starts_with(protocol::kClosingStart)) << NoticeText(notice);
    }
}

TEST(UserList, HeaderTakesExactlyTheNineteenCharactersTheClientDrops) {
    const std::vector<UserListing> users = {{"Ann", "127.0.0.2", "2024-05-01 09:00:00"},
                                            {"Bob Lee", "10.1.2.3", "2024-05-01 09:05:00"}};
    const std::string text = UserListText(users);
    // The phrase has to lie wholly within the first 19 characters. The list itself must start
    // right after them, or the client would lose part of the first user.
    EXPECT_NE(text.substr(0, 19).find("Users on Server"), std::string::npos);
    EXPECT_EQ(text.substr(19),
              "<Ann> 127.0.0.2 [2024-05-01 09:00:00]\r\n"
              "<Bob Lee> 10.1.2.3 [2024-05-01 09:05:00]\r\n");
}

TEST(UserList, TooManyUsersAreCutBetweenLinesToFitOneText) {
    std::vector<std::string> ids;
    ids.reserve(300);
    for (int i = 0; i < 300; ++i) {
        ids.push_back("CrowdMember" + std::to_string(1000 + i));
    }
    std::vector<UserListing> users;
    users.reserve(ids.size());
    for (const auto& id : ids) {
        users.push_back({id, "255.255.255.255", "2024-05-01 09:00:00"});
    }
    const std::string text = UserListText(users);
    ASSERT_LE(text.size(), kMaxTextBytes);
    EXPECT_NE(text.substr(0, 19).find("Users on Server"), std::string::npos);

    const std::regex userLine(
        R"(<CrowdMember(\d+)> 255\.255\.255\.255 \[2024-05-01 09:00:00\]\r\n)");
    std::size_t listed = 0;
    auto position = text.cbegin() + 19;
    // match_continuous makes each match start exactly at the position reached, so stray bytes
    // between two lines end the loop instead of being skipped.
    for (std::smatch match; std::regex_search(position, text.cend(), match, userLine,
                                              std::regex_constants::match_continuous);
         position = match.suffix().first) {
        // The count of lines seen so far is also the index of the next user expected, so a skipped
        // or swapped user shows up here.
        EXPECT_EQ(match[1], std::to_string(1000 + listed)) << "users keep their order";
        ++listed;
    }
    ASSERT_GT(listed, 0u);
    // What the loop left over must be the closing line alone, and its number must make up the 300:
    // with 100 listed, it would say "+ 200 more users".
    EXPECT_EQ(std::string(position, text.cend()),
              "+ " + std::to_string(300 - listed) + " more users\r\n");
    EXPECT_GT(text.size() + 200, kMaxTextBytes) << "the text should be about full";
}

TEST(UserList, IsCutOnlyWhenItWouldPassTheLimit) {
    // Lines of 100 bytes: "<" + ID + "> " + address + " [" + since + "]" CR LF.
    const std::string id = "U";
    const std::string address = "1.2.3.4";
    // The 8 bytes are the brackets, blanks and CR LF around the three fields. With an id of 1 byte
    // and an address of 7, the third field gets 84.
    const std::string since(100 - 8 - id.size() - address.size(), 's');
    const std::size_t whole = (kMaxTextBytes - kUsersHeader.size()) / 100;
    // The last line takes up the remainder. If 1,050 bytes were left after the header, there would
    // be nine lines of 100 and a last one of 150, with 84 + 50 = 134 bytes in this field.
    std::string last(since.size() + (kMaxTextBytes - kUsersHeader.size()) % 100, 's');
    std::vector<UserListing> users(whole - 1, UserListing{id, address, since});
    users.push_back({id, address, last});  // ends exactly at the limit

    const std::string full = UserListText(users);
    EXPECT_EQ(full.size(), kMaxTextBytes);
    EXPECT_TRUE(full.ends_with(last + "]\r\n"));

    last += 's';
    // Set again because growing the string does not carry over to the listing. The list is now one
    // byte too long, and the cut must appear.
    users.back().since = last;
    const std::string cut = UserListText(users);
    EXPECT_LE(cut.size(), kMaxTextBytes);
    EXPECT_TRUE(cut.ends_with(" more users\r\n"));
}

TEST(AwayList, ListsTheEntriesOnePerLineBehindTheHeader) {
    const std::vector<std::string> entries = {"[Ann] 12:00 <Ann> <<BRB >>",
                                              "[Bob] 12:01 <Bob> <<AFK >>"};
    EXPECT_EQ(AwayListText(entries),
              "\r\nFlash Msgs:\r\n[Ann] 12:00 <Ann> <<BRB >>\r\n[Bob] 12:01 <Bob> <<AFK >>\r\n");
    const std::string none = AwayListText({});
    EXPECT_TRUE(none.starts_with("\r\nFlash Msgs:\r\n"));
    // An empty list must not hold the mark of an away line, which the client would react to.
    EXPECT_EQ(none.find("> <<"), std::string::npos);
}

TEST(AwayList, TooManyEntriesKeepTheNewestThatFit) {
    std::vector<std::string> entries;
    entries.reserve(100);
    for (int i = 0; i < 100; ++i) {
        entries.push_back("[U" + std::to_string(i) + "] " + std::string(200, 't') + " <U" +
                          std::to_string(i) + "> <<Away>>");
    }
    const std::string text = AwayListText(entries);
    ASSERT_LE(text.size(), kMaxTextBytes);
    ASSERT_TRUE(text.starts_with(kAwayHeader));

    // The \1 requires the number in the brackets to come back in the id, so a match cannot be
    // pieced together from two entries.
    const std::regex entry(R"(\[U(\d+)\] t{200} <U\1> <<Away>>\r\n)");
    std::vector<int> kept;
    auto position = text.cbegin() + static_cast<std::ptrdiff_t>(kAwayHeader.size());
    for (std::smatch match; std::regex_search(position, text.cend(), match, entry,
                                              std::regex_constants::match_continuous);
         position = match.suffix().first) {
        kept.push_back(std::stoi(match[1]));
    }
    EXPECT_EQ(position, text.cend()) << "whole entries only";
    ASSERT_FALSE(kept.empty());
    // Entries are given oldest first, so 99 is the newest. Together with the steps of one checked
    // below, this proves that only the oldest were dropped.
    EXPECT_EQ(kept.back(), 99);
    for (std::size_t i = 1; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i], kept[i - 1] + 1);
    }
    // An entry with a two-digit number takes 223 bytes with its CR LF, so less than 250 bytes
    // unused means at most about one more could have fitted.
    EXPECT_GT(text.size() + 250, kMaxTextBytes) << "as many as fit";
}

}  // namespace
}  // namespace quippet::server
