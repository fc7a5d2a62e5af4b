// RaceRules::DrainTrailers and RaceRules::CheckRivalEnergy. Plausible words:
// the gap limit 100, the threshold 10, the gap scale 0.1, the drain scale 10
// and the offset 2.5, so a gap g in (10, 100] drains trunc((g - 10) + 2.5)
// before the level factor: a gap of 30 drains 22.
#include <cmath>

#include "energy_fixture.h"

namespace energy_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kFirst = 0x1, kOpponent = 0x2, kSecond = 0x80;

// Racer 0 is the trailer and starts at 12000 energy; racer 1 leads it by the gap. The expected
// loss is what remains after the level factor has been cut to a whole number.
struct DrainCase {
    const char* name;
    uint32_t trailer_flags, leader_flags;
    float gap;
    int32_t level;
    int32_t leader_energy;
    int32_t expected_loss;
};

// Level 2 has a factor of one, so its rows show the bare amount. A gap of 30 gives trunc(22.5) =
// 22, and the other levels scale that whole number and cut again: 22 * 6 / 4 = 33, 22 * 5 / 4 =
// 27, 22 * 3 / 4 = 16 and 22 / 2 = 11. A gap of 500 counts as 100 and gives trunc(92.5) = 92. A
// gap of exactly 10 must give 0, though the offset alone would come to 2.
const DrainCase kDrainCases[] = {
    {"TheFirstPlayerTrailingTheOpponentLosesByTheGap", kFirst, kOpponent, 30.0f, 2, 12000, 22},
    {"TheSecondPlayerTrailingTheFirstLoses", kSecond, kFirst, 30.0f, 2, 12000, 22},
    {"TheFirstPlayerTrailingTheSecondLoses", kFirst, kSecond, 30.0f, 2, 12000, 22},
    {"TheOpponentTrailingTheFirstPlayerLoses", kOpponent, kFirst, 30.0f, 2, 12000, 22},
    {"TheOpponentTrailingTheSecondPlayerLosesNothing", kOpponent, kSecond, 30.0f, 2, 12000, 0},
    {"TwoOtherCarsLoseNothing", 0x0, 0x0, 30.0f, 2, 12000, 0},
    {"ALeaderWithoutEnergyDrainsNothing", kFirst, kOpponent, 30.0f, 2, 0, 0},
    {"AGapAtTheThresholdDrainsNothing", kFirst, kOpponent, 10.0f, 2, 12000, 0},
    {"AGapBeyondTheLimitCountsAsTheLimit", kFirst, kOpponent, 500.0f, 2, 12000, 92},
    {"LevelZeroDrainsSixQuarters", kFirst, kOpponent, 30.0f, 0, 12000, 33},
    {"LevelOneDrainsFiveQuarters", kFirst, kOpponent, 30.0f, 1, 12000, 27},
    {"LevelThreeDrainsThreeQuarters", kFirst, kOpponent, 30.0f, 3, 12000, 16},
    {"OtherLevelsDrainHalf", kFirst, kOpponent, 30.0f, 9, 12000, 11},
    {"ANegativeLevelDrainsHalf", kFirst, kOpponent, 30.0f, -1, 12000, 11},
};

class DrainTrailers : public EnergyTest, public testing::WithParamInterface<DrainCase> {};

TEST_P(DrainTrailers, TheTrailerLosesByTheGapAndItsLevel) {
    const DrainCase& c = GetParam();
    AddRacer(0, c.trailer_flags);
    AddRacer(1, c.leader_flags);
    Write<int32_t>(Slot(0) + racer_slot::kLevel, c.level);
    // Both cars start from 200, so a drain taken from a distance instead of the difference would
    // show.
    Write<float>(Racer(0) + racer_progress::kDistanceCovered, 200.0f);
    Write<float>(Racer(1) + racer_progress::kDistanceCovered, 200.0f + c.gap);
    SetEnergy(1, c.leader_energy);
    Check(&sub_821650A0);
    EXPECT_EQ(Energy(0), 12000 - c.expected_loss);
    EXPECT_EQ(Energy(1), c.leader_energy) << "the leader loses nothing";
}

INSTANTIATE_TEST_SUITE_P(Energy, DrainTrailers, testing::ValuesIn(kDrainCases),
                         [](const auto& info) { return std::string(info.param.name); });

class DrainTrailersWorld : public EnergyTest {};

// Racer 0 keeps the distance 0 of the cleared record, so the gap is 90 and the drain 82, more than
// the 10 left. The energy stops at 0, and the same call already reports the player out, so the
// drain has to come before the outcome is judged.
TEST_F(DrainTrailersWorld, EnergyStopsAtZero) {
    AddRacer(0, kFirst, 0x04);
    AddRacer(1, kOpponent, 0x08);
    SetEnergy(0, 10);
    Write<float>(Racer(1) + racer_progress::kDistanceCovered, 90.0f);
    Check(&sub_821650A0);
    EXPECT_EQ(Energy(0), 0);
    EXPECT_EQ(Result(), std::make_pair(1u, 2u));
}

class DrainTrailersScrambled : public EnergyTest {
protected:
    DrainTrailersScrambled() : EnergyTest(ConstantSet::kScrambled) {}
};

TEST_F(DrainTrailersScrambled, TheAmountFollowsTheTitlesWords) {
    AddRacer(0, kFirst);
    AddRacer(1, kOpponent);
    Write<int32_t>(Slot(0) + racer_slot::kLevel, 1);
    Write<float>(Racer(1) + racer_progress::kDistanceCovered, 47.0f);
    const float threshold = K(0x8200257Cu);
    const float gap = std::fmin(47.0f, K(0x82009808u));
    // At or below the threshold nothing drains and the formula below does not apply, so the test
    // stops here if the constants leave no gap.
    ASSERT_GT(gap, threshold);
    const float product = (gap - threshold) * K(0x82002C6Cu);
    // The order of the roundings matters: the product is rounded to float, the fused multiply-add
    // rounds once in double, and the sum is narrowed to float before it is cut to an integer.
    // Another order could move the loss by one.
    const float amount = static_cast<float>(std::fma(static_cast<double>(product), K(0x82008540u), K(0x820021E8u)));
    // Multiply before dividing: 22 * 5 / 4 is 27, while 22 / 4 * 5 would be 25.
    const int32_t loss = static_cast<int32_t>(amount) * 5 / 4;
    Check(&sub_821650A0);
    EXPECT_EQ(Energy(0), 12000 - loss);
}

TEST_F(DrainTrailersScrambled, TheGapIsCutAtTheTitlesLimit) {
    AddRacer(0, kFirst);
    AddRacer(1, kOpponent);
    Write<float>(Racer(1) + racer_progress::kDistanceCovered, 500.0f);
    // The limit takes the place of the gap, which holds only while it is above the threshold and
    // at most 500.
    const float product = (K(0x82009808u) - K(0x8200257Cu)) * K(0x82002C6Cu);
    const float amount = static_cast<float>(std::fma(static_cast<double>(product), K(0x82008540u), K(0x820021E8u)));
    Check(&sub_821650A0);
    EXPECT_EQ(Energy(0), 12000 - static_cast<int32_t>(amount));  // level 2: four quarters
}

// The outcome, with every racer level with the others (nothing drained).
struct OutcomeCase {
    const char* name;
    int32_t player, opponent, third;
    uint32_t code, parameter;
};

// Zero and negative energy both count as out. The 0x04 or the 0x08 racer ends the race by itself.
// The 0x10 racer does not, since one out is less than the two that all but one of three would
// need.
const OutcomeCase kOutcomeCases[] = {
    {"EveryoneWithEnergyRacesOn", 5000, 5000, 5000, 0, 0}, {"ThePlayerOutLosesTheRace", 0, 5000, 5000, 1, 2},
    {"BothOutTogetherGiveParameter3", 0, -4, 5000, 1, 3},  {"TheOpponentOutWinsTheRace", 5000, 0, 5000, 1, 1},
    {"OneOutOfThreeRacesOn", 5000, 5000, 0, 0, 0},
};

class DrainOutcome : public EnergyTest, public testing::WithParamInterface<OutcomeCase> {};

TEST_P(DrainOutcome, StoresTheOutcomeAndMarksTheRacersOut) {
    const OutcomeCase& c = GetParam();
    // No car flags are set and all distances are 0, so the energies reach the outcome step
    // undrained.
    AddRacer(0, 0x0, 0x04);
    AddRacer(1, 0x0, 0x08);
    AddRacer(2, 0x0, 0x10);
    SetEnergy(0, c.player);
    SetEnergy(1, c.opponent);
    SetEnergy(2, c.third);
    Check(&sub_821650A0);
    EXPECT_EQ(Result(), std::make_pair(c.code, c.parameter));
    const int32_t energies[] = {c.player, c.opponent, c.third};
    const uint32_t flags[] = {0x04, 0x08, 0x10};
    // A racer that is out gains 0x4000 and keeps the flag it had, even when the race goes on
    // without it.
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(Read<uint32_t>(Entry(i) + racer_entry::kFlags), flags[i] | (energies[i] <= 0 ? 0x4000u : 0u)) << i;
}

INSTANTIATE_TEST_SUITE_P(Energy, DrainOutcome, testing::ValuesIn(kOutcomeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DrainTrailersWorld, AllButOneOutEndTheRaceWithoutAPlayerOrOpponent) {
    for (uint32_t i = 0; i < 3; ++i) AddRacer(i, 0x0, 0x10);
    SetEnergy(0, 0);
    SetEnergy(2, -1);
    Check(&sub_821650A0);
    EXPECT_EQ(Result(), std::make_pair(1u, 1u));
    // Racer 2 was out in the first call. One unit of energy brings it back, so the outcome follows
    // the present energy and not an earlier mark.
    SetEnergy(2, 1);
    Check(&sub_821650A0);
    EXPECT_EQ(Result(), std::make_pair(0u, 0u)) << "one out of three races on";
}

TEST_F(DrainTrailersWorld, NoRacersEndTheRace) {
    // With no racer no one is out, but the racer count less one is -1.
    Check(&sub_821650A0);
    // Nobody out still satisfies "at least -1"; a test for equality with the count less one would
    // race on here.
    EXPECT_EQ(Result(), std::make_pair(1u, 1u));
}

// CheckRivalEnergy: a racer of the opponent's mark whose item has the half
// +88 equal to 1 and at most half its energy left.
class CheckRivalEnergy : public EnergyTest {
protected:
    // Racer 1 meets every condition of a rival except low energy, so a test can add or take away
    // one condition at a time.
    CheckRivalEnergy() {
        world_.SetSetupOrigin(1);
        AddRacer(0, kFirst);
        AddRacer(1, kOpponent);
        MarkRival(1, 5, 7);
    }
    // Racer i's key names car entry `key`, whose item id is `item`; the item's half +88 is 1.
    void MarkRival(uint32_t i, uint32_t key, uint32_t item) const {
        // The item is reached in steps: the racer's key picks a car entry, the entry names an item
        // id, and the id picks the 3008-byte item. Key and id differ in each call here, so using
        // one for the other would miss the half.
        Write<uint32_t>(Racer(i) + racer_progress::kKey, key);
        Write<uint32_t>(
            world_.RaceData(race_data::kRacers + race_data::car_entry::kSize * key + race_data::car_entry::kRacerId),
            item);
        Write<uint16_t>(kItems + kItemSize * item + 88, 1);
    }
    std::vector<uint32_t> List() const {
        std::vector<uint32_t> list;
        for (uint32_t w = 0; w < race_progress::kChallengeListWords; ++w)
            list.push_back(Read<uint32_t>(kProgress + 4 * w));
        return list;
    }
    static std::vector<uint32_t> Listing(uint32_t first) {
        std::vector<uint32_t> list(race_progress::kChallengeListWords, 0xFFFFFFFFu);
        list[0] = first;
        return list;
    }
};

TEST_F(CheckRivalEnergy, ARivalAtHalfItsEnergyEndsTheRace) {
    // Each word gets a value of its own first, so a word the check fails to overwrite shows in the
    // comparison.
    for (uint32_t w = 0; w < race_progress::kChallengeListWords; ++w) Write<uint32_t>(kProgress + 4 * w, 40 + w);
    // The percentage is cut to an integer, so 50.99 counts as 50 and 6119 is the highest energy
    // out of 12000 that still ends the race.
    SetEnergy(1, 6119);  // 611,900 / 12,000 = 50
    Check(&sub_821653E8);
    EXPECT_EQ(Result(), std::make_pair(9u, 4u));
    EXPECT_EQ(List(), Listing(7));
}

TEST_F(CheckRivalEnergy, ARivalAboveHalfRacesOn) {
    SetEnergy(1, 6120);  // 51
    Check(&sub_821653E8);
    EXPECT_EQ(Result(), std::make_pair(0u, 0u));
    EXPECT_EQ(List(), std::vector<uint32_t>(race_progress::kChallengeListWords, 0u)) << "the list is left";
}

TEST_F(CheckRivalEnergy, OnlyWithSetupOriginOne) {
    // Zero energy would end the race under origin 1, so the origin alone holds it back.
    SetEnergy(1, 0);
    for (const uint32_t origin : {0u, 2u, 6u}) {
        world_.SetSetupOrigin(origin);
        Check(&sub_821653E8);
        EXPECT_EQ(Result(), std::make_pair(0u, 0u)) << origin;
    }
}

TEST_F(CheckRivalEnergy, AnItemWhoseHalfIsNotOneIsNoRival) {
    SetEnergy(1, 0);
    Write<uint16_t>(kItems + kItemSize * 7 + 88, 2);
    Check(&sub_821653E8);
    EXPECT_EQ(Result(), std::make_pair(0u, 0u));
}

TEST_F(CheckRivalEnergy, ACarEntryWithoutAnItemIsNoRival) {
    SetEnergy(1, 0);
    // The id of all ones times 3008 wraps to -3008, so MarkRival puts its 1 at the very address
    // such an index would reach, 2920 bytes before the items. A check that used the missing id as
    // an index would find a rival there.
    MarkRival(1, 5, 0xFFFFFFFFu);
    Check(&sub_821653E8);
    EXPECT_EQ(Result(), std::make_pair(0u, 0u));
}

TEST_F(CheckRivalEnergy, ACarWithoutTheOpponentsMarkIsNoRival) {
    SetEnergy(0, 0);
    // Racer 0 has no energy and a matching item but carries only the 0x1 flag, so the missing mark
    // is what keeps the race going.
    MarkRival(0, 6, 8);
    Write<uint32_t>(Vehicle(1) + kCarFlags, 0);
    Check(&sub_821653E8);
    EXPECT_EQ(Result(), std::make_pair(0u, 0u));
}

TEST_F(CheckRivalEnergy, TheFirstRivalDecides) {
    AddRacer(2, kOpponent);
    MarkRival(2, 9, 11);
    SetEnergy(1, 100);
    SetEnergy(2, 100);
    Check(&sub_821653E8);
    EXPECT_EQ(List(), Listing(7));
    // With racer 1 back at full energy the search goes on to racer 2, so a rival that still has
    // energy does not end it.
    SetEnergy(1, 12000);
    Check(&sub_821653E8);
    EXPECT_EQ(Result(), std::make_pair(9u, 4u));
    EXPECT_EQ(List(), Listing(11));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace energy_test
