/*
 * Checks the deadlines of many connections kept together. Enter() puts an entry into a phase and
 * starts that phase's timeout at the given time, Next() tells the soonest deadline, and
 * TakeExpired() hands out one entry whose time has come and unlists it. The entries belong to the
 * caller and are compared by address. All times are arguments, so nothing sleeps.
 */
#include "server/connection_deadlines.h"

#include <gtest/gtest.h>

#include <optional>

namespace quippet::server {
namespace {

using namespace std::chrono_literals;
using Clock = ConnectionDeadlines::Clock;

const Clock::time_point kStart{1000s};

class ConnectionDeadlinesTest : public ::testing::Test {
protected:
    // Everything whose time has run out at `now`, soonest first.
    std::vector<const DeadlineEntry*> Expired(Clock::time_point now) {
        std::vector<const DeadlineEntry*> expired;
        // Ends because each call unlists the entry it returns; null means that nothing more has
        // expired at this time.
        while (const DeadlineEntry* entry = deadlines_.TakeExpired(now)) {
            expired.push_back(entry);
        }
        return expired;
    }

    // The timeouts in order: logging in, logged in and idle, closing, pacing.
    ConnectionDeadlines deadlines_{60s, 900s, 2s, 200ms};
    DeadlineEntry ann_;
    DeadlineEntry bob_;
};

TEST_F(ConnectionDeadlinesTest, ANewConnectionHasTheLoginTimeoutWhateverItSends) {
    deadlines_.Enter(ann_, Phase::LoggingIn, kStart);
    deadlines_.Heard(ann_, kStart + 30s);
    EXPECT_EQ(deadlines_.When(ann_), kStart + 60s);
    EXPECT_EQ(deadlines_.Next(), kStart + 60s);
    EXPECT_TRUE(Expired(kStart + 59s).empty());
    // The deadline itself already counts as expired: nothing at 59 s, the entry at 60 s.
    EXPECT_EQ(Expired(kStart + 60s), std::vector<const DeadlineEntry*>{&ann_});
    // Being taken unlists an entry but keeps its phase, so the caller can still tell which timeout
    // ran out.
    EXPECT_EQ(ann_.CurrentPhase(), Phase::LoggingIn);
    EXPECT_EQ(deadlines_.Timeout(ann_.CurrentPhase()), 60s);
    EXPECT_FALSE(ann_.Listed());
    EXPECT_EQ(deadlines_.Next(), std::nullopt);
}

TEST_F(ConnectionDeadlinesTest, ALoggedInConnectionHasTheIdleTimeoutFromTheLastThingHeard) {
    deadlines_.Enter(ann_, Phase::LoggedIn, kStart);
    deadlines_.Enter(bob_, Phase::LoggedIn, kStart + 5s);
    // Moves Ann from 900 s to 1200 s, behind Bob at 905 s, although she entered first.
    deadlines_.Heard(ann_, kStart + 300s);  // a keep-alive
    EXPECT_EQ(deadlines_.When(ann_), kStart + 1200s);
    EXPECT_EQ(deadlines_.Next(), kStart + 905s);
    EXPECT_EQ(Expired(kStart + 1200s), (std::vector<const DeadlineEntry*>{&bob_, &ann_}));
    EXPECT_EQ(deadlines_.Timeout(Phase::LoggedIn), 900s);
}

TEST_F(ConnectionDeadlinesTest, AnIdleTimeoutShorterThanTheLoginTimeoutComesFirst) {
    ConnectionDeadlines deadlines(60s, 2s, 2s, 200ms);
    deadlines.Enter(bob_, Phase::LoggingIn, kStart);
    deadlines.Enter(ann_, Phase::LoggingIn, kStart);
    // Entering again replaces the login deadline instead of adding a second one: Ann now ends at 1
    // s + 2 s, and the second take below finds nothing.
    deadlines.Enter(ann_, Phase::LoggedIn, kStart + 1s);
    EXPECT_EQ(deadlines.Next(), kStart + 3s);
    EXPECT_EQ(deadlines.TakeExpired(kStart + 3s), &ann_);
    EXPECT_EQ(deadlines.TakeExpired(kStart + 3s), nullptr);
    EXPECT_EQ(deadlines.Next(), kStart + 60s);
}

TEST_F(ConnectionDeadlinesTest, AClosingConnectionHasItsOwnDeadline) {
    deadlines_.Enter(ann_, Phase::LoggedIn, kStart);
    deadlines_.Enter(ann_, Phase::Closing, kStart + 10s);
    // Would give 13 s if hearing from a closing connection counted; it stays at 10 s + 2 s.
    deadlines_.Heard(ann_, kStart + 11s);
    EXPECT_EQ(ann_.CurrentPhase(), Phase::Closing);
    EXPECT_EQ(deadlines_.When(ann_), kStart + 12s);
    EXPECT_EQ(Expired(kStart + 12s), std::vector<const DeadlineEntry*>{&ann_});
}

TEST_F(ConnectionDeadlinesTest, AConnectionThatLeavesOrIsGoneNoLongerCounts) {
    deadlines_.Enter(ann_, Phase::LoggedIn, kStart);
    deadlines_.Enter(bob_, Phase::LoggedIn, kStart + 1s);
    ConnectionDeadlines::Leave(ann_);
    deadlines_.Heard(ann_, kStart + 2s);  // not listed: stays out
    EXPECT_EQ(deadlines_.Next(), kStart + 901s);
    {
        // Leaves by its destructor at the end of the scope, without a call to Leave(), so Next()
        // falls back to Bob's 901 s.
        DeadlineEntry carl;
        deadlines_.Enter(carl, Phase::LoggingIn, kStart);
        EXPECT_EQ(deadlines_.Next(), kStart + 60s);
    }
    EXPECT_EQ(deadlines_.Next(), kStart + 901s);
    EXPECT_EQ(Expired(kStart + 10000s), std::vector<const DeadlineEntry*>{&bob_});
}

TEST_F(ConnectionDeadlinesTest, APaceIsAnEntryOfItsOwnBesideTheConnectionsPhase) {
    // One entry holds one phase at a time, so pacing needs a second entry if the idle timeout is
    // to keep running.
    DeadlineEntry annsPace;
    deadlines_.Enter(ann_, Phase::LoggedIn, kStart);
    deadlines_.Enter(annsPace, Phase::Pacing, kStart + 1s);
    deadlines_.Enter(bob_, Phase::Pacing, kStart + 1100ms);
    EXPECT_EQ(deadlines_.Next(), kStart + 1200ms);
    EXPECT_EQ(Expired(kStart + 1299ms), std::vector<const DeadlineEntry*>{&annsPace});
    EXPECT_EQ(Expired(kStart + 1300ms), std::vector<const DeadlineEntry*>{&bob_});
    EXPECT_EQ(ann_.CurrentPhase(), Phase::LoggedIn);
    EXPECT_EQ(deadlines_.Next(), kStart + 900s) << "the idle timeout runs on";
}

}  // namespace
}  // namespace quippet::server
