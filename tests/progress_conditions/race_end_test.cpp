// The item race's end through the running program's caller: the race rules'
// next-step decision (message 40 in state 30, its own translated code) in a
// career race with the progress conditions object created. The real entry
// and the real rival placement run on the object: the met rivals are
// activated through their racers and put around the player's position, and
// the challenger without progress becomes the item race the rules set up.
// The condition dispatcher and the course route's operations are recording
// fakes; the race's set-up from an item records its call.
#include <bit>
#include <vector>

#include "race_tasks/ending_fixture.h"
#include "records/progress_conditions.h"

namespace rules_test {
namespace {

using namespace ending;
namespace pc = progress_conditions;
using test_support::race::kSaveSlot0;

constexpr uint32_t kPlayerPosition = 0x00310007u;
constexpr uint32_t kRouteData = 0x4A600000u;
constexpr float kRouteScale = 0.25f;
constexpr uint32_t kRecords = 0x4A410000u;
constexpr uint32_t kChallenger = 23, kRival = 24, kWaiting = 25;
constexpr uint32_t kChallengerCar = 5, kRivalCar = 6;

struct Normalized {
    uint32_t address, position, masks;
    bool operator==(const Normalized&) const = default;
};

void WriteItem(const GuestImage& m, uint32_t id, uint8_t challenger, int8_t kind, bool holds) {
    const uint32_t a = kItems + kItemSize * id;
    m.Write<int16_t>(a + pc::item::kId, static_cast<int16_t>(id));
    m.Write<int8_t>(a + pc::item::kUnlockKind, 0);
    m.Write<int8_t>(a + pc::item::kKind, kind);
    m.Write<uint8_t>(a + pc::item::kVisibility, pc::item::kListedLocked);
    m.Write<uint8_t>(a + pc::item::kAnyOf, 0);
    m.Write<uint8_t>(a + pc::item::kChallenger, challenger);
    for (uint32_t record : {48u, 68u}) {
        m.Write<int16_t>(a + record + 2, 10);
        m.Write<int32_t>(a + record + 4, holds ? 1 : 0);
    }
}

TEST(ProgressConditionsRaceEnd, TheNextStepPlacesTheMetRivalsAndSetsUpTheChallengersRace) {
    RaceEndModule rules;
    rules.race.SetSetupOrigin(1);
    rules.race.SetRaceMode(0x0B0Bu);
    rules.SetStages(4, 3);
    rules.SetRacerRecords({{1, 2}});
    // Racer entries: 0 drives the challenger's car, 1 is the player, 2
    // drives the rival's car.
    rules.image.Write<uint32_t>(kRaceObject + ::race_object::kMainCount, 3);
    const uint32_t entries[] = {kRaceObject + 4, kRaceObject + 4 + 28, kRaceObject + 4 + 56};
    rules.image.Write<uint32_t>(entries[0], 0x08 | 0x20);
    rules.image.Write<uint32_t>(entries[1], 0x04 | 0x10 | 0x1000);
    rules.image.Write<uint32_t>(entries[2], 0x20);
    rules.image.Write<uint32_t>(entries[1] + 8, kPlayerPosition);
    for (uint32_t e = 0; e < 3; ++e)
        rules.image.Write<uint32_t>(entries[e] + 24, e == 0 ? kChallengerCar : e == 2 ? kRivalCar : 0);
    rules.image.Write<uint32_t>(CarEntry(0) + rd::car_entry::kRacerId, 0xFFFFFFFFu);
    rules.image.Write<uint32_t>(CarEntry(kChallengerCar) + rd::car_entry::kRacerId, kChallenger);
    rules.image.Write<uint32_t>(CarEntry(kRivalCar) + rd::car_entry::kRacerId, kRival);
    rules.image.Write<uint32_t>(kProgressRecord + ::race_progress::Slot(0) + ::racer_slot::kRaceEntry, entries[1]);
    for (uint32_t k = 1; k < 4; ++k)
        rules.image.Write<uint32_t>(kProgressRecord + ::race_progress::Slot(k) + ::racer_slot::kRaceEntry, 0);

    // The items and the player's progress: the challenger never raced, the
    // rival once; a third rival's conditions do not hold.
    WriteItem(rules.image, kChallenger, 1, 1, true);
    WriteItem(rules.image, kRival, 0, 2, true);
    WriteItem(rules.image, kWaiting, 1, 0, false);
    for (uint32_t id : {kChallenger, kRival, kWaiting})
        for (uint32_t w : {0u, 2u, 4u}) rules.image.Write<uint16_t>(kSaveSlot0 + kSaveItems + 12 * id + w, 0);
    rules.image.Write<uint16_t>(kSaveSlot0 + kSaveItems + 12 * kRival + 2, 1);
    // The object: no encounter pending, list 1 holding the three rivals
    // locked, their records pending.
    const GuestImage& m = rules.image;
    for (uint32_t k = 0; k < pc::object::kSize; k += 4) m.Write<uint32_t>(kConditions + k, 0);
    m.Write<int16_t>(kConditions + pc::object::kRecordCount, 3);
    m.Write<uint32_t>(kConditions + pc::object::kRecords, kRecords);
    const uint32_t ids[] = {kChallenger, kRival, kWaiting};
    for (uint32_t r = 0; r < 3; ++r) {
        m.Write<uint32_t>(kRecords + 12 * r + pc::record::kItem, ids[r]);
        m.Write<uint32_t>(kRecords + 12 * r + pc::record::kPosition, 0xFFFFFFFFu);
        m.Write<uint32_t>(kRecords + 12 * r + pc::record::kState, 0);
    }
    m.Write<uint32_t>(kConditionsWord, kConditions);
    m.Write<uint32_t>(pc::route::kWord, kRouteData);
    m.Write<uint32_t>(kRouteData + pc::route::kScale, std::bit_cast<uint32_t>(kRouteScale));

    rules.fakes.BindBody(pc::fn::kEvaluate, [](PPCContext& ctx, uint8_t* base) {
        ctx.r3 = PPC_LOAD_U32(static_cast<uint32_t>(ctx.r3) + 4) == 1 ? 1 : 0;
    });
    std::vector<Normalized> normalized;
    rules.fakes.BindBody(pc::fn::kNormalize, [&](PPCContext& ctx, uint8_t*) {
        const uint32_t at = static_cast<uint32_t>(ctx.r4);
        normalized.push_back({at, m.Read<uint32_t>(at), static_cast<uint32_t>(ctx.r5)});
    });
    rules.fakes.BindBody(pc::fn::kBranchMasksFor, [&](PPCContext& ctx, uint8_t*) {
        ctx.r3 = 0xB000u + m.Read<uint32_t>(static_cast<uint32_t>(ctx.r3));
    });
    rules.fakes.BindBody(pc::fn::kToMainRoad);
    rules.fakes.BindBody(0x820FF958u, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0x5E8; });
    rules.SetState(30);
    rules.race.ClearTrace();
    rules.resets.clear();

    rules.Send(40);

    EXPECT_EQ(rules.race.DeliveredIds(), (std::vector<uint32_t>{40, 41})) << "the item race's next stage";
    const auto set_ups = rules.fakes.CallsTo(kSetUpFromItem);
    ASSERT_EQ(set_ups.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(set_ups[0].at_entry.r4), kChallenger)
        << "the active challenger without progress is the race";
    // The records of the two met rivals are active; the third still waits.
    EXPECT_EQ(m.Read<uint32_t>(kRecords + pc::record::kState), 1u);
    EXPECT_EQ(m.Read<uint32_t>(kRecords + 12 + pc::record::kState), 1u);
    EXPECT_EQ(m.Read<uint32_t>(kRecords + 24 + pc::record::kState), 0u);
    // The challenger's racer behind the player, the rival's on the player's
    // position (no encounter: no spacing), with its kind's masks.
    float behind_length = std::bit_cast<float>(m.Read<uint32_t>(0x82001FB0u));
    const uint16_t behind = static_cast<uint16_t>(static_cast<int32_t>(behind_length / kRouteScale));
    const uint32_t behind_player = (kPlayerPosition & 0xFFFF0000u) | static_cast<uint16_t>(kPlayerPosition - behind);
    EXPECT_EQ(normalized, (std::vector<Normalized>{{entries[0] + 8, behind_player, 0},
                                                   {entries[2] + 8, kPlayerPosition, 0xB002u}}));
    EXPECT_TRUE(rules.fakes.CallsTo(pc::fn::kToMainRoad).empty());
    EXPECT_EQ(m.Read<uint32_t>(entries[0]), 0x08u | 0x20u) << "a challenger keeps its flags";
    EXPECT_EQ(m.Read<uint32_t>(entries[2]), 0u) << "a rival's 0x20 is cleared";
    EXPECT_EQ(m.Read<uint32_t>(entries[1] + 8), kPlayerPosition) << "the player's position is read, not moved";
}

}  // namespace
}  // namespace rules_test
