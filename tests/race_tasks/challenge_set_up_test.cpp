// The challenge set-up: the stage list reset, then a rival with no item gets
// a stage of type 0 of the two racers' keys (1), an item whose race is open
// sets the race data up from it (1), and an item not open counts the attempt
// in player 0's save data (0), the list left reset.
#include <gtest/gtest.h>

#include <vector>

#include "challenge_fixture.h"

namespace challenge_test {
namespace {
namespace QEL_TEST_UNIT {

namespace st = ::race_data::stage;
using test_support::race::Stage;

constexpr uint32_t kPlayerSlot = 1;  // key 0
constexpr uint32_t kRivalSlot = 2;   // key 1
constexpr uint32_t kItem = 37;
constexpr uint32_t kPlayerItem = 55;
constexpr uint32_t kRaceFlags = 0x00A50012u;
constexpr uint32_t kSetUpChallenge = 0x821634D8u;
constexpr uint32_t kSetUpProgress = 0x821635D0u;  // the next function

struct SetUpCase {
    const char* name;
    uint32_t rival_item;
    uint32_t player_item;
    uint32_t open;
    uint32_t result;
    std::vector<Call> calls;
    uint32_t stages;  // the stage count after
};

const SetUpCase kCases[] = {
    {"ARivalWithNoItemGetsATwoRacerStage", 0xFFFFFFFFu, kPlayerItem, 1, 1, {}, 1},
    {"AnOpenItemSetsTheRaceUpFromIt", kItem, 0xFFFFFFFFu, 1, 1,
     {{kEvaluateItem, kItem, 0, 0, 0}, {kSetUpFromItem, 48, kItem, 0, 0}}, 0},
    {"AnyNonZeroAnswerOpensTheItem", kItem, 0xFFFFFFFFu, 2, 1,
     {{kEvaluateItem, kItem, 0, 0, 0}, {kSetUpFromItem, 48, kItem, 0, 0}}, 0},
    {"AnItemNotOpenCountsTheAttempt", kItem, 0xFFFFFFFFu, 0, 0,
     {{kEvaluateItem, kItem, 0, 0, 0}, {kCountItemRun, test_support::race::kSaveSlot0, kItem, 0, 0}}, 0},
};

class SetUpChallenge : public testing::TestWithParam<SetUpCase> {};

TEST_P(SetUpChallenge, ResetsTheStageListThenSetsTheRaceUp) {
    const SetUpCase& c = GetParam();
    ChallengeModule m;
    m.item_open = c.open;
    m.image.Write<uint32_t>(m.CarEntry(kKeys[kRivalSlot]) + rd::car_entry::kRacerId, c.rival_item);
    m.image.Write<uint32_t>(m.CarEntry(kKeys[kPlayerSlot]) + rd::car_entry::kRacerId, c.player_item);
    // The list before: three stages of an earlier race, the race flags.
    m.image.Write<uint32_t>(m.race.RaceData(rd::kStageCount), 3);
    for (uint32_t k = 0; k < 3; ++k) {
        m.image.Write<uint32_t>(Stage(k) + st::kType, 1);
        m.image.Write<uint32_t>(Stage(k) + st::kRacerCount, 3);
    }
    m.image.Write<uint32_t>(m.race.RaceData(rd::kRaceFlags), kRaceFlags);
    m.calls.clear();
    m.links.clear();

    const PPCContext ctx = m.race.Call(&sub_821634D8, {kModule, kPlayerSlot, kRivalSlot});
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), c.result);
    // Only the argument registers each callee takes are compared (the stage
    // writers run as built and are not recorded).
    for (Call& call : m.calls) {
        if (call.function == kEvaluateItem) call.r4 = 0;
        if (call.function != kSetUpFromItem) call.r5 = 0;
        call.r6 = 0;
    }
    EXPECT_EQ(m.calls, c.calls);
    // Every call returns inside SetUpChallenge, later calls further on.
    for (size_t k = 0; k < m.links.size(); ++k) {
        EXPECT_GT(m.links[k], kSetUpChallenge) << k;
        EXPECT_LT(m.links[k], kSetUpProgress) << k << ": past the function's end";
        if (k > 0) {
            EXPECT_GT(m.links[k], m.links[k - 1]) << k;
        }
    }
    EXPECT_EQ(m.image.Read<uint32_t>(m.race.RaceData(rd::kStageCount)), c.stages);
    EXPECT_EQ(m.image.Read<uint32_t>(m.race.RaceData(rd::kRaceFlags)), kRaceFlags) << "the reset keeps the flags";
    EXPECT_EQ(static_cast<uint32_t>(ctx.r1), test_support::kStackTop - 0x100);
    if (c.stages == 1) {
        EXPECT_EQ(m.image.Read<uint32_t>(Stage(0) + st::kType), 0u);
        EXPECT_EQ(m.image.Read<uint32_t>(Stage(0) + st::kRacerCount), 2u);
        EXPECT_EQ(m.image.Read<uint32_t>(Stage(0) + st::kSlots), kKeys[kPlayerSlot]);
        EXPECT_EQ(m.image.Read<uint32_t>(Stage(0) + st::kSlots + st::kSlotWord), 2u);
        EXPECT_EQ(m.image.Read<uint32_t>(Stage(0) + st::kSlots + st::kSlotSize), kKeys[kRivalSlot]);
        EXPECT_EQ(m.image.Read<uint32_t>(Stage(0) + st::kSlots + st::kSlotSize + st::kSlotWord), 2u);
        EXPECT_EQ(m.image.Read<uint32_t>(Stage(1) + st::kType), st::kNoStage);
    } else {
        for (uint32_t k = 0; k < 3; ++k) {
            EXPECT_EQ(m.image.Read<uint32_t>(Stage(k) + st::kType), st::kNoStage) << k;
            EXPECT_EQ(m.image.Read<uint32_t>(Stage(k) + st::kRacerCount), 0u) << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SetUpChallenge, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace challenge_test
