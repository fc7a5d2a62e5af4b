// The vehicle queries: the local players' cars ranked by squared distance
// from a point (with the title's scan reach over the unfilled entries, and
// no access past the seven entries for large racer counts and ranks), and
// the value of the flagged wheel that slips most above a threshold made once.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "records/vehicle.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/once_log_child.h"
#include "support/text_count.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;
namespace rec = vehicles::record;
namespace wh = vehicles::wheel;

constexpr uint32_t kRaceObjectWord = 0x826D82F4u;
constexpr uint32_t kActiveRacerCount = 2364;
constexpr uint32_t kVehicleOfRacer = 0x82170578u;
constexpr uint32_t kPointVelocity = 0x820B68C0u;
constexpr uint32_t kOneWordAddress = 0x82000A30u;
constexpr uint32_t kZeroWordAddress = 0x82000A34u;
constexpr uint32_t kSlipScaleAddress = 0x82002BD8u;

constexpr uint32_t kVehicles = kScratch + 0x100000u;
constexpr uint32_t kBodies = kScratch + 0x200000u;
constexpr uint32_t kRace = kScratch + 0x380000u;
constexpr uint32_t kBodySize = 0x400u;
constexpr uint32_t kPoint = kScratch + 0x300000u;
constexpr uint32_t kBodyPosition = 208;

uint32_t VehicleAt(uint32_t slot) { return kVehicles + slot * vehicles::kRecordSize; }

// ---- Race::RacerDistancesAlong ----

using Vec3 = std::array<float, 3>;

struct RankCase {
    const char* name;
    int32_t racers;     // what Race::RacerCount answers
    uint32_t local;     // bit s: racer slot s is a local player's car
    float zero_word;    // the title's word at 0x82000A34: the unfilled entries' distance
    Vec3 point;
    std::array<Vec3, 9> positions;      // body position of racer slot s
    std::array<uint32_t, 7> by_rank;    // the racer slot whose vehicle answers rank k
};

// A world of nine vehicles with bodies; racer slot s drives vehicle s. Local
// cars carry bit 0x1 or 0x80 (alternately); the others other bits.
struct RankWorld {
    GuestImage image;
    FakeCallees fakes{image};
    std::vector<uint32_t> slots_asked;

    explicit RankWorld(const RankCase& c) {
        image.Write<uint32_t>(kZeroWordAddress, std::bit_cast<uint32_t>(c.zero_word));
        image.Write<uint32_t>(kOneWordAddress, 0x3FA00000u);
        for (uint32_t s = 0; s < 9; ++s) {
            const uint32_t vehicle = VehicleAt(s);
            const bool local = (c.local >> s) & 1u;
            image.Write<uint32_t>(vehicle + rec::kCarFlags, local ? (s % 2 ? 0x80u : 0x1u) | 0x100u : 0x106u);
            image.Write<uint32_t>(vehicle + rec::kBody, kBodies + s * kBodySize);
            for (uint32_t k = 0; k < 3; ++k) {
                image.Write<float>(kBodies + s * kBodySize + kBodyPosition + 4 * k, c.positions[s][k]);
            }
        }
        for (uint32_t k = 0; k < 3; ++k) image.Write<float>(kPoint + 4 * k, c.point[k]);
        image.Write<uint32_t>(kPoint + 12, 0x7FC00000u);  // the point's w is not read
        // The race object the racer count is read from.
        image.Write<uint32_t>(kRaceObjectWord, kRace);
        image.Write<int32_t>(kRace + kActiveRacerCount, c.racers);
        fakes.BindBody(kVehicleOfRacer, [this](PPCContext& ctx, uint8_t*) {
            const uint32_t slot = static_cast<uint32_t>(ctx.r3);
            slots_asked.push_back(slot);
            ctx.r3 = slot < 9 ? VehicleAt(slot) : 0xBAD00000u;
        });
    }

    uint32_t Rank(uint32_t k) {
        PPCContext ctx = MakeContext();
        ctx.r3 = kPoint;
        ctx.r4 = k;
        sub_820C2248(ctx, image.base());
        return static_cast<uint32_t>(ctx.r3);
    }
};

class RacerDistancesAlong : public testing::TestWithParam<RankCase> {};

TEST_P(RacerDistancesAlong, AnswersTheVehicleAtEachRank) {
    const RankCase& c = GetParam();
    RankWorld world(c);
    for (uint32_t k = 0; k < 7; ++k) {
        EXPECT_EQ(world.Rank(k), VehicleAt(c.by_rank[k])) << "rank " << k;
    }
    for (uint32_t slot : world.slots_asked) EXPECT_LT(slot, 7u) << "a racer slot past the seven entries";
}

// Squared distances from the point are exact in single precision here.
constexpr Vec3 kOrigin = {0, 0, 0};
constexpr RankCase kRankCases[] = {
    // No local player's car: every entry keeps (zero word, slot 0).
    {"NoLocalCarAnswersSlotZeroForEveryRank", 4, 0x0, 0.0f, kOrigin,
     {{{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}}, {0, 0, 0, 0, 0, 0, 0}},
    // All four local (m = n): nearest first; squared distances 9, 1, 4, 1
    // from (1, 2, -1): the tie of slots 1 and 3 goes to the lower slot.
    {"AllLocalRanksNearestFirstAndTiesByLowerSlot", 4, 0xF, 0.0f, {1, 2, -1},
     {{{1, 2, 2}, {1, 3, -1}, {1, 2, 1}, {0, 2, -1}}}, {1, 3, 2, 0, 0, 0, 0}},
    // Slots 2 and 3 local among four racers (m = 2 < n = 4): the scan reaches
    // entry 3, so the two unfilled entries (zero word 0.5, slot 0) rank
    // before the squared distances 9 and 1.
    {"FewerLocalCarsLetTheUnfilledEntriesRankWithThem", 4, 0xC, 0.5f, kOrigin,
     {{{0, 0, 0}, {0, 0, 0}, {3, 0, 0}, {0, 1, 0}}}, {0, 0, 2, 3, 0, 0, 0}},
    // The same with a zero word of 16: the unfilled entries rank last.
    {"TheUnfilledEntriesDistanceIsTheTitlesZeroWord", 4, 0xC, 16.0f, kOrigin,
     {{{0, 0, 0}, {0, 0, 0}, {3, 0, 0}, {0, 1, 0}}}, {3, 2, 0, 0, 0, 0, 0}},
    // Nine racers, all local: only the first seven are collected and ranked.
    {"MoreThanSevenRacersRankTheFirstSeven", 9, 0x1FF, 0.0f, kOrigin,
     {{{7, 0, 0}, {6, 0, 0}, {5, 0, 0}, {4, 0, 0}, {3, 0, 0}, {2, 0, 0}, {1, 0, 0}, {0.5f, 0, 0}, {0.25f, 0, 0}}},
     {6, 5, 4, 3, 2, 1, 0}},
};
INSTANTIATE_TEST_SUITE_P(Cases, RacerDistancesAlong, testing::ValuesIn(kRankCases),
                         [](const testing::TestParamInfo<RankCase>& info) { return info.param.name; });

TEST(RacerDistancesAlongRank, OutsideTheSevenEntriesAnswersSlotZerosVehicle) {
    // All four local, slot 1 nearest: the word after the seventh entry would
    // name a collected slot, not slot 0.
    RankWorld world(kRankCases[1]);
    for (uint32_t k : {7u, 8u, 100u, 0xFFFFFFFFu}) {
        world.slots_asked.clear();
        EXPECT_EQ(world.Rank(k), VehicleAt(0)) << "rank " << static_cast<int32_t>(k);
        ASSERT_FALSE(world.slots_asked.empty());
        EXPECT_EQ(world.slots_asked.back(), 0u);
    }
}

TEST(RacerDistancesAlongRank, LogsEachOutOfListRequestOnce) {
    const std::string log = LogOfAChild("QEL_VEHICLES_RANK_LOG", "qel-vehicles-rank", [] {
        RankWorld world(kRankCases[4]);  // nine racers
        world.Rank(7);
        world.Rank(1);
        world.Rank(9);
    });
    EXPECT_EQ(Occurrences(log, "Race::RacerDistancesAlong: 9 racers; only the first 7 are ranked"), 1u) << log;
    EXPECT_EQ(Occurrences(log, "is outside the 7 entries"), 1u) << log;
    EXPECT_NE(log.find("rank 7 is outside the 7 entries"), std::string::npos) << log;
}

// ---- Vehicle::MaxSlipWheelValue ----

// One wheel: its slip flag and the two slip components the test wants:
// along = (v . first axis) - spin, across = (v . second axis) - the zero word.
struct WheelSlip {
    bool flagged;
    float along;
    float across;
};

constexpr float kSlipZero = 0.25f;   // the title's zero word here
constexpr float kSlipScale = 0.5f;   // the word at 0x82002BD8
constexpr float kSpinFactor = 2.0f;  // times the wheel record's 1.5: spin 3
constexpr float kSpinScale = 1.5f;
constexpr uint32_t kSlipVehicle = kScratch + 0x400000u;
constexpr uint32_t kSlipBody = kScratch + 0x410000u;
constexpr uint32_t kWheelRecordBase = kScratch + 0x420000u;

float ReportedValue(uint32_t w) { return 100.0f + static_cast<float>(w); }

struct SlipWorld {
    GuestImage image;
    FakeCallees fakes{image};

    explicit SlipWorld(const std::array<WheelSlip, 4>& wheels, uint32_t guard = 0) {
        image.Write<float>(kZeroWordAddress, kSlipZero);
        image.Write<uint32_t>(kOneWordAddress, 0x3FA00000u);
        image.Write<float>(kSlipScaleAddress, kSlipScale);
        image.Write<uint32_t>(vehicles::kSlipGuardWord, guard);
        image.Write<uint32_t>(kSlipVehicle + rec::kBody, kSlipBody);
        std::array<std::array<float, 3>, 4> velocities{};
        for (uint32_t w = 0; w < 4; ++w) {
            const uint32_t block = kSlipVehicle + rec::kWheels + rec::kWheelStride * w;
            image.Write<uint8_t>(kSlipVehicle + rec::kSlipFlag + rec::kWheelStride * w, wheels[w].flagged ? 1 : 0);
            image.Write<float>(block + wh::kSpinFactor, kSpinFactor);
            image.Write<uint32_t>(kSlipVehicle + rec::kWheelRecords + 4 * w, kWheelRecordBase + 0x100 * w);
            image.Write<float>(kWheelRecordBase + 0x100 * w + wh::kSpinScale, kSpinScale);
            // First slip axis x, second z: the dots pick v.x and v.z.
            for (uint32_t k = 0; k < 4; ++k) {
                image.Write<float>(block + wh::kFirstSlipAxis + 4 * k, k == 0 ? 1.0f : 0.0f);
                image.Write<float>(block + wh::kSecondSlipAxis + 4 * k, k == 2 ? 1.0f : 0.0f);
            }
            image.Write<float>(block + wh::kReportedValue, ReportedValue(w));
            velocities[w] = {wheels[w].along + kSpinFactor * kSpinScale, 7.0f, wheels[w].across + kSlipZero};
        }
        fakes.BindBody(kPointVelocity, [velocities](PPCContext& ctx, uint8_t* base) {
            const uint32_t contact = static_cast<uint32_t>(ctx.r5) - kSlipVehicle - rec::kWheels - wh::kContactPoint;
            const uint32_t w = contact / rec::kWheelStride;
            if (static_cast<uint32_t>(ctx.r4) != kSlipBody || contact % rec::kWheelStride != 0 || w > 3) {
                ADD_FAILURE() << "point velocity asked of body " << ctx.r4 << " at " << ctx.r5;
                return;
            }
            for (uint32_t k = 0; k < 3; ++k) {
                guest::store_be<float>(base, static_cast<uint32_t>(ctx.r3) + 4 * k, velocities[w][k]);
            }
            guest::store_be<uint32_t>(base, static_cast<uint32_t>(ctx.r3) + 12, 0x3FA00000u);
        });
    }

    float Query(double threshold_base) {
        PPCContext ctx = MakeContext();
        ctx.r3 = kSlipVehicle;
        ctx.f1 = threshold_base;
        sub_820C0310(ctx, image.base());
        return static_cast<float>(ctx.f1);
    }
};

struct SlipCase {
    const char* name;
    std::array<WheelSlip, 4> wheels;
    float expected;  // with the threshold 0.5 * 8 = 4
};

class MaxSlipWheelValue : public testing::TestWithParam<SlipCase> {};

TEST_P(MaxSlipWheelValue, AnswersTheValueOfTheFlaggedWheelSlippingMost) {
    const SlipCase& c = GetParam();
    SlipWorld world(c.wheels);
    EXPECT_EQ(world.Query(8.0), c.expected);
    EXPECT_EQ(world.fakes.CallCount(kPointVelocity), static_cast<uint64_t>(std::count_if(
                                                          c.wheels.begin(), c.wheels.end(),
                                                          [](const WheelSlip& w) { return w.flagged; })));
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Slips: (3, 4) -> 5, (5, 12) -> 13, (7, 24) -> 25, (6, 8) -> 10, (0, 4) -> 4.
const SlipCase kSlipCases[] = {
    {"NoFlaggedWheelGivesTheZeroWord", {{{false, 7, 24}, {false, 5, 12}, {false, 6, 8}, {false, 3, 4}}}, kSlipZero},
    {"NoneAboveTheThresholdGivesTheZeroWord", {{{true, 0, 4}, {true, 3, 0}, {false, 7, 24}, {true, 2, 0}}}, kSlipZero},
    {"TheLargestFlaggedSlipWins", {{{true, 3, 4}, {true, 5, 12}, {false, 7, 24}, {true, 6, 8}}}, ReportedValue(1)},
    {"AnUnflaggedWheelIsNeverChosen", {{{true, 3, 4}, {false, 7, 24}, {true, 6, 8}, {false, 5, 12}}}, ReportedValue(2)},
    {"OfEqualSlipsTheLowerWheelWins", {{{true, 3, 4}, {true, 5, 12}, {true, 6, 8}, {true, 12, 5}}}, ReportedValue(1)},
    {"ANaNSlipChangesNothing", {{{true, kNaN, 4}, {true, 3, 4}, {true, 0, kNaN}, {false, 7, 24}}}, ReportedValue(1)},
};
INSTANTIATE_TEST_SUITE_P(Cases, MaxSlipWheelValue, testing::ValuesIn(kSlipCases),
                         [](const testing::TestParamInfo<SlipCase>& info) { return info.param.name; });

TEST(MaxSlipWheelValueThreshold, IsMadeByTheFirstCallAndKeptWhateverLaterArgumentsSay) {
    // Wheel 0 slips 5, wheel 1 slips 13.
    SlipWorld world({{{true, 3, 4}, {false, 0, 0}, {false, 0, 0}, {false, 0, 0}}}, 0x100u);
    EXPECT_EQ(world.Query(8.0), ReportedValue(0));  // threshold 4
    EXPECT_EQ(world.image.Read<uint32_t>(vehicles::kSlipGuardWord), 0x101u);
    EXPECT_EQ(world.image.Read<float>(vehicles::kSlipThreshold), 4.0f);
    EXPECT_EQ(world.Query(100.0), ReportedValue(0));  // would be 50
    EXPECT_EQ(world.Query(-1.0), ReportedValue(0));
    EXPECT_EQ(world.image.Read<float>(vehicles::kSlipThreshold), 4.0f);
}

TEST(MaxSlipWheelValueThreshold, AGuardAlreadySetKeepsTheStoredThreshold) {
    SlipWorld world({{{true, 3, 4}, {true, 5, 12}, {false, 0, 0}, {false, 0, 0}}}, 0x1u);
    world.image.Write<float>(vehicles::kSlipThreshold, 6.0f);
    EXPECT_EQ(world.Query(0.0), ReportedValue(1));  // 13 > 6
    world.image.Write<float>(vehicles::kSlipThreshold, 20.0f);
    EXPECT_EQ(world.Query(0.0), kSlipZero);
    EXPECT_EQ(world.image.Read<float>(vehicles::kSlipThreshold), 20.0f);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
