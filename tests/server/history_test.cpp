/*
 * Checks how the history keeps chat lines and builds the single text that greets a user at login.
 * Add takes lines up to the count given to the constructor, and WelcomeText puts the newest ones
 * that fit between two markers, followed by the message of the day and the login announcement. Two
 * limits are at work: the line count decides what is kept, and kMaxTextBytes decides what is
 * shown. Several tests fill the text to its last byte, so any change to the markers or line ends
 * shows up here.
 */
#include "server/history.h"

#include <gtest/gtest.h>

#include <string>

#include "protocol/phrases.h"
#include "protocol/wire.h"

namespace quippet::server {
namespace {

using namespace quippet::protocol;

const std::string kJoined = "<Dan> just Logged In!";
// The login announcement under an ID of the most characters.
const std::string kLongestJoined = "<ABCDEFGHIJKLMNO> just Logged In!";

TEST(History, AnEmptyHistoryStillHoldsBothMarkers) {
    EXPECT_EQ(History(100).WelcomeText("", kJoined),
              "Start of History Buffer\r\nEnd of History Buffer\r\n" + kJoined);
    // A count of 0 is valid: Add may still be called, and nothing is kept.
    History none(0);
    none.Add("<Ann> hello");
    EXPECT_EQ(none.WelcomeText("", kJoined),
              "Start of History Buffer\r\nEnd of History Buffer\r\n" + kJoined);
}

TEST(History, KeepsTheLastLinesOldestFirst) {
    History history(3);
    // Five lines go into three places, so the first two drop out. The line with a break inside
    // counts as one and is never split.
    for (const char* line : {"<A> 1", "<B> 2", "<A> 3\r\nand more", "<C> 4", "<A> 5"}) {
        history.Add(line);
    }
    EXPECT_EQ(history.WelcomeText("", kJoined),
              "Start of History Buffer\r\n<A> 3\r\nand more\r\n<C> 4\r\n<A> 5\r\n"
              "End of History Buffer\r\n" +
                  kJoined);
}

TEST(History, KeepsOnlyTheNewestWholeLinesThatFitInOneText) {
    History history(1000);
    std::vector<std::string> lines;
    // Each line is 3006 bytes, or 3008 with its line end. Two of them with the markers (25 and 23
    // bytes) and the announcement (21) make 6085 bytes; a third would make 9093, which is over the
    // limit although the count allows 1000 lines.
    for (char c = 'a'; c <= 'e'; ++c) {
        lines.push_back("<Ann> " + std::string(3000, c));
        history.Add(lines.back());
    }
    EXPECT_EQ(history.WelcomeText("", kJoined), "Start of History Buffer\r\n" + lines[3] + "\r\n" +
                                                    lines[4] + "\r\nEnd of History Buffer\r\n" +
                                                    kJoined);
}

TEST(History, WithTheLongestAnnouncementFillsTheTextToTheLastByte) {
    // What is left for history lines once both markers and the announcement have their bytes.
    const std::size_t room = kMaxTextBytes - std::string("Start of History Buffer\r\n").size() -
                             std::string("End of History Buffer\r\n").size() -
                             kLongestJoined.size();
    History history(10);
    const std::string older = "<Ann> older";
    // The 2 is the line end that follows the line and the 6 is the length of "<Ann> ", so this
    // line takes up the room exactly and the older one has none left.
    const std::string exact = "<Ann> " + std::string(room - 2 - 6, 'x');
    history.Add(older);
    history.Add(exact);
    const std::string text = history.WelcomeText("", kLongestJoined);
    EXPECT_EQ(text.size(), kMaxTextBytes);
    EXPECT_TRUE(text.ends_with("End of History Buffer\r\n" + kLongestJoined));
    EXPECT_EQ(text.find(older), std::string::npos);
}

TEST(History, ALineTooLongEverToShowLeavesTheOthersInPlace) {
    History history(10);
    history.Add("<Ann> before");
    // The line is exactly kMaxTextBytes long, so it could be sent by itself but can never stand
    // beside the markers. Were it kept as the newest line, it would block the view of the older
    // ones.
    history.Add("<Ann> " + std::string(kMaxTextBytes - 6, 'x'));
    EXPECT_EQ(history.WelcomeText("", kJoined),
              "Start of History Buffer\r\n<Ann> before\r\nEnd of History Buffer\r\n" + kJoined);
}

TEST(History, TheMessageOfTheDayComesBetweenTheHistoryAndTheAnnouncement) {
    History history(10);
    history.Add("<Ann> hello");
    // The message gets a line end of its own before the announcement. With an empty message, as in
    // the tests above, that line end is left out too.
    EXPECT_EQ(history.WelcomeText("Be kind.\r\nNo spam.", kJoined),
              "Start of History Buffer\r\n<Ann> hello\r\nEnd of History Buffer\r\n"
              "Be kind.\r\nNo spam.\r\n" +
                  kJoined);
}

TEST(History, TheOldestLinesGiveWayToTheMessageOfTheDay) {
    History history(10);
    std::vector<std::string> lines;
    for (char c = 'a'; c <= 'c'; ++c) {
        // Each line is 2006 bytes, or 2008 with its line end; the message below is shortened by
        // just that much.
        lines.push_back("<Ann> " + std::string(2000, c));
        history.Add(lines.back());
    }
    // Room for the newest line alone beside it.
    const std::string motd(MostMotdBytes() - (lines[2].size() + 2), 'm');
    const std::string text = history.WelcomeText(motd, kLongestJoined);
    EXPECT_EQ(text.size(), kMaxTextBytes);
    EXPECT_EQ(text, "Start of History Buffer\r\n" + lines[2] + "\r\nEnd of History Buffer\r\n" +
                        motd + "\r\n" + kLongestJoined);
    // MostMotdBytes is the size at which the markers, the message with its line end and the
    // longest announcement fill the text, so not one history line is shown.
    const std::string longest(MostMotdBytes(), 'm');
    EXPECT_EQ(history.WelcomeText(longest, kLongestJoined).size(), kMaxTextBytes)
        << "the longest message leaves no room for any line";
    // WelcomeText only chooses what to show. A shorter message at a later login can bring the
    // older lines back.
    EXPECT_EQ(history.Lines(), std::deque<std::string>(lines.begin(), lines.end()))
        << "the history itself keeps them";
}

TEST(History, CountsTheLinesItTakes) {
    History history(2);
    EXPECT_EQ(history.Added(), 0u);
    history.Add("<Ann> 1");
    history.Add("<Ann> 2");
    history.Add("<Ann> 3");
    history.Add("<Ann> " + std::string(kMaxTextBytes, 'x'));  // never shown: not taken
    // Added is a running total and not the current size: it still counts the line that the third
    // one pushed out.
    EXPECT_EQ(history.Added(), 3u);
    EXPECT_EQ(history.Lines(), (std::deque<std::string>{"<Ann> 2", "<Ann> 3"}));
}

}  // namespace
}  // namespace quippet::server
