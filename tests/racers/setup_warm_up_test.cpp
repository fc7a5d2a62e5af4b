// RacerDriving::SetUpAndUpdate and OnlineRacers::SeedPosition: the vehicles,
// AI drivers and race object built, the active racers' vehicles rebuilt and
// placed on the route, 30 warm-up ticks, the float +3920 copied, the active
// racers reordered, the race flag bits and the remote racer's seed.
//
// The scene: six cars (flags 0, distinct floats +3908 and +3920), the race
// object with the racer entries the case gives as Racers::SetUpForStart
// would leave them (its fake only records), three sections. The fakes of
// Race::Create, SetUpForStart, DriveCar, Vehicle::Update, Reorder and
// ClampPosition record on the racers' call log; DriveCar writes a pattern of
// its vehicle index and tick, ClampPosition moves the slice on by one.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <bit>
#include <string>
#include <vector>

#include "guest/fp_mode.h"
#include "kivo/ppc_context.h"
#include "qel_pch.h"
#include "racers_refusal.h"
#include "racers_setup_refusal.h"
#include "records/online_racers.h"
#include "records/race_data.h"
#include "records/race_flow.h"
#include "records/vehicle.h"
#include "setup_kept_registers.h"
#include "support/log_file_capture.h"
#include "support/racers_image.h"
#include "support/text_count.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;
using namespace test_support::racers;
namespace ro = race_object;
namespace re = racer_entry;
namespace rd = race_data;
namespace ce = race_data::car_entry;

constexpr uint32_t kRaceCreate = 0x821715B8u;
constexpr uint32_t kSetUpForStart = 0x82173050u;
constexpr uint32_t kDriveCar = 0x8215F678u;
constexpr uint32_t kVehicleUpdate = 0x820C3020u;
constexpr uint32_t kReorder = 0x82171E50u;
constexpr uint32_t kClamp = 0x820F8420u;
constexpr uint32_t kModule = 0x4A500000u;
constexpr uint32_t kCars = 6;
constexpr uint32_t kStageByte = race_flow::vehicle::kStageByte;
constexpr uint32_t kVehicleFloat = 6244;
constexpr uint32_t kBodyPosition = 208;
constexpr uint32_t kFlagsBefore = 0x00010001u;  // bits the set-up must keep

uint32_t StartFloatBits(uint32_t car) { return std::bit_cast<uint32_t>(2.5f + static_cast<float>(car)); }
// A signalling NaN among them: the copy must keep its word.
uint32_t AddFloatBits(uint32_t car) { return car == 2 ? 0x7F800123u : std::bit_cast<uint32_t>(-10.0f - car); }
uint32_t InputWord(uint32_t v, uint32_t tick, uint32_t word) { return 0xD0000000u | v << 16 | tick << 4 | word; }

struct Scene {
    explicit Scene(std::vector<Racer> racers_, uint32_t race_mode = 2, uint32_t origin = 1, uint32_t stage_type = 0)
        : racers(std::move(racers_)),
          image(MakeRacersImage({.constants = ConstantSet::kScrambled,
                                 .cars = kCars,
                                 .racers = racers,
                                 .active = ActiveOf(racers),
                                 .physical = {0, 1, 2, 3, 4, 5, 6}})),
          fakes(image),
          racer_fakes(fakes) {
        for (uint32_t c = 0; c < kCars; ++c) {
            image.Write<uint32_t>(race::CarEntry(c) + ce::kFlags, 0);
            image.Write<uint32_t>(race::CarEntry(c) + ce::kStartFloat, StartFloatBits(c));
            image.Write<uint32_t>(race::CarEntry(c) + ce::kAddFloat, AddFloatBits(c));
        }
        image.Write<uint32_t>(race::RaceField(rd::kRaceMode), race_mode);
        image.Write<uint32_t>(race::RaceField(rd::kSetupOrigin), origin);
        image.Write<uint32_t>(race::RaceField(rd::kRaceFlags), kFlagsBefore);
        image.Write<uint32_t>(race::RaceField(rd::kStages + rd::stages::kCurrent), 0);
        image.Write<uint32_t>(race::RaceField(rd::kStageCount), 1);
        image.Write<uint32_t>(race::Stage(0) + rd::stage::kType, stage_type);
        SetStageKeys({1, 3});
        for (uint32_t v = 0; v < 7; ++v) image.Write<uint8_t>(Vehicle(v) + kStageByte, 0xA5);

        fakes.BindBody(kRaceCreate, [this](PPCContext& ctx, uint8_t* base) {
            racer_fakes.log.Add(kRaceCreate, ctx);
            racers_refusal::Rearm();
            guest::store_be<uint32_t>(base, ro::kPointer, kRaceObject);
            ctx.r3 = kRaceObject;
        });
        for (const uint32_t address : {kSetUpForStart, kVehicleUpdate, kReorder})
            fakes.BindBody(address, [this, address](PPCContext& ctx, uint8_t*) { racer_fakes.log.Add(address, ctx); });
        fakes.BindBody(kDriveCar, [this](PPCContext& ctx, uint8_t* base) {
            racer_fakes.log.Add(kDriveCar, ctx);
            const uint32_t v = static_cast<uint32_t>(ctx.r4);
            const uint32_t tick = static_cast<uint32_t>(racer_fakes.log.To(callee::kAiUpdateAll).size());
            for (uint32_t w = 0; w < 5; ++w)
                guest::store_be<uint32_t>(base, static_cast<uint32_t>(ctx.r3) + 4 * w, InputWord(v, tick, w));
        });
        fakes.BindBody(kClamp, [this](PPCContext& ctx, uint8_t* base) {
            racer_fakes.log.Add(kClamp, ctx);
            const uint32_t word = static_cast<uint32_t>(ctx.r4);
            guest::store_be<uint16_t>(base, static_cast<uint32_t>(ctx.r3), static_cast<uint16_t>(word >> 16));
            guest::store_be<uint16_t>(base, static_cast<uint32_t>(ctx.r3) + 2,
                                      static_cast<uint16_t>((word & 0xFFFF) + 1));
        });
    }

    static std::vector<uint32_t> ActiveOf(const std::vector<Racer>& racers) {
        std::vector<uint32_t> active;
        for (uint32_t n = 0; n < racers.size(); ++n) active.push_back(n);
        return active;
    }
    void SetStageKeys(std::vector<uint32_t> keys) const {
        for (uint32_t s = 0; s < rd::stage::kSlotCount; ++s)
            image.Write<uint32_t>(race::Stage(0) + rd::stage::kSlots + rd::stage::kSlotSize * s,
                                  s < keys.size() ? keys[s] : rd::stage::kEmptyId);
        image.Write<uint32_t>(race::Stage(0) + rd::stage::kRacerCount, static_cast<uint32_t>(keys.size()));
    }

    void SetUp() const { race::Call(image, &__imp__sub_82173A90, {kModule}); }
    std::vector<LoggedCall> To(uint32_t address) const { return racer_fakes.log.To(address); }
    uint32_t RaceFlags() const { return image.Read<uint32_t>(race::RaceField(rd::kRaceFlags)); }

    std::vector<Racer> racers;
    GuestImage image;
    FakeCallees fakes;
    RacerFakes racer_fakes;
};

// Three active racers: vehicles 2, 0, 5 of car entries 3, 1, 4.
std::vector<Racer> ThreeRacers() {
    return {{.flags = re::kFollowed | re::kHasVehicle, .vehicle = 2, .car_entry = 3, .section = 1, .slice = 4},
            {.flags = re::kHasVehicle, .vehicle = 0, .car_entry = 1, .section = 0, .slice = 9},
            {.flags = re::kHasVehicle, .vehicle = 5, .car_entry = 4, .section = 2, .slice = 17}};
}

// The order of the whole set-up, from one log across all the fakes.
TEST(SetUpAndUpdate, BuildsPlacesWarmsUpAndReordersInOrder) {
    Scene s(ThreeRacers());
    s.SetUp();

    std::vector<uint32_t> expected = {callee::kVehiclesCreate};
    for (int v = 0; v < 7; ++v) expected.insert(expected.end(), {callee::kBuild, callee::kDestroyCollision});
    expected.insert(expected.end(), {callee::kAiCreate, kRaceCreate, kSetUpForStart});
    for (int n = 0; n < 3; ++n) expected.push_back(callee::kRebuild);
    for (int n = 0; n < 3; ++n) expected.insert(expected.end(), {kClamp, callee::kPlaceOnRoute});
    for (int tick = 0; tick < 30; ++tick) {
        expected.push_back(callee::kAiUpdateAll);
        for (int n = 0; n < 3; ++n) expected.insert(expected.end(), {kDriveCar, kVehicleUpdate});
        expected.push_back(callee::kUpdateCarContacts);
    }
    expected.push_back(kReorder);
    EXPECT_EQ(s.racer_fakes.log.Addresses(), expected);

    const auto builds = s.To(callee::kBuild);
    const auto destroys = s.To(callee::kDestroyCollision);
    for (uint32_t v = 0; v < 7; ++v) {
        EXPECT_EQ(builds[v].r3, Vehicle(v)) << v;
        EXPECT_EQ(builds[v].r4, race::CarEntry(0)) << v;
        EXPECT_EQ(destroys[v].r3, Vehicle(v)) << v;
    }
    EXPECT_EQ(s.To(kSetUpForStart)[0].r3, kRaceObject);
    EXPECT_EQ(s.To(kSetUpForStart)[0].r4, race::CarEntry(0));
    const auto rebuilds = s.To(callee::kRebuild);
    const uint32_t vehicles[] = {2, 0, 5}, cars[] = {3, 1, 4};
    for (uint32_t n = 0; n < 3; ++n) {
        EXPECT_EQ(rebuilds[n].r3, Vehicle(vehicles[n])) << n;
        EXPECT_EQ(rebuilds[n].r4, race::CarEntry(cars[n])) << n;
    }
    EXPECT_EQ(s.To(callee::kUpdateCarContacts)[0].r3, kCourse);
    EXPECT_EQ(s.To(kReorder)[0].r3, kRaceObject);
    EXPECT_EQ(s.image.Read<uint32_t>(ro::kPointer), kRaceObject);
}

// Each racer's vehicle is placed from its clamped route position with its
// car entry's float +3908, K34, 1 and the lane side; the warm-up's car input
// is the AI driver's, copied into the racer's own car input record.
TEST(SetUpAndUpdate, PlacesFromTheClampedPositionAndDrivesEachVehicleByItsIndex) {
    Scene s(ThreeRacers());
    const uint32_t idle_input = s.image.Read<uint32_t>(race::CarInput(1));
    s.SetUp();
    EXPECT_EQ(s.image.Read<uint32_t>(race::CarInput(1)), idle_input) << "vehicle 1 races for no one";
    const uint32_t vehicles[] = {2, 0, 5}, cars[] = {3, 1, 4};
    const int16_t sections[] = {1, 0, 2}, slices[] = {4, 9, 17};
    const auto clamps = s.To(kClamp);
    const auto places = s.To(callee::kPlaceOnRoute);
    for (uint32_t n = 0; n < 3; ++n) {
        const uint32_t v = vehicles[n];
        EXPECT_EQ(clamps[n].r4, static_cast<uint32_t>(static_cast<uint16_t>(sections[n])) << 16 | slices[n]) << n;
        EXPECT_EQ(places[n].r3, Vehicle(v));
        EXPECT_EQ(places[n].r4, clamps[n].r3) << "placed from the clamped copy";
        EXPECT_EQ(places[n].r7, 1u);
        EXPECT_EQ(std::bit_cast<uint32_t>(static_cast<float>(places[n].f1)), StartFloatBits(cars[n]));
        EXPECT_EQ(std::bit_cast<uint32_t>(static_cast<float>(places[n].f2)),
                  physics::TitleWordValue(physics::kZeroWord, ConstantSet::kScrambled));
        EXPECT_EQ(s.image.Read<int16_t>(Vehicle(v) + vehicle_mark::kSection), sections[n]);
        EXPECT_EQ(s.image.Read<int16_t>(Vehicle(v) + vehicle_mark::kSlice), slices[n] + 1);
    }
    const auto drives = s.To(kDriveCar);
    const auto updates = s.To(kVehicleUpdate);
    ASSERT_EQ(drives.size(), 90u);
    ASSERT_EQ(updates.size(), 90u);
    for (uint32_t k = 0; k < 90; ++k) {
        const uint32_t v = vehicles[k % 3];
        EXPECT_EQ(drives[k].r4, v);
        EXPECT_EQ(drives[k].r5, 1u);
        EXPECT_EQ(updates[k].r3, Vehicle(v));
        EXPECT_EQ(updates[k].r4, v);
        EXPECT_EQ(updates[k].r5, 0u);
        EXPECT_EQ(updates[k].r6, 1u);
    }
    for (const uint32_t v : vehicles)
        for (uint32_t w = 0; w < 5; ++w)
            EXPECT_EQ(s.image.Read<uint32_t>(race::CarInput(v) + 4 * w), InputWord(v, 30, w)) << v << " word " << w;
}

struct LaneCase {
    const char* name;
    uint32_t race_mode;
    std::vector<int32_t> lanes;
};
void PrintTo(const LaneCase& c, std::ostream* os) { *os << c.name; }
class LaneSides : public testing::TestWithParam<LaneCase> {};

TEST_P(LaneSides, FollowTheRaceMode) {
    const LaneCase& c = GetParam();
    std::vector<Racer> racers = ThreeRacers();
    racers.push_back({.flags = re::kHasVehicle, .vehicle = 1, .car_entry = 0, .section = 0, .slice = 0});
    Scene s(racers, c.race_mode);
    s.SetUp();
    std::vector<int32_t> lanes;
    for (const LoggedCall& call : s.To(callee::kPlaceOnRoute)) lanes.push_back(static_cast<int32_t>(call.r6));
    EXPECT_EQ(lanes, c.lanes);
}

INSTANTIATE_TEST_SUITE_P(SetUpAndUpdate, LaneSides,
                         testing::Values(LaneCase{"ModeZeroPutsEveryCarOnSideMinusOne", 0, {-1, -1, -1, -1}},
                                         LaneCase{"ModeOnePutsEveryCarOnSideMinusOne", 1, {-1, -1, -1, -1}},
                                         LaneCase{"ModeTwoAlternatesZeroAndOne", 2, {0, 1, 0, 1}},
                                         LaneCase{"ModeFiveAlternatesZeroAndOne", 5, {0, 1, 0, 1}},
                                         LaneCase{"ANegativeModeWordAlternatesToo", 0xFFFFFFFFu, {0, 1, 0, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct StageCase {
    const char* name;
    uint32_t origin;
    uint32_t stage_type;
    bool marks;
};
void PrintTo(const StageCase& c, std::ostream* os) { *os << c.name; }
class StageBytes : public testing::TestWithParam<StageCase> {};

// The stage holds keys 1 and 3: racers of car entries 3 and 1 (vehicles 2
// and 0) are marked when the stage flag is set; vehicle 5 (key 4) never; the
// vehicles of no racer keep their byte. The flag also sets race bit 0x2000;
// 0x200 is set in every case and the other bits stay.
TEST_P(StageBytes, MarkTheStagesRacersAndSetTheRaceBits) {
    const StageCase& c = GetParam();
    Scene s(ThreeRacers(), 2, c.origin, c.stage_type);
    s.SetUp();
    const uint8_t mark = c.marks ? 1 : 0;
    EXPECT_EQ(s.image.Read<uint8_t>(Vehicle(2) + kStageByte), mark);
    EXPECT_EQ(s.image.Read<uint8_t>(Vehicle(0) + kStageByte), mark);
    EXPECT_EQ(s.image.Read<uint8_t>(Vehicle(5) + kStageByte), 0);
    for (uint32_t v : {1u, 3u, 4u, 6u}) EXPECT_EQ(s.image.Read<uint8_t>(Vehicle(v) + kStageByte), 0xA5) << v;
    EXPECT_EQ(s.RaceFlags(), kFlagsBefore | 0x200u | (c.marks ? 0x2000u : 0u));
}

INSTANTIATE_TEST_SUITE_P(SetUpAndUpdate, StageBytes,
                         testing::Values(StageCase{"AStageOfType2Marks", 1, 2, true},
                                         StageCase{"AStageOfType3Marks", 4, 3, true},
                                         StageCase{"AStageOfType0OutsideAnOnlineRaceMarksNothing", 1, 0, false},
                                         StageCase{"AStageOfType1OutsideAnOnlineRaceMarksNothing", 7, 1, false},
                                         StageCase{"AnOnlineStageOfType0Marks", 6, 0, true},
                                         StageCase{"AnOnlineStageOfType1MarksNothing", 6, 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SetUpAndUpdate, WarmsUpThirtyTicksWithNoActiveRacer) {
    Scene s({});
    s.SetUp();
    EXPECT_EQ(s.To(callee::kAiUpdateAll).size(), 30u);
    EXPECT_EQ(s.To(callee::kUpdateCarContacts).size(), 30u);
    EXPECT_TRUE(s.To(kDriveCar).empty());
    EXPECT_TRUE(s.To(kVehicleUpdate).empty());
    EXPECT_TRUE(s.To(callee::kRebuild).empty());
    EXPECT_TRUE(s.To(callee::kPlaceOnRoute).empty());
    EXPECT_EQ(s.To(callee::kBuild).size(), 7u);
    EXPECT_EQ(s.To(kReorder).size(), 1u);
    EXPECT_EQ(s.RaceFlags(), kFlagsBefore | 0x200u);
}

// The warm-up asks the racer count after every racer: a count that drops to
// one during the first tick drives one racer from then on.
TEST(SetUpAndUpdate, AsksTheRacerCountAgainAfterEveryRacer) {
    Scene s(ThreeRacers());
    s.fakes.BindBody(kVehicleUpdate, [&s](PPCContext& ctx, uint8_t* base) {
        s.racer_fakes.log.Add(kVehicleUpdate, ctx);
        guest::store_be<uint32_t>(base, RaceField(ro::kRacerCount), 1);
    });
    s.SetUp();
    EXPECT_EQ(s.To(kDriveCar).size(), 30u);
    EXPECT_EQ(s.To(kClamp).size(), 3u);
}

// The active racers' vehicles take their car entry's +3920 word unchanged (a
// signalling NaN included); other vehicles keep theirs.
TEST(SetUpAndUpdate, CopiesTheCarEntrysFloatIntoEachActiveVehicle) {
    Scene s(ThreeRacers());
    const uint32_t untouched = s.image.Read<uint32_t>(Vehicle(1) + kVehicleFloat);
    s.SetUp();
    EXPECT_EQ(s.image.Read<uint32_t>(Vehicle(2) + kVehicleFloat), AddFloatBits(3));
    EXPECT_EQ(s.image.Read<uint32_t>(Vehicle(0) + kVehicleFloat), AddFloatBits(1));
    EXPECT_EQ(s.image.Read<uint32_t>(Vehicle(5) + kVehicleFloat), AddFloatBits(4));
    EXPECT_EQ(s.image.Read<uint32_t>(Vehicle(1) + kVehicleFloat), untouched);
}

struct DeliveryCase {
    const char* name;
    uint32_t deliveries;
    size_t lines;
};
void PrintTo(const DeliveryCase& c, std::ostream* os) { *os << c.name; }
class RepeatedSetUp : public testing::TestWithParam<DeliveryCase> {};

// Every message 3 in state 2 rebuilds everything again (the title's code
// relies on it); the first set-up that finds the old race object there says
// so, and no later one in the process does, though each set-up's
// Race::Create re-arms the race's latches.
TEST_P(RepeatedSetUp, RebuildsEachTimeAndSaysOnceThatTheOldRaceIsLeft) {
    const DeliveryCase& c = GetParam();
    Scene s(ThreeRacers());
    s.image.Write<uint32_t>(ro::kPointer, 0);
    racers_setup_refusal::ForgetRaceObjectReplacedForTesting();
    LogFileCapture capture;
    for (uint32_t k = 0; k < c.deliveries; ++k) s.SetUp();
    EXPECT_EQ(s.To(callee::kVehiclesCreate).size(), c.deliveries);
    EXPECT_EQ(s.To(callee::kAiCreate).size(), c.deliveries);
    EXPECT_EQ(s.To(kRaceCreate).size(), c.deliveries);
    const std::string text = capture.Text();
    EXPECT_EQ(Occurrences(text, "still there"), c.lines) << text;
    EXPECT_EQ(Occurrences(text, "race object at 0x4A000000 is still there"), c.lines) << text;
}

INSTANTIATE_TEST_SUITE_P(SetUpAndUpdate, RepeatedSetUp,
                         testing::Values(DeliveryCase{"TheFirstSetUpSaysNothing", 1, 0},
                                         DeliveryCase{"TheSecondSaysItOnce", 2, 1},
                                         DeliveryCase{"AThirdDoesNotSayItAgain", 3, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Callees that leave the host in flush mode (vector physics in
// Vehicle::Update, and ActiveRacers::Reorder before the seed): the copied
// floats still keep their words, denormals included.
TEST(SetUpAndUpdate, CopiesDenormalsWordForWordAfterCalleesLeaveFlushModeOn) {
    Scene s(ThreeRacers());
    const uint32_t add_words[] = {0x00000001u, 0x807FFFFFu, 0x00400000u};  // car entries 3, 1, 4
    const uint32_t cars[] = {3, 1, 4}, vehicles[] = {2, 0, 5};
    for (uint32_t n = 0; n < 3; ++n) s.image.Write<uint32_t>(race::CarEntry(cars[n]) + ce::kAddFloat, add_words[n]);
    const uint32_t position[] = {0x00000003u, 0x80000001u, 0x007FFFFFu};
    s.image.Write<uint32_t>(race::CarEntry(1) + ce::kFlags, 0x400u);
    for (uint32_t axis = 0; axis < 3; ++axis)
        s.image.Write<uint32_t>(Body(0) + kBodyPosition + 4 * axis, position[axis]);
    for (const uint32_t address : {kVehicleUpdate, kReorder})
        s.fakes.BindBody(address, [&s, address](PPCContext& ctx, uint8_t*) {
            s.racer_fakes.log.Add(address, ctx);
            guest::SetFlushMode(ctx);
        });
    s.SetUp();
    _mm_setcsr(kDefaultFpControl);
    for (uint32_t n = 0; n < 3; ++n)
        EXPECT_EQ(s.image.Read<uint32_t>(Vehicle(vehicles[n]) + kVehicleFloat), add_words[n])
            << "vehicle " << vehicles[n];
    for (uint32_t axis = 0; axis < 3; ++axis)
        EXPECT_EQ(s.image.Read<uint32_t>(online_racers::kReceivedPosition + 4 * axis), position[axis]) << axis;
}

// Called in flush mode, the seed still copies a denormal position as it is.
TEST(SeedPosition, CopiesDenormalsWordForWordWhenCalledInFlushMode) {
    Scene s(ThreeRacers());
    s.image.Write<uint32_t>(race::CarEntry(4) + ce::kFlags, 0x400u);
    const uint32_t position[] = {0x80000002u, 0x00000001u, 0x00123456u};
    for (uint32_t axis = 0; axis < 3; ++axis)
        s.image.Write<uint32_t>(Body(5) + kBodyPosition + 4 * axis, position[axis]);
    PPCContext ctx = MakeContext();
    ctx.r3 = kModule;
    ctx.lr = race::kReturnAddress;
    guest::SetFlushMode(ctx);
    __imp__sub_82172F90(ctx, s.image.base());
    _mm_setcsr(kDefaultFpControl);
    for (uint32_t axis = 0; axis < 3; ++axis)
        EXPECT_EQ(s.image.Read<uint32_t>(online_racers::kReceivedPosition + 4 * axis), position[axis]) << axis;
}

// Both functions give back r1, LR, r14 to r31 and f14 to f31 (the set-up
// holds the module, the slot, the race data, the stage flag, the entry, the
// vehicle and the ticks in r25 to r31 across its calls).
TEST(SetUpAndUpdate, GivesTheCallerBackItsRegisters) {
    Scene s(ThreeRacers());
    s.image.Write<uint32_t>(race::CarEntry(1) + ce::kFlags, 0x400u);
    PPCContext ctx = setup_kept::KeptContext();
    ctx.r3 = kModule;
    const PPCContext before = ctx;
    __imp__sub_82173A90(ctx, s.image.base());
    setup_kept::ExpectKept(ctx, before);
    EXPECT_EQ(s.To(kDriveCar).size(), 90u);
}

TEST(SeedPosition, GivesTheCallerBackItsRegisters) {
    Scene s(ThreeRacers());
    s.image.Write<uint32_t>(race::CarEntry(4) + ce::kFlags, 0x400u);
    PPCContext ctx = setup_kept::KeptContext();
    ctx.r3 = kModule;
    const PPCContext before = ctx;
    __imp__sub_82172F90(ctx, s.image.base());
    setup_kept::ExpectKept(ctx, before);
    EXPECT_EQ(s.image.Read<uint32_t>(online_racers::kReceivedPosition),
              s.image.Read<uint32_t>(Body(5) + kBodyPosition));
}

struct SeedCase {
    const char* name;
    std::vector<uint32_t> remote_cars;
    int seeded_vehicle;  // -1: nothing written
};
void PrintTo(const SeedCase& c, std::ostream* os) { *os << c.name; }
class Seed : public testing::TestWithParam<SeedCase> {};

// The active racers' car entries 3, 1, 4 (vehicles 2, 0, 5); bodies hold
// distinct positions, the received position a pattern.
TEST_P(Seed, TakesTheFirstRemoteRacersBodyPosition) {
    const SeedCase& c = GetParam();
    Scene s(ThreeRacers());
    for (uint32_t car : c.remote_cars) s.image.Write<uint32_t>(race::CarEntry(car) + ce::kFlags, 0x400u | 0x2u);
    for (uint32_t v = 0; v < 7; ++v)
        for (uint32_t axis = 0; axis < 4; ++axis)
            s.image.Write<float>(Body(v) + kBodyPosition + 4 * axis, 100.0f * v + axis + 0.25f);
    const uint32_t pattern[] = {0x11111111u, 0x22222222u, 0x33333333u, 0x44444444u};
    for (uint32_t axis = 0; axis < 4; ++axis)
        s.image.Write<uint32_t>(online_racers::kReceivedPosition + 4 * axis, pattern[axis]);
    race::Call(s.image, &__imp__sub_82172F90, {kModule});
    for (uint32_t axis = 0; axis < 3; ++axis) {
        const uint32_t got = s.image.Read<uint32_t>(online_racers::kReceivedPosition + 4 * axis);
        if (c.seeded_vehicle < 0) {
            EXPECT_EQ(got, pattern[axis]) << axis;
        } else {
            EXPECT_EQ(got,
                      s.image.Read<uint32_t>(Body(static_cast<uint32_t>(c.seeded_vehicle)) + kBodyPosition + 4 * axis))
                << axis;
        }
    }
    EXPECT_EQ(s.image.Read<uint32_t>(online_racers::kReceivedPosition + 12), pattern[3]) << "three floats only";
}

INSTANTIATE_TEST_SUITE_P(SeedPosition, Seed,
                         testing::Values(SeedCase{"WithoutARemoteRacerNothingIsWritten", {}, -1},
                                         SeedCase{"TheSecondSlotsRemoteRacerSeeds", {1}, 0},
                                         SeedCase{"TheFirstOfTwoRemoteRacersSeeds", {4, 1}, 0},
                                         SeedCase{"ARemoteCarThatIsNoActiveRacerDoesNotSeed", {5}, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The set-up ends with the seed: a remote racer's body is in the received
// position after it.
TEST(SetUpAndUpdate, SeedsTheOnlineLayerLast) {
    Scene s(ThreeRacers());
    s.image.Write<uint32_t>(race::CarEntry(4) + ce::kFlags, 0x400u);
    s.image.Write<float>(Body(5) + kBodyPosition, 12.5f);
    s.SetUp();
    EXPECT_EQ(s.image.Read<float>(online_racers::kReceivedPosition), 12.5f);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
