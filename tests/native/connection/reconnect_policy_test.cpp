// The reconnect's policy as a value, without a clock: the back-off and its
// jitter, which ends of a link start a reconnect, and what stops one.
#include "connection/reconnect_policy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quippet {
namespace {

// Feeds ReconnectPolicy the drops, failed attempts, logins and interruptions of a link and
// compares the step it answers with. The first two tests take the back-off and its jitter by
// themselves; the table then runs each row's steps through a single policy, so that its counts
// carry over from step to step. The jitter comes from a function handed in with the call, which
// lets the tests fix it. This one returns the middle of [0, 1), where the factor is 1.0 and a wait
// equals its back-off exactly.
const UnitRandom kNoJitter = [] { return 0.5; };

TEST(ReconnectPolicyTest, TheBackOffDoublesFromTwoSecondsUpToAMinute) {
    // Doubling would give 64000 for try 6, so the limit of 60000 takes over from there.
    const std::vector<unsigned> expected{2000, 4000, 8000, 16000, 32000, 60000, 60000, 60000};
    for (int tryNumber = 1; tryNumber <= static_cast<int>(expected.size()); ++tryNumber) {
        // Tries count from 1 and the vector from 0.
        EXPECT_EQ(ReconnectPolicy::BackOffMs(tryNumber), expected[tryNumber - 1]) << tryNumber;
    }
    // Doubling this often would go far beyond an unsigned, so the limit has to hold for any large
    // try number, not just the first few past it.
    EXPECT_EQ(ReconnectPolicy::BackOffMs(100000), 60000u) << "no overflow after hours";
}

// The random number in [0, 1) spreads each wait over ±20 % of its back-off.
TEST(ReconnectPolicyTest, TheJitterStaysWithinAFifthOfTheBackOff) {
    struct Case {
        double unit;
        // What the back-off is multiplied by, 0.8 + 0.4 * unit: a unit of 0.25 gives 0.9, which
        // makes the 4000 ms of try 2 into 3600.
        double factor;
    };
    // 0.999999 stands in for the upper end, since 1 itself is outside the range.
    for (const Case c :
         {Case{0.0, 0.8}, Case{0.25, 0.9}, Case{0.5, 1.0}, Case{0.75, 1.1}, Case{0.999999, 1.2}}) {
        // TurnOn is not called, so this also relies on a new policy being switched on.
        ReconnectPolicy policy;
        // This drop starts the reconnect and uses up try 1, which is why the loop begins at 2.
        policy.AfterDrop(LoginOutcome::LoggedIn, [&] { return c.unit; });
        for (int tryNumber = 2; tryNumber <= 8; ++tryNumber) {
            const ReconnectStep step = policy.AfterFailedAttempt([&] { return c.unit; });
            // std::get throws if the step holds something else, so the test must stop here first.
            ASSERT_TRUE(std::holds_alternative<ReconnectWait>(step));
            const ReconnectWait wait = std::get<ReconnectWait>(step);
            EXPECT_EQ(wait.tryNumber, tryNumber);
            // The 1 ms of tolerance covers rounding to whole milliseconds. The jitter is applied
            // after the limit, so a wait can pass a minute: 60000 * 1.2 = 72000.
            EXPECT_NEAR(wait.delayMs, ReconnectPolicy::BackOffMs(tryNumber) * c.factor, 1)
                << "unit " << c.unit << ", try " << tryNumber;
        }
    }
}

// One thing that happens to the link, and the step the policy answers with.
struct Input {
    // The kind decides which policy method is called, and with it which of the two fields below is
    // read.
    enum Kind { Drop, FailedAttempt, Interrupt, LoggedIn, Lasted } kind;
    // Read for a Drop; the other kinds leave it at its default.
    LoginOutcome outcome = LoginOutcome::NotLoggedIn;
    // Read for an Interrupt alone.
    ReconnectStop why = ReconnectStop::UserAction;
};
Input DropWith(LoginOutcome outcome) { return {Input::Drop, outcome}; }
const Input kDropLoggedIn = DropWith(LoginOutcome::LoggedIn);
const Input kIdTaken = DropWith(LoginOutcome::IdTaken);
const Input kRefused = DropWith(LoginOutcome::Refused);
const Input kDropUnanswered = DropWith(LoginOutcome::NotLoggedIn);
const Input kFailed{Input::FailedAttempt};
const Input kAnnounced{Input::LoggedIn};
const Input kLasted{Input::Lasted};
// The empty braces fill the outcome, which an interruption does not use.
Input InterruptFor(ReconnectStop why) { return {Input::Interrupt, {}, why}; }

// The wait expected without jitter: Wait(3) is try 3 after 8000 ms.
ReconnectWait Wait(int tryNumber) { return {tryNumber, ReconnectPolicy::BackOffMs(tryNumber)}; }

struct Step {
    Input input;
    // The full answer, compared by value: a wait with its try and delay, a reason for stopping, or
    // nothing.
    ReconnectStep expected;
    int tryAfter;  // Try() once the step is taken
};

struct Case {
    const char* name;
    // Whether reconnecting is switched on before the first step.
    bool on;
    std::vector<Step> steps;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ReconnectPolicyCaseTest : public ::testing::TestWithParam<Case> {};

TEST_P(ReconnectPolicyCaseTest, AnswersEachStepAsItsRowSays) {
    // One policy serves the whole row, so a step's answer depends on the steps before it.
    ReconnectPolicy policy;
    policy.TurnOn(GetParam().on);
    int number = 0;
    for (const Step& step : GetParam().steps) {
        ++number;
        // LoggedIn and Lasted return no step, so for them this default value is what gets
        // compared, and their rows expect kNothing.
        ReconnectStep got;
        switch (step.input.kind) {
            case Input::Drop:
                got = policy.AfterDrop(step.input.outcome, kNoJitter);
                break;
            case Input::FailedAttempt:
                got = policy.AfterFailedAttempt(kNoJitter);
                break;
            case Input::Interrupt:
                got = policy.Interrupt(step.input.why);
                break;
            case Input::LoggedIn:
                policy.LoggedIn();
                break;
            case Input::Lasted:
                policy.Lasted();
                break;
        }
        // EXPECT lets the row run on after a mismatch, and the step number tells which entry was
        // wrong.
        EXPECT_EQ(got, step.expected) << "step " << number;
        EXPECT_EQ(policy.Try(), step.tryAfter) << "step " << number;
        // The policy is running exactly when it has a try number above 0.
        EXPECT_EQ(policy.Running(), step.tryAfter > 0) << "step " << number;
    }
}

// A default-constructed variant holds its first alternative, which here means neither a wait nor a
// stop.
const ReconnectStep kNothing;

// Outside a reconnect, a drop after an announced login is what starts one; inside it, a drop
// before the login or a failed attempt moves on to the next try. Refusals add up even with a taken
// id or a failed attempt between them: those at tries 1 and 4 are answered with waits 2 and 5, and
// the third stops it. The first drop already counts as a short link, so two more announced logins
// that drop stop it too. An announced login leaves the try number alone; Lasted or an interruption
// sets it to 0 and clears the counts.
INSTANTIATE_TEST_SUITE_P(
    Rules, ReconnectPolicyCaseTest,
    ::testing::Values(
        Case{
            "ADropAfterTheLoginWasAnnouncedTriesInTwoSeconds", true, {{kDropLoggedIn, Wait(1), 1}}},
        Case{"TurnedOffNoDropStartsOne", false, {{kDropLoggedIn, kNothing, 0}}},
        // The user's own login that the server refused or never announced.
        Case{"ADropOfALoginNotAnnouncedStartsNone",
             true,
             {{kDropUnanswered, kNothing, 0}, {kIdTaken, kNothing, 0}, {kRefused, kNothing, 0}}},
        Case{"TheUsersFailedAttemptStartsNone", true, {{kFailed, kNothing, 0}}},
        Case{"FailedTriesBackOffUpToAMinuteAndGoOn",
             true,
             {{kDropLoggedIn, Wait(1), 1},
              {kFailed, Wait(2), 2},
              {kDropUnanswered, Wait(3), 3},
              {kFailed, Wait(4), 4},
              {kFailed, Wait(5), 5},
              {kFailed, Wait(6), 6},
              {kFailed, Wait(7), 7}}},
        Case{"ATakenIdIsTriedAgainWithoutEnd",
             true,
             {{kDropLoggedIn, Wait(1), 1},
              {kIdTaken, Wait(2), 2},
              {kIdTaken, Wait(3), 3},
              {kIdTaken, Wait(4), 4},
              {kIdTaken, Wait(5), 5}}},
        Case{"TheThirdRefusalOfAnotherKindStopsIt",
             true,
             {{kDropLoggedIn, Wait(1), 1},
              {kRefused, Wait(2), 2},
              {kIdTaken, Wait(3), 3},
              {kFailed, Wait(4), 4},
              {kRefused, Wait(5), 5},
              {kRefused, ReconnectStop::Refused, 0},
              {kFailed, kNothing, 0}}},
        Case{"TheUsersActionStopsIt",
             true,
             {{kDropLoggedIn, Wait(1), 1},
              {kFailed, Wait(2), 2},
              {InterruptFor(ReconnectStop::UserAction), ReconnectStop::UserAction, 0},
              {kFailed, kNothing, 0},
              {InterruptFor(ReconnectStop::UserAction), kNothing, 0}}},
        Case{"ChangedSettingsStopIt",
             true,
             {{kDropLoggedIn, Wait(1), 1},
              {InterruptFor(ReconnectStop::SettingsChanged), ReconnectStop::SettingsChanged, 0},
              {kIdTaken, kNothing, 0}}},
        Case{"ALoginThatLastedEndsItAndTheNextDropStartsAfresh",
             true,
             {{kDropLoggedIn, Wait(1), 1},
              {kFailed, Wait(2), 2},
              {kRefused, Wait(3), 3},
              {kRefused, Wait(4), 4},
              {kAnnounced, kNothing, 0},
              {kLasted, kNothing, 0},
              {kDropLoggedIn, Wait(1), 1},
              {kRefused, Wait(2), 2},
              {kRefused, Wait(3), 3},
              {kRefused, ReconnectStop::Refused, 0}}},
        // A server that drops each login soon after announcing it.
        Case{"ShortLinksKeepTheBackOffGrowingAndTheThirdInARowStopsIt",
             true,
             {{kDropLoggedIn, Wait(1), 1},
              {kAnnounced, kNothing, 0},
              {kDropLoggedIn, Wait(2), 2},
              {kFailed, Wait(3), 3},
              {kAnnounced, kNothing, 0},
              {kDropLoggedIn, ReconnectStop::ShortLinks, 0},
              {kFailed, kNothing, 0}}},
        Case{"ALoginThatLastedBreaksTheRowOfShortLinks",
             true,
             {{kDropLoggedIn, Wait(1), 1},
              {kAnnounced, kNothing, 0},
              {kDropLoggedIn, Wait(2), 2},
              {kAnnounced, kNothing, 0},
              {kLasted, kNothing, 0},
              {kDropLoggedIn, Wait(1), 1},
              {kAnnounced, kNothing, 0},
              {kDropLoggedIn, Wait(2), 2}}},
        Case{"TheUsersActionStartsTheCountsAfresh",
             true,
             {{kDropLoggedIn, Wait(1), 1},
              {kAnnounced, kNothing, 0},
              {kDropLoggedIn, Wait(2), 2},
              {InterruptFor(ReconnectStop::UserAction), ReconnectStop::UserAction, 0},
              {kDropLoggedIn, Wait(1), 1},
              {kAnnounced, kNothing, 0},
              {kDropLoggedIn, Wait(2), 2}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quippet
