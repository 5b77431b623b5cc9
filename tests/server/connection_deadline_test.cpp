/*
 * Fixes which events move the time at which a single connection runs out. Every time is passed in,
 * so no test waits. Heard() pushes the deadline back only while the connection is logged in;
 * LoggedIn() and Closing() switch the rule that applies.
 */
#include "server/connection_deadline.h"

#include <gtest/gtest.h>

namespace quippet::server {
namespace {

using namespace std::chrono_literals;
using Phase = ConnectionDeadline::Phase;

const ConnectionDeadline::Clock::time_point kConnected{1000s};

TEST(ConnectionDeadline, ANewConnectionHasTheLoginTimeoutWhateverItSends) {
    ConnectionDeadline deadline(kConnected, 60s, 900s);
    EXPECT_EQ(deadline.CurrentPhase(), Phase::LoggingIn);
    EXPECT_EQ(deadline.When(), kConnected + 60s);
    deadline.Heard(kConnected + 30s);
    EXPECT_EQ(deadline.When(), kConnected + 60s);
    EXPECT_EQ(deadline.Timeout(), 60s);
}

// LoggedIn() takes no time: the idle timeout counts from the last Heard(), even one made during
// login, hence 5 s + 900 s.
TEST(ConnectionDeadline, ALoggedInConnectionHasTheIdleTimeoutFromTheLastThingHeard) {
    ConnectionDeadline deadline(kConnected, 60s, 900s);
    deadline.Heard(kConnected + 5s);
    deadline.LoggedIn();
    EXPECT_EQ(deadline.When(), kConnected + 5s + 900s);
    deadline.Heard(kConnected + 300s);  // a keep-alive
    EXPECT_EQ(deadline.When(), kConnected + 1200s);
    EXPECT_EQ(deadline.Timeout(), 900s);
}

TEST(ConnectionDeadline, AnIdleTimeoutShorterThanTheLoginTimeoutBringsTheDeadlineForward) {
    ConnectionDeadline deadline(kConnected, 60s, 2s);
    deadline.Heard(kConnected + 1s);
    deadline.LoggedIn();
    EXPECT_EQ(deadline.When(), kConnected + 3s);
}

// Closing() is given the end itself, not a duration, and a later Heard() leaves it alone.
TEST(ConnectionDeadline, AClosingConnectionHasItsOwnDeadline) {
    ConnectionDeadline deadline(kConnected, 60s, 900s);
    deadline.LoggedIn();
    deadline.Closing(kConnected + 2s);
    deadline.Heard(kConnected + 1s);
    EXPECT_EQ(deadline.CurrentPhase(), Phase::Closing);
    EXPECT_EQ(deadline.When(), kConnected + 2s);
}

}  // namespace
}  // namespace quippet::server
