#include "server/history.h"

#include <gtest/gtest.h>

#include <string>

#include "protocol/phrases.h"
#include "protocol/wire.h"

namespace quippet::server {
namespace {

using namespace quippet::protocol;

TEST(History, AnEmptyHistoryStillHoldsBothMarkers) {
    EXPECT_EQ(History(100).Text(), "Start of History Buffer\r\nEnd of History Buffer");
    History none(0);
    none.Add("<Ann> hello");
    EXPECT_EQ(none.Text(), "Start of History Buffer\r\nEnd of History Buffer");
}

TEST(History, KeepsTheLastLinesOldestFirst) {
    History history(3);
    for (const char* line : {"<A> 1", "<B> 2", "<A> 3\r\nand more", "<C> 4", "<A> 5"}) {
        history.Add(line);
    }
    EXPECT_EQ(history.Text(),
              "Start of History Buffer\r\n<A> 3\r\nand more\r\n<C> 4\r\n<A> 5\r\n"
              "End of History Buffer");
}

TEST(History, KeepsOnlyTheNewestWholeLinesThatFitInOneText) {
    History history(1000);
    std::vector<std::string> lines;
    for (char c = 'a'; c <= 'e'; ++c) {
        lines.push_back("<Ann> " + std::string(3000, c));
        history.Add(lines.back());
    }
    EXPECT_EQ(history.Text(), "Start of History Buffer\r\n" + lines[3] + "\r\n" + lines[4] +
                                  "\r\nEnd of History Buffer");
}

TEST(History, FillsTheTextToTheLastByte) {
    const std::size_t room = kMaxTextBytes - std::string("Start of History Buffer\r\n").size() -
                             std::string("End of History Buffer").size();
    History history(10);
    const std::string older = "<Ann> older";
    const std::string exact = "<Ann> " + std::string(room - 2 - 6, 'x');
    history.Add(older);
    history.Add(exact);
    EXPECT_EQ(history.Text().size(), kMaxTextBytes);
    EXPECT_EQ(history.Text().find(older), std::string::npos);
}

TEST(History, ALineTooLongEverToShowLeavesTheOthersInPlace) {
    History history(10);
    history.Add("<Ann> before");
    history.Add("<Ann> " + std::string(kMaxTextBytes - 6, 'x'));
    EXPECT_EQ(history.Text(), "Start of History Buffer\r\n<Ann> before\r\nEnd of History Buffer");
}

}  // namespace
}  // namespace quippet::server
