// RaceRules::UpdateProgress, OnProgressStart and OnProgressReset as traces
// of the checks they call, with every check a recording fake.
#include <string>
#include <vector>

#include "energy_fixture.h"
#include "records/message_tables.h"

namespace energy_test {
namespace {
namespace QEL_TEST_UNIT {

namespace ra = race_progress::rule_a;
namespace rb = race_progress::rule_b;
namespace gm = game_core::game_messages;
using test_support::race_world::Event;

constexpr uint32_t kUpdateRacerDistance = 0x82163C50u;
constexpr uint32_t kCountRacerTime = 0x82162E08u;
constexpr uint32_t kCheckSplit = 0x82164090u;
constexpr uint32_t kCountHits = 0x82164F08u;
constexpr uint32_t kCheckGoal = 0x82164E18u;
constexpr uint32_t kCheckContacts = 0x82164228u;
constexpr uint32_t kDrainTrailers = 0x821650A0u;
constexpr uint32_t kCheckRivalEnergy = 0x821653E8u;
constexpr uint32_t kRankRacers = 0x82162D80u;
constexpr uint32_t kClearAi = 0x8213A140u;
constexpr uint32_t kSetUpProgress = 0x821635D0u;
constexpr uint32_t kStartSnapshot = 0x82104D40u;

// The pair a check writes through its result pointer. The default of two zeros means nothing to
// report, so the tests compare with Outcome{} for a tick that ends nothing.
struct Outcome {
    uint32_t code = 0, parameter = 0;
};

// Starts each test with three racers and every check faked to report nothing, so a test only sets
// the rule bits and answers it is about.
class ProgressTick : public EnergyTest {
protected:
    ProgressTick() {
        // The module reaches the progress record through this pointer word; the writes below go to
        // the record itself.
        Write<uint32_t>(Module() + race_rules_module::kProgress, kProgress);
        Write<uint32_t>(kProgress + race_progress::kRacerCount, 3);
        // Nonzero patterns in both outcome words make a stored {0, 0} proof that the tick wrote
        // them, not that they were zero from the start.
        Write<uint32_t>(kProgress + race_progress::kOutcome, 0xDEAD0001u);
        Write<uint32_t>(kProgress + race_progress::kOutcomeParameter, 0xDEAD0002u);
        // Starting at 41, one tick must leave 42 and two ticks 43.
        Write<uint32_t>(kProgress + race_progress::kProgressTicks, 41);
        // Empty outcome and default racer -1: every check in the table answers {0, 0} until a test
        // calls Answer again for its address.
        for (const auto& [address, name] : kChecks) Answer(address, name, {});
        // Ranking and the AI clear get plain fakes that only record the call, since no test
        // scripts a result for them.
        world_.Fake(kRankRacers, "Rank");
        world_.Fake(kClearAi, "ClearAi");
    }
    uint32_t Module() const { return world_.At(race_tasks::kRaceRules); }

    // A check that answers `outcome` for racer `racer` (any racer: -1).
    void Answer(uint32_t address, std::string name, Outcome outcome, int32_t racer = -1) {
        // r3 holds the address of the result pair and r5 the racer index. A call for another racer
        // still writes zeros, so no earlier answer lingers in the buffer. With racer 1 and {1, 1},
        // the call for racer 0 writes {0, 0} and the one for racer 1 writes {1, 1}. Race-level
        // checks need -1, because their r5 is not matched against an index.
        world_.Fake(address, std::move(name), [outcome, racer](PPCContext& ctx, uint8_t* base) {
            const bool hit = racer < 0 || static_cast<int32_t>(ctx.r5) == racer;
            guest::store_be<uint32_t>(base, static_cast<uint32_t>(ctx.r3), hit ? outcome.code : 0u);
            guest::store_be<uint32_t>(base, static_cast<uint32_t>(ctx.r3) + 4, hit ? outcome.parameter : 0u);
        });
    }
    // Calls the translated tick directly, without the message pump, so the trace holds what this
    // one function did.
    void Tick() { world_.Call(&sub_82167610, {Module(), world_.Messages()}); }

    // The calls, each as "name" for the race-level ones and "name<i>" per racer.
    std::vector<std::string> Calls() const {
        std::vector<std::string> calls;
        for (const Event& e : world_.Trace()) {
            if (e.kind != Event::Kind::kCall) continue;
            // Names not excluded here get their third argument, the racer index, appended: "Goal"
            // called for racer 1 becomes "Goal1". A new race-level fake must be added to this
            // list, or a meaningless number ends up in its name.
            const bool per_racer = e.name != "Drain" && e.name != "Rival" && e.name != "Rank" && e.name != "ClearAi" &&
                                   e.name != "SetUp" && e.name != "Snapshot";
            calls.push_back(per_racer ? e.name + std::to_string(e.values[2]) : e.name);
        }
        return calls;
    }
    std::vector<uint32_t> Posted() const { return world_.Queued(); }
    Outcome Stored() const {
        return {Read<uint32_t>(kProgress + race_progress::kOutcome),
                Read<uint32_t>(kProgress + race_progress::kOutcomeParameter)};
    }
    // Replaces both flag words whole, so bits from an earlier call do not add up.
    void Rules(uint32_t a, uint32_t b) const {
        Write<uint32_t>(kProgress + race_progress::kRuleFlagsA, a);
        Write<uint32_t>(kProgress + race_progress::kRuleFlagsB, b);
    }

    // The names matter beyond messages: Calls() tells "Drain" and "Rival" from the per-racer
    // checks by their spelling.
    static constexpr std::pair<uint32_t, const char*> kChecks[] = {
        {kUpdateRacerDistance, "Distance"},
        {kCountRacerTime, "Time"},
        {kCheckSplit, "Split"},
        {kCountHits, "Hits"},
        {kCheckGoal, "Goal"},
        {kCheckContacts, "Contacts"},
        {kDrainTrailers, "Drain"},
        {kCheckRivalEnergy, "Rival"},
    };
};

// EXPECT_EQ needs this comparison, and GoogleTest finds PrintTo by argument-dependent lookup, so
// both must stay in the namespace of Outcome. A failure then prints as {1, 3}.
bool operator==(const Outcome& a, const Outcome& b) { return a.code == b.code && a.parameter == b.parameter; }
void PrintTo(const Outcome& o, std::ostream* os) { *os << "{" << o.code << ", " << o.parameter << "}"; }

TEST_F(ProgressTick, WithNoRuleBitOnlyTheDistancesRunAndTheOutcomeIsZero) {
    Tick();
    // The distance update depends on no rule bit, so it appears in the expected calls of every
    // tick test.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Distance0", "Distance1", "Distance2"}));
    EXPECT_EQ(Read<uint32_t>(kProgress + race_progress::kProgressTicks), 42u);
    EXPECT_EQ(Stored(), Outcome{});
    EXPECT_TRUE(Posted().empty());
}

TEST_F(ProgressTick, EveryRuleBitRunsItsCheckInTheFixedOrder) {
    Write<uint32_t>(kProgress + race_progress::kRacerCount, 2);
    // One of the three hit bits is enough to switch the hit count on; the table below tries each
    // of them alone.
    Rules(ra::kDrainTrailers | ra::kCheckRivalEnergy | ra::kRankRacers,
          rb::kCountRacerTime | rb::kCheckSplit | rb::kCountHitsA | rb::kCheckGoal | rb::kCheckContacts);
    Tick();
    // The order is racer by racer, not check by check: all six checks of racer 0 come before the
    // first of racer 1, and the race-level checks follow once after the last racer.
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"Distance0", "Time0", "Split0", "Hits0", "Goal0", "Contacts0", "Distance1",
                                        "Time1", "Split1", "Hits1", "Goal1", "Contacts1", "Drain", "Rival", "Rank"}));
    for (const Event& e : world_.Trace()) {
        // Ranking is left out because its arguments are not part of this expectation.
        if (e.kind != Event::Kind::kCall || e.name == "Rank") continue;
        EXPECT_EQ(e.values[1], kProgress) << e.name << " gets the record in r4";
    }
}

// One rule bit at a time: which check it adds for each of two racers.
struct RuleBitCase {
    const char* name;
    uint32_t a, b;
    std::vector<std::string> calls;
};

// Each row but the last sets a single bit. The last sets all bits except the tested ones, in both
// words, and must leave just the two distance updates.
const RuleBitCase kRuleBitCases[] = {
    {"B1CountsTime", 0, rb::kCountRacerTime, {"Distance0", "Time0", "Distance1", "Time1"}},
    {"B4ChecksSplits", 0, rb::kCheckSplit, {"Distance0", "Split0", "Distance1", "Split1"}},
    {"B200CountsHits", 0, rb::kCountHitsA, {"Distance0", "Hits0", "Distance1", "Hits1"}},
    {"B400CountsHits", 0, rb::kCountHitsB, {"Distance0", "Hits0", "Distance1", "Hits1"}},
    {"B800CountsHits", 0, rb::kCountHitsC, {"Distance0", "Hits0", "Distance1", "Hits1"}},
    {"B10ChecksTheGoal", 0, rb::kCheckGoal, {"Distance0", "Goal0", "Distance1", "Goal1"}},
    {"B80ChecksContacts", 0, rb::kCheckContacts, {"Distance0", "Contacts0", "Distance1", "Contacts1"}},
    {"A2DrainsTrailers", ra::kDrainTrailers, 0, {"Distance0", "Distance1", "Drain"}},
    {"A8ChecksTheRival", ra::kCheckRivalEnergy, 0, {"Distance0", "Distance1", "Rival"}},
    {"A10RanksTheRacers", ra::kRankRacers, 0, {"Distance0", "Distance1", "Rank"}},
    {"OtherBitsRunNothing",
     ~(ra::kDrainTrailers | ra::kCheckRivalEnergy | ra::kRankRacers),
     ~(rb::kCountRacerTime | rb::kCheckSplit | rb::kCountHitsA | rb::kCountHitsB | rb::kCountHitsC | rb::kCheckGoal |
       rb::kCheckContacts),
     {"Distance0", "Distance1"}},
};

class ProgressTickRuleBit : public ProgressTick, public testing::WithParamInterface<RuleBitCase> {};

TEST_P(ProgressTickRuleBit, RunsItsCheck) {
    const RuleBitCase& c = GetParam();
    Write<uint32_t>(kProgress + race_progress::kRacerCount, 2);
    Rules(c.a, c.b);
    Tick();
    EXPECT_EQ(Calls(), c.calls);
}

// GoogleTest builds the test names from these strings, so each row's name must be unique and use
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Progress, ProgressTickRuleBit, testing::ValuesIn(kRuleBitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// With every check switched on, a case's trace shows exactly where the tick broke off, as a
// missing call cannot be due to a missing rule bit.
constexpr uint32_t kAllA = ra::kDrainTrailers | ra::kCheckRivalEnergy | ra::kRankRacers;
constexpr uint32_t kAllB =
    rb::kCountRacerTime | rb::kCheckSplit | rb::kCountHitsB | rb::kCheckGoal | rb::kCheckContacts;

// Which check reports, and the trace, outcome and message that follow.
struct EndCase {
    const char* name;
    uint32_t check;
    const char* check_name;
    // The racer whose check reports, or -1 for the race-level checks.
    int32_t racer;
    Outcome outcome;
    std::vector<std::string> calls;
    uint32_t message;
};

// In the goal case racer 0 passes all six checks and racer 1 gets as far as Goal1, which answers
// {1, 1}; Contacts1, Drain, Rival and Rank are skipped, the AI is cleared and 34 is posted. The
// message follows from the code: 9 gives 24, while 1 and 7 give 34.
const EndCase kEndCases[] = {
    {"ARacerOffTheCourseEndsAtOnce", kUpdateRacerDistance, "Distance", 0, {1, 3}, {"Distance0", "ClearAi"}, 34},
    {"TheGoalOfRacerOneSkipsItsContactsAndTheRest",
     kCheckGoal,
     "Goal",
     1,
     {1, 1},
     {"Distance0", "Time0", "Split0", "Hits0", "Goal0", "Contacts0", "Distance1", "Time1", "Split1", "Hits1", "Goal1",
      "ClearAi"},
     34},
    {"AContactReportEndsTheChecks",
     kCheckContacts,
     "Contacts",
     0,
     {1, 2},
     {"Distance0", "Time0", "Split0", "Hits0", "Goal0", "Contacts0", "ClearAi"},
     34},
    {"TheDrainsOutcomeSkipsTheRivalAndTheRanking",
     kDrainTrailers,
     "Drain",
     -1,
     {1, 2},
     {"Distance0", "Time0", "Split0", "Hits0", "Goal0", "Contacts0", "Distance1", "Time1", "Split1", "Hits1", "Goal1",
      "Contacts1", "Drain", "ClearAi"},
     34},
    {"TheRivalsOutcomePostsTheRetry",
     kCheckRivalEnergy,
     "Rival",
     -1,
     {9, 4},
     {"Distance0", "Time0", "Split0", "Hits0", "Goal0", "Contacts0", "Distance1", "Time1", "Split1", "Hits1", "Goal1",
      "Contacts1", "Drain", "Rival", "ClearAi"},
     24},
    {"AnyOtherCodeEndsTheRace", kUpdateRacerDistance, "Distance", 0, {7, 0}, {"Distance0", "ClearAi"}, 34},
};

class ProgressTickEnd : public ProgressTick, public testing::WithParamInterface<EndCase> {};

TEST_P(ProgressTickEnd, StoresTheOutcomeAndPostsItsMessage) {
    const EndCase& c = GetParam();
    Write<uint32_t>(kProgress + race_progress::kRacerCount, 2);
    Rules(kAllA, kAllB);
    // Replaces the zero answer of just this check; the others go on reporting nothing. It has to
    // come before the tick.
    Answer(c.check, c.check_name, c.outcome, c.racer);
    Tick();
    EXPECT_EQ(Calls(), c.calls);
    EXPECT_EQ(Stored(), c.outcome);
    // Comparing the whole list also proves that a single message is posted.
    EXPECT_EQ(Posted(), std::vector<uint32_t>{c.message});
    // Reading the start of the ring works because the one message posted is its first entry. The
    // two words after the entry's first must be zero.
    const uint32_t slot = world_.Messages() + gm::kQueueRing;
    EXPECT_EQ(Read<uint32_t>(slot + 4), 0u);
    EXPECT_EQ(Read<uint32_t>(slot + 8), 0u);
}

INSTANTIATE_TEST_SUITE_P(Progress, ProgressTickEnd, testing::ValuesIn(kEndCases),
                         [](const auto& info) { return std::string(info.param.name); });

// These three answers are nonzero, and {9, 4} would post the retry if the rival check gave it.
// Here the tick still reaches the ranking, never clears the AI and stores {0, 0}.
TEST_F(ProgressTick, TheChecksWhoseResultsAreNotLookedAtEndNothing) {
    Write<uint32_t>(kProgress + race_progress::kRacerCount, 1);
    Rules(ra::kRankRacers, rb::kCountRacerTime | rb::kCheckSplit | rb::kCountHitsB);
    Answer(kCountRacerTime, "Time", {1, 1});
    Answer(kCheckSplit, "Split", {1, 2});
    Answer(kCountHits, "Hits", {9, 4});
    Tick();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Distance0", "Time0", "Split0", "Hits0", "Rank"}));
    EXPECT_EQ(Stored(), Outcome{});
    EXPECT_TRUE(Posted().empty());
}

TEST_F(ProgressTick, TheRacerCountIsReadEveryRound) {
    world_.Fake(kUpdateRacerDistance, "Distance", [](PPCContext& ctx, uint8_t* base) {
        guest::store_be<uint32_t>(base, static_cast<uint32_t>(ctx.r3), 0);
        guest::store_be<uint32_t>(base, static_cast<uint32_t>(ctx.r3) + 4, 0);
        // The first call lowers the count from 3 to 1, so the loop must stop before racer 1. A
        // count read once before the loop would also produce Distance1 and Distance2.
        if (ctx.r5 == 0) guest::store_be<uint32_t>(base, kProgress + race_progress::kRacerCount, 1);
    });
    Tick();
    EXPECT_EQ(Calls(), std::vector<std::string>{"Distance0"});
}

TEST_F(ProgressTick, TheOutcomeIsRewrittenOnTheNextTick) {
    Answer(kUpdateRacerDistance, "Distance", {1, 3}, 0);
    Tick();
    EXPECT_EQ(Stored(), (Outcome{1, 3}));
    // The default racer -1 replaces the answer for racer 0, so the second tick reports nothing and
    // must overwrite the stored {1, 3}.
    Answer(kUpdateRacerDistance, "Distance", {});
    Tick();
    EXPECT_EQ(Stored(), Outcome{});
    // 41 plus two ticks: the tick that ended with an outcome is counted as well.
    EXPECT_EQ(Read<uint32_t>(kProgress + race_progress::kProgressTicks), 43u);
}

// The handlers of messages 28 and 26 by start kind.
struct KindCase {
    const char* name;
    uint32_t kind;
    // Exactly one of the two is true in each row, so a reset followed by a start sets the progress
    // up once, whatever the kind.
    bool set_up_at_start, set_up_at_reset;
};

// Kinds 1 and 4 sit just outside the pair 2 and 3, and 0xFFFFFFFF covers a value that is negative
// when signed and huge when unsigned.
const KindCase kKindCases[] = {
    {"Kind0", 0, true, false}, {"Kind1", 1, true, false}, {"Kind2", 2, false, true},
    {"Kind3", 3, false, true}, {"Kind4", 4, true, false}, {"KindMinusOne", 0xFFFFFFFFu, true, false},
};

// Runs after the base constructor, so the record pointer and the check fakes are already in place
// when the start kind is written.
class ProgressHandlers : public ProgressTick, public testing::WithParamInterface<KindCase> {
protected:
    ProgressHandlers() {
        world_.Fake(kSetUpProgress, "SetUp");
        world_.Fake(kStartSnapshot, "Snapshot");
        Write<uint32_t>(kProgress + race_progress::kStartKind, GetParam().kind);
    }
};

TEST_P(ProgressHandlers, TheStartSetsUpUnlessTheResetDid) {
    world_.Call(&sub_82164458, {Module(), world_.Messages()});
    std::vector<std::string> expected;
    if (GetParam().set_up_at_start) expected.push_back("SetUp");
    // The start handler also updates the distances of all three racers, after any set-up.
    for (const char* d : {"Distance0", "Distance1", "Distance2"}) expected.push_back(d);
    EXPECT_EQ(Calls(), expected);
    for (const Event& e : world_.Trace())
        if (e.kind == Event::Kind::kCall && e.name == "SetUp") {
            EXPECT_EQ(e.values[0], Module());
        }
}

TEST_P(ProgressHandlers, TheResetTakesTheSnapshotAndSetsUpKindsTwoAndThree) {
    // An unrelated bit is set beforehand: the result 0x00010020 shows that the handler adds 0x20
    // and keeps the rest.
    world_.SetRaceFlags(0x00010000u);
    // A nonzero count, so that the zero expected below must come from the handler.
    Write<uint32_t>(Module() + race_rules_module::kStateTicks, 77);
    world_.Call(&sub_821643E0, {Module(), world_.Messages()});
    std::vector<std::string> names = world_.CallNames();
    std::vector<std::string> expected{"Snapshot"};
    if (GetParam().set_up_at_reset) expected.push_back("SetUp");
    EXPECT_EQ(names, expected);
    EXPECT_EQ(world_.RaceFlags(), 0x00010020u);
    EXPECT_EQ(Read<uint32_t>(Module() + race_rules_module::kStateTicks), 0u);
}

INSTANTIATE_TEST_SUITE_P(Progress, ProgressHandlers, testing::ValuesIn(kKindCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Has no start-kind parameter, as TEST_F needs, so the test below registers the set-up and
// snapshot fakes itself.
class ProgressReset : public ProgressTick {};

TEST_F(ProgressReset, ATakenSnapshotIsNotRetaken) {
    world_.Fake(kSetUpProgress, "SetUp");
    world_.Fake(kStartSnapshot, "Snapshot");
    // With 0x80 already set the handler takes no snapshot and leaves the flags alone, yet it still
    // clears the state ticks.
    world_.SetRaceFlags(0x80u);
    Write<uint32_t>(Module() + race_rules_module::kStateTicks, 77);
    world_.Call(&sub_821643E0, {Module(), world_.Messages()});
    EXPECT_TRUE(world_.CallNames().empty());
    EXPECT_EQ(world_.RaceFlags(), 0x80u) << "the flag 0x20 is set only with the snapshot";
    EXPECT_EQ(Read<uint32_t>(Module() + race_rules_module::kStateTicks), 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace energy_test
