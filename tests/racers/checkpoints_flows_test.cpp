// The replay checkpoints: TakeStart and TakeResume take the start and the
// resume snapshot, RestoreAll and RestoreResume put the race field back
// through the reset, the rebuild (which scrambles every car in this
// fixture) and the re-seating, and the race rules' four handlers around
// them, played here as their table gives them.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "checkpoints_fixture.h"
#include "qel_pch.h"
#include "records/race_data.h"
#include "records/race_object.h"

extern "C" void __real_sub_82170668(PPCContext& __restrict ctx, uint8_t* base);
extern "C" void __real_sub_82171718(PPCContext& __restrict ctx, uint8_t* base);

namespace {
namespace QEL_TEST_UNIT {

using namespace checkpoints;
namespace rs = racer_snapshots;
namespace ro = race_object;
namespace re = racer_entry;
namespace rc = replay_checkpoints;
namespace is = input_store;

void ExpectCarsAsIn(const GuestImage& expected, const GuestImage& actual, const std::vector<uint32_t>& slots) {
    for (const uint32_t v : slots) {
        SCOPED_TRACE("vehicle " + std::to_string(v));
        const auto differences = RestoredDifferences(expected, actual, v);
        EXPECT_TRUE(differences.empty()) << differences.size() << " bytes differ, first " << differences.front();
        EXPECT_EQ(actual.Read<uint32_t>(Vehicle(v) + kOwnTrackPointer), Vehicle(v) + kTrackPosition);
        for (uint32_t w = 0; w < 4; ++w)
            EXPECT_EQ(actual.Read<uint32_t>(Vehicle(v) + WheelContactWord(w)), Vehicle(v) + WheelContact(w)) << w;
        EXPECT_EQ(actual.Read<uint32_t>(CollisionObject(v) + kObjectPlaced), 1u) << "placed at the body";
        EXPECT_EQ(actual.Read<uint32_t>(CollisionObject(v) + physical::kObjectCurrentShape), ShapeA(v));
    }
}

// Each block restored is followed by the binding and the placement of the
// same car, in slot order.
void ExpectReseated(const CallLog& log, uint32_t object, const std::vector<uint32_t>& slots) {
    std::vector<LoggedCall> seat;
    for (const LoggedCall& call : log.Calls())
        if (call.address == fn::kBlockRestore || call.address == fn::kBind || call.address == fn::kPlaceAtBody)
            seat.push_back(call);
    ASSERT_EQ(seat.size(), 3 * slots.size());
    for (size_t i = 0; i < slots.size(); ++i) {
        const uint32_t v = slots[i];
        EXPECT_EQ(seat[3 * i].address, fn::kBlockRestore);
        EXPECT_EQ(seat[3 * i].r3, Block(object, v));
        EXPECT_EQ(seat[3 * i].r4, Vehicle(v));
        EXPECT_EQ(seat[3 * i + 1].address, fn::kBind);
        EXPECT_EQ(seat[3 * i + 1].r3, Vehicle(v));
        EXPECT_EQ(seat[3 * i + 2].address, fn::kPlaceAtBody);
        EXPECT_EQ(seat[3 * i + 2].r3, CollisionObject(v));
    }
}

// The order of the flows' own steps among the logged calls.
std::vector<uint32_t> Steps(const CallLog& log) {
    std::vector<uint32_t> out;
    for (const uint32_t a : log.Addresses())
        if (a == fn::kBlockSave || a == fn::kResetRacers || a == fn::kRebuildVehicles || a == fn::kBlockRestore ||
            a == fn::kReorder)
            out.push_back(a);
    return out;
}

TEST(TakeStart, FlagsTheStartBlocksOfTheRacersAndClearsTheRest) {
    const FieldOptions options;  // slots 0..3
    GuestImage image = MakeField(options);
    FakeCallees fakes(image);
    FieldFakes field(fakes);
    for (uint32_t k = 0; k < rs::kBlockCount; ++k) {
        image.Write<uint32_t>(Block(kStart, k), 0xDEAD0000u + k);
        image.Write<uint32_t>(Block(kResume, k), 0xBEEF0000u + k);
    }
    image.Write<uint32_t>(kStore + is::kRestored, 0x55u);
    const GuestImage before = image.Clone();

    race::Call(image, sub_82104D40, {});

    for (uint32_t k = 0; k < rs::kBlockCount; ++k) {
        const uint32_t expected = k < 4 ? before.Read<uint32_t>(Vehicle(k) + kCarFlags) : 0u;
        EXPECT_EQ(image.Read<uint32_t>(Block(kStart, k)), expected) << "start block " << k;
        EXPECT_EQ(image.Read<uint32_t>(Block(kResume, k)), 0u) << "resume block " << k;
    }
    EXPECT_EQ(image.Read<uint32_t>(kStore + is::kPosition0), 0u);
    EXPECT_EQ(image.Read<uint32_t>(kStore + is::kPosition1), 0u);
    EXPECT_EQ(image.Read<uint32_t>(kStore + is::kRestored), 0x55u) << "TakeStart does not touch the done word";
    ExpectCarsAsIn(before, image, options.slots);
    ExpectReseated(field.log(), kStart, options.slots);
    const std::vector<uint32_t> steps = Steps(field.log());
    const std::vector<uint32_t> expected_steps = {fn::kBlockSave,    fn::kBlockSave,    fn::kBlockSave,
                                                  fn::kBlockSave,    fn::kResetRacers,  fn::kRebuildVehicles,
                                                  fn::kBlockRestore, fn::kBlockRestore, fn::kBlockRestore,
                                                  fn::kBlockRestore, fn::kReorder};
    EXPECT_EQ(steps, expected_steps);
    EXPECT_EQ(field.log().To(fn::kRebuildVehicles).front().r4, 0u) << "the set-up flag is 0";
}

// TakeResume writes the resume snapshot only: the start snapshot, the
// recordings and their positions, the race and the cars stay.
TEST(TakeResume, ChangesNothingButTheResumeSnapshot) {
    GuestImage image = MakeField({.slots = {1, 4}});
    FakeCallees fakes(image);
    FieldFakes field(fakes);
    for (uint32_t k = 0; k < rs::kBlockCount; ++k) image.Write<uint32_t>(Block(kResume, k), 0xBEEF0000u + k);
    const GuestImage before = image.Clone();
    race::Call(image, sub_82104E68, {});
    for (const uint32_t address : race::ChangedOffStack(before, image, SIZE_MAX))
        ASSERT_TRUE(address - kResume < rs::kSize) << std::hex << "changed at 0x" << address;
    for (uint32_t k = 0; k < rs::kBlockCount; ++k) {
        const uint32_t expected = k == 1 || k == 4 ? before.Read<uint32_t>(Vehicle(k) + kCarFlags) : 0u;
        EXPECT_EQ(image.Read<uint32_t>(Block(kResume, k)), expected) << "resume block " << k;
    }
    EXPECT_EQ(Steps(field.log()), (std::vector<uint32_t>{fn::kBlockSave, fn::kBlockSave}));
}

// RestoreAll twice from one start snapshot gives the same race object and
// the same cars both times, positions 0 and the done word 1.
TEST(RestoreAll, TwiceInARowGivesTheSameRaceBothTimes) {
    const FieldOptions options{.slots = {0, 2, 5}};
    GuestImage image = MakeField(options);
    FakeCallees fakes(image);
    FieldFakes field(fakes);
    race::Call(image, sub_82104D40, {});
    const GuestImage at_start = image.Clone();
    MoveRaceOn(image, options, 10);
    image.Write<uint32_t>(kStore + is::kPosition0, 900);
    image.Write<uint32_t>(kStore + is::kPosition1, 901);

    race::Call(image, sub_821046F8, {});
    const GuestImage once = image.Clone();
    MoveRaceOn(image, options, 20);
    image.Write<uint32_t>(kStore + is::kRestored, 0);
    field.log().Clear();
    race::Call(image, sub_821046F8, {});

    for (const GuestImage* after : std::vector<const GuestImage*>{&once, &image}) {
        EXPECT_EQ(after->Read<uint32_t>(kStore + is::kPosition0), 0u);
        EXPECT_EQ(after->Read<uint32_t>(kStore + is::kPosition1), 0u);
        EXPECT_EQ(after->Read<uint32_t>(kStore + is::kRestored), 1u);
        ExpectCarsAsIn(at_start, *after, options.slots);
    }
    for (uint32_t at = 0; at < ro::kSectionLists; ++at)
        ASSERT_EQ(once.Read<uint8_t>(RaceField(at)), image.Read<uint8_t>(RaceField(at))) << "race byte " << at;
    for (const uint32_t v : options.slots) {
        const auto differences = RestoredDifferences(once, image, v);
        EXPECT_TRUE(differences.empty()) << "vehicle " << v << ": " << differences.front();
    }
    ExpectReseated(field.log(), kStart, options.slots);
    EXPECT_EQ(field.log().To(fn::kRebuildVehicles).front().r4, 1u) << "the set-up flag is 1";
}

// The header goes back before the rebuild: the entries' positions,
// progress and counters and the spawn timer are the snapshot's again.
TEST(RestoreAll, PutsTheSnapshotsRacerStateBackBeforeTheRebuild) {
    const FieldOptions options;
    GuestImage image = MakeField(options);
    FakeCallees fakes(image);
    FieldFakes field(fakes);
    race::Call(image, sub_82104D40, {});
    MoveRaceOn(image, options, 30);
    uint32_t timer_at_rebuild = 0;
    fakes.BindBody(fn::kRebuildVehicles, [&](PPCContext& ctx, uint8_t* base) {
        timer_at_rebuild = guest::load_be<uint32_t>(base, RaceField(ro::kSpawnTimer));
        field.log().Add(fn::kRebuildVehicles, ctx);
        __real_sub_82171718(ctx, base);
    });
    image.Write<uint32_t>(kStart + rs::kSpawnTimer, 0x7117u);
    race::Call(image, sub_821046F8, {});
    EXPECT_EQ(timer_at_rebuild, 0x7117u);
    for (uint32_t n = 0; n < options.slots.size(); ++n) {
        EXPECT_EQ(image.Read<int16_t>(Entry(n) + re::kSection), static_cast<int16_t>(n % 3));
        EXPECT_EQ(image.Read<int16_t>(Entry(n) + re::kSlice), static_cast<int16_t>(2 + n));
    }
    EXPECT_EQ(image.Read<uint32_t>(RaceField(ro::kSpawnTimer)), 0x7117u);
}

// The race object's runs the snapshot's header mirrors: the 80 entries, the
// slot words and counts, the spawn timer.
struct MirroredRun {
    uint32_t race, header, size;
};
constexpr MirroredRun kMirroredRuns[] = {
    {ro::kEntries, rs::kEntries, re::kSize* ro::kEntryCount},
    {ro::kSlots, rs::kSlotWords, rs::kSpawnTimer - rs::kSlotWords},
    {ro::kSpawnTimer, rs::kSpawnTimer, 4},
};

// A header in which every word differs from every other and from what the
// reset leaves, yet passes the check: the indices the check bounds are
// valid (vehicle e % 7, car entry e % 8, section e % 3), the counts small.
// The tail the header does not mirror (+2,292..+2,303) holds a pattern.
void WriteDistinctHeader(const GuestImage& image, uint32_t object) {
    namespace c = rs::counts;
    for (uint32_t at = 0; at < rs::kWord2292; at += 4) image.Write<uint32_t>(object + at, 0x40DE0000u + at);
    for (uint32_t e = 0; e < ro::kEntryCount; ++e) {
        const uint32_t entry = object + rs::kEntries + re::kSize * e;
        image.Write<int32_t>(entry + re::kVehicle, static_cast<int32_t>(e % 7));
        image.Write<int32_t>(entry + re::kCarEntry, static_cast<int32_t>(e % 8));
        image.Write<int16_t>(entry + re::kSection, static_cast<int16_t>(e % 3));
    }
    image.Write<uint32_t>(object + rs::kCounts + c::kRacerCount, 5);
    image.Write<uint32_t>(object + rs::kCounts + c::kMainCount, 70);
    image.Write<uint32_t>(object + rs::kCounts + c::kActiveMain, 3);
    image.Write<uint32_t>(object + rs::kCounts + c::kActiveExtra, 4);
    for (uint32_t at = rs::kWord2292; at < rs::kBlocks; ++at) image.Write<uint8_t>(object + at, 0xA0u + at % 16);
}

struct HeaderRestoreCase {
    const char* name;
    PPCFunc* function;
    uint32_t object;
};

void PrintTo(const HeaderRestoreCase& c, std::ostream* os) { *os << c.name; }

class HeaderRestore : public ::testing::TestWithParam<HeaderRestoreCase> {};

// The header restore writes exactly the three mirrored runs: at the rebuild
// they are the snapshot's header, and every other byte of the race object
// (the word before the entries, the extra-car table, the active table, the
// extra-car word count, the section lists) is as the reset left it; the
// header's unmirrored tail goes nowhere.
TEST_P(HeaderRestore, WritesOnlyTheMirroredRunsOfTheRaceObject) {
    const HeaderRestoreCase& c = GetParam();
    GuestImage image = MakeField({.slots = {0, 2}});
    FakeCallees fakes(image);
    FieldFakes field(fakes);
    race::Call(image, sub_82104D40, {});
    race::Call(image, sub_82104E68, {});
    WriteDistinctHeader(image, c.object);
    for (const auto& [from, to] : {std::pair{0u, ro::kEntries}, std::pair{ro::kExtraCars, ro::kSlots},
                                   std::pair{ro::kExtraCarWords, ro::kSpawnTimer}})
        for (uint32_t at = from; at < to; ++at)
            image.Write<uint8_t>(RaceField(at), static_cast<uint8_t>(0x11u * at + 7));
    const auto race_bytes = [](const uint8_t* base) {
        return std::vector<uint8_t>(base + kRaceObject, base + kRaceObject + ro::kSize);
    };
    std::vector<uint8_t> after_reset, at_rebuild;
    fakes.BindBody(fn::kResetRacers, [&](PPCContext& ctx, uint8_t* base) {
        __real_sub_82170668(ctx, base);
        after_reset = race_bytes(base);
    });
    fakes.BindBody(fn::kRebuildVehicles, [&](PPCContext&, uint8_t* base) { at_rebuild = race_bytes(base); });
    fakes.BindBody(fn::kReorder, [](PPCContext&, uint8_t*) {});

    race::Call(image, c.function, {});

    ASSERT_EQ(after_reset.size(), ro::kSize);
    ASSERT_EQ(at_rebuild.size(), ro::kSize);
    std::vector<uint8_t> expected = after_reset;
    for (const MirroredRun& run : kMirroredRuns) {
        bool reset_differs = false;
        for (uint32_t k = 0; k < run.size; ++k) {
            expected[run.race + k] = image.Read<uint8_t>(c.object + run.header + k);
            reset_differs = reset_differs || expected[run.race + k] != after_reset[run.race + k];
        }
        EXPECT_TRUE(reset_differs) << "the header differs from the reset's run at +" << run.race;
    }
    std::vector<uint32_t> wrong;
    for (uint32_t at = 0; at < ro::kSize && wrong.size() < 8; ++at)
        if (at_rebuild[at] != expected[at]) wrong.push_back(at);
    EXPECT_EQ(wrong, std::vector<uint32_t>{}) << "race object offsets";
}

INSTANTIATE_TEST_SUITE_P(Restores, HeaderRestore,
                         ::testing::Values(HeaderRestoreCase{"RestoreAll", sub_821046F8, kStart},
                                           HeaderRestoreCase{"RestoreResume", sub_82104898, kResume}),
                         [](const ::testing::TestParamInfo<HeaderRestoreCase>& info) {
                             return std::string(info.param.name);
                         });

// The block's copies of the vehicle's track position pointer (+2,984) and of
// wheel 0's record (+416).
constexpr uint32_t kBlockOwnTrackPointer = 3816;
constexpr uint32_t kBlockWheels = 1536;
// The block's copy of wheel w's contact pointer.
constexpr uint32_t BlockWheelContactWord(uint32_t w) {
    return kBlockWheels + WheelContactWord(w) - car_physics::vehicle_record::kWheels;
}

// The block holds the pointers of the car it was saved from (a stored
// replay from another run): the re-seating binds the wheels and the track
// position again after every restore.
TEST(RestoreAll, BindsTheWheelsAgainOverTheBlocksPointers) {
    const FieldOptions options{.slots = {0, 3}};
    GuestImage image = MakeField(options);
    FakeCallees fakes(image);
    FieldFakes field(fakes);
    race::Call(image, sub_82104D40, {});
    for (const uint32_t v : options.slots) {
        image.Write<uint32_t>(Block(kStart, v) + kBlockOwnTrackPointer, 0x0BAD0000u + v);
        for (uint32_t w = 0; w < 4; ++w)
            image.Write<uint32_t>(Block(kStart, v) + BlockWheelContactWord(w), 0x0BAD1000u + w);
    }
    race::Call(image, sub_821046F8, {});
    for (const uint32_t v : options.slots) {
        EXPECT_EQ(image.Read<uint32_t>(Vehicle(v) + kOwnTrackPointer), Vehicle(v) + kTrackPosition);
        for (uint32_t w = 0; w < 4; ++w)
            EXPECT_EQ(image.Read<uint32_t>(Vehicle(v) + WheelContactWord(w)), Vehicle(v) + WheelContact(w));
    }
}

// A slot whose block is flagged but whose vehicle has no collision object
// after the rebuild is not re-seated: its block is not restored at all.
TEST(RestoreAll, LeavesACarWithoutACollisionObjectAsTheRebuildLeftIt) {
    const FieldOptions options{.slots = {0, 1}};
    GuestImage image = MakeField(options);
    FakeCallees fakes(image);
    FieldFakes field(fakes);
    race::Call(image, sub_82104D40, {});
    fakes.BindBody(callee::kRebuild, [&](PPCContext& ctx, uint8_t* base) {
        field.log().Add(callee::kRebuild, ctx);
        if (static_cast<uint32_t>(ctx.r3) == Vehicle(1))
            guest::store_be<uint32_t>(base, Vehicle(1) + physical::kVehicleObject, 0);
    });
    const GuestImage before = image.Clone();
    field.log().Clear();
    race::Call(image, sub_821046F8, {});
    ExpectReseated(field.log(), kStart, {0});
    EXPECT_EQ(image.Read<uint32_t>(Vehicle(1) + kCarFlags), 0u) << "as the reset's DestroyCollision left it";
    for (uint32_t at = 0; at < 6272; at += 4) {
        if (at == physical::kVehicleObject || at == kCarFlags) continue;
        ASSERT_EQ(image.Read<uint32_t>(Vehicle(1) + at), before.Read<uint32_t>(Vehicle(1) + at)) << at;
    }
}

struct ReplaceCase {
    const char* name;
    uint32_t flags;
    uint32_t word6152;
    bool placed;
};

class RestoreResumeReplacement : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(RestoreResumeReplacement, PlacesEveryCarButALocalPlayersOnTheRoute) {
    const ReplaceCase& c = GetParam();
    const FieldOptions options{.slots = {0, 2}};
    GuestImage image = MakeField(options);
    FakeCallees fakes(image);
    FieldFakes field(fakes);
    race::Call(image, sub_82104D40, {});
    image.Write<uint32_t>(Vehicle(2) + kCarFlags, c.flags);
    image.Write<uint32_t>(Vehicle(2) + kWord6152, c.word6152);
    image.Write<float>(Vehicle(2) + kSpeed, 12.5f);
    race::Call(image, sub_82104E68, {});
    const GuestImage at_resume = image.Clone();
    MoveRaceOn(image, options, 50);
    field.log().Clear();

    race::Call(image, sub_82104898, {});

    const auto placed = field.log().To(callee::kPlaceOnRoute);
    std::vector<uint32_t> placed_cars;
    for (const LoggedCall& call : placed) placed_cars.push_back(call.r3);
    const std::vector<uint32_t> expected =
        c.placed ? std::vector<uint32_t>{Vehicle(0), Vehicle(2)} : std::vector<uint32_t>{Vehicle(0)};
    ASSERT_EQ(placed_cars, expected) << "vehicle 0 (flags 0x100) is always placed";
    const LoggedCall& last = placed.back();
    const uint32_t v = c.placed ? 2 : 0;
    EXPECT_EQ(last.r4, Vehicle(v) + kTrackPosition + 4);
    EXPECT_EQ(last.r6, 0u) << "the lane float is below K34";
    EXPECT_EQ(last.r7, 1u);
    const float kmh = at_resume.Read<float>(Vehicle(v) + kSpeed) * at_resume.Read<float>(0x820029E0u);
    EXPECT_EQ(std::bit_cast<uint32_t>(static_cast<float>(last.f1)), std::bit_cast<uint32_t>(kmh));
    EXPECT_EQ(std::bit_cast<uint32_t>(static_cast<float>(last.f2)), image.Read<uint32_t>(physics::kZeroWord));
    // Placed after its restore and before its binding.
    std::vector<uint32_t> order;
    for (const LoggedCall& call : field.log().Calls())
        if (call.r3 == Vehicle(2) || call.r3 == Block(kResume, 2)) order.push_back(call.address);
    std::vector<uint32_t> expected_order = {fn::kBlockRestore};
    if (c.placed) expected_order.push_back(callee::kPlaceOnRoute);
    expected_order.push_back(fn::kBind);
    const auto rebuilt = std::find(order.begin(), order.end(), fn::kBlockRestore);
    EXPECT_EQ(std::vector<uint32_t>(rebuilt, order.end()), expected_order);
    if (!c.placed) ExpectCarsAsIn(at_resume, image, {2});
    EXPECT_EQ(image.Read<uint32_t>(kStore + is::kRestored), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, RestoreResumeReplacement,
    ::testing::Values(ReplaceCase{"FirstPlayersCarStaysWhereItWas", 0x01, 0, false},
                      ReplaceCase{"SecondPlayersCarStaysWhereItWas", 0x80, 0, false},
                      ReplaceCase{"BothPlayerBitsStay", 0x81, 0, false},
                      ReplaceCase{"ACarWithFlag0x100IsPlaced", 0x100, 0, true},
                      ReplaceCase{"ASecondPlayersCarWithWord6152IsPlaced", 0x80, 1, true},
                      ReplaceCase{"AFirstPlayersCarWithWord6152IsPlaced", 0x01, 0x80000000u, true}),
    [](const ::testing::TestParamInfo<ReplaceCase>& info) { return std::string(info.param.name); });

struct LaneCase {
    const char* name;
    int step;  // the lane float: K34 moved this many representable floats (0: K34; 99: NaN)
    uint32_t lane;
};

class RestoreResumeLane : public ::testing::TestWithParam<std::tuple<LaneCase, ConstantSet>> {};

TEST_P(RestoreResumeLane, IsOneOnlyForALaneFloatAboveK34) {
    const auto& [c, constants] = GetParam();
    const FieldOptions options{.constants = constants, .slots = {1}};
    GuestImage image = MakeField(options);
    FakeCallees fakes(image);
    FieldFakes field(fakes);
    const float k34 = image.Read<float>(physics::kZeroWord);
    float lane = k34;
    if (c.step == 99) {
        lane = std::bit_cast<float>(0x7FC00001u);
    } else {
        for (int i = 0; i < c.step; ++i) lane = std::nextafter(lane, INFINITY);
        for (int i = 0; i > c.step; --i) lane = std::nextafter(lane, -INFINITY);
    }
    image.Write<float>(Vehicle(1) + kLaneSide, lane);
    race::Call(image, sub_82104E68, {});
    race::Call(image, sub_82104898, {});
    const auto placed = field.log().To(callee::kPlaceOnRoute);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].r6, c.lane);
}

INSTANTIATE_TEST_SUITE_P(Lanes, RestoreResumeLane,
                         ::testing::Combine(::testing::Values(LaneCase{"EqualToK34", 0, 0},
                                                              LaneCase{"JustAboveK34", 1, 1},
                                                              LaneCase{"JustBelowK34", -1, 0}, LaneCase{"NaN", 99, 0}),
                                            ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
                         [](const ::testing::TestParamInfo<std::tuple<LaneCase, ConstantSet>>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == ConstantSet::kPlausible ? "Plausible" : "Scrambled");
                         });

// The race rules' handlers around the checkpoints, as their table gives
// them; the messages they post into their task's queue are recorded.
struct RaceRules {
    const GuestImage& image;
    std::vector<uint32_t> posted;

    uint32_t RaceData() const { return image.Read<uint32_t>(race_data::kPointer); }
    uint32_t Flags() const { return image.Read<uint32_t>(RaceData() + race_data::kRaceFlags); }
    void Set(uint32_t bits) const { image.Write<uint32_t>(RaceData() + race_data::kRaceFlags, Flags() | bits); }
    void Clear(uint32_t bits) const { image.Write<uint32_t>(RaceData() + race_data::kRaceFlags, Flags() & ~bits); }

    // 0x821643E0: the recording begins.
    void BeginRecording() {
        if ((Flags() & rc::kFlagPlaybackStarted) != 0) return;
        race::Call(image, sub_82104D40, {});
        Set(rc::kFlagRecord);
    }
    // 0x82168708 (no fade running): a playback starts.
    void StartPlayback() {
        Clear(rc::kFlagsClearedAtPlayback);
        Set(rc::kFlagPlaybackStarted | rc::kFlagPlayBack);
        if (image.Read<uint32_t>(RaceData() + race_data::kSetupOrigin) != rc::kOriginNoResume)
            race::Call(image, sub_82104E68, {});
        posted.push_back(31);
        Set(rc::kFlagPlayerControlOff);
        race::Call(image, sub_821046F8, {});
        posted.push_back(43);
    }
    // 0x82168858: the playback starts again.
    void RestartPlayback() {
        Set(rc::kFlagPlaybackStarted | rc::kFlagPlayBack);
        race::Call(image, sub_821046F8, {});
        posted.push_back(43);
    }
    // 0x82167A40 in its states 1 (no fade running) and 2: the race resumes.
    void LeavePlayback() {
        posted.push_back(31);
        Set(rc::kFlagPlayerControlOff);
        race::Call(image, sub_82104898, {});
        posted.push_back(37);
        Clear(rc::kFlagPlaybackStarted | rc::kFlagRecord | rc::kFlagPlayBack);
    }
};

// A race recorded from its start, a playback started in the middle,
// restarted and left: each playback start puts the start snapshot back,
// leaving it puts the resume snapshot back (the local player's car exactly,
// the other re-placed on the route), and no second recording begins while
// the playback runs.
TEST(CheckpointSequence, RecordPlayRestartAndLeave) {
    const FieldOptions options{.slots = {0, 3}};
    GuestImage image = MakeField(options);
    FakeCallees fakes(image);
    FieldFakes field(fakes);
    image.Write<uint32_t>(Vehicle(0) + kCarFlags, 0x01);  // the first local player's car
    RaceRules rules{image, {}};
    const uint32_t data = rules.RaceData();
    image.Write<uint32_t>(data + race_data::kRaceFlags, 0x6000u | 0x10u);
    image.Write<uint32_t>(data + race_data::kSetupOrigin, 1);

    rules.BeginRecording();
    EXPECT_EQ(rules.Flags(), 0x6000u | 0x10u | rc::kFlagRecord);
    const GuestImage at_start = image.Clone();

    MoveRaceOn(image, options, 60);
    const GuestImage mid_race = image.Clone();
    rules.StartPlayback();
    EXPECT_EQ(rules.Flags(),
              0x10u | rc::kFlagRecord | rc::kFlagPlayBack | rc::kFlagPlaybackStarted | rc::kFlagPlayerControlOff);
    EXPECT_EQ(rules.posted, (std::vector<uint32_t>{31, 43}));
    ExpectCarsAsIn(at_start, image, options.slots);
    EXPECT_TRUE(HeaderDifferences(at_start, image, re::kSetUp).empty()) << "the rebuild with 1 sets 0x200";

    field.log().Clear();
    rules.BeginRecording();
    EXPECT_TRUE(field.log().Calls().empty()) << "no recording begins while a playback has started";

    MoveRaceOn(image, options, 70);
    rules.RestartPlayback();
    ExpectCarsAsIn(at_start, image, options.slots);
    EXPECT_EQ(image.Read<uint32_t>(kStore + is::kPosition0), 0u);

    MoveRaceOn(image, options, 80);
    field.log().Clear();
    rules.LeavePlayback();
    EXPECT_EQ(rules.posted, (std::vector<uint32_t>{31, 43, 43, 31, 37}));
    EXPECT_EQ(rules.Flags(), 0x10u | rc::kFlagPlayerControlOff);
    ExpectCarsAsIn(mid_race, image, {0});
    const auto placed = field.log().To(callee::kPlaceOnRoute);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].r3, Vehicle(3));
    EXPECT_EQ(placed[0].r4, Vehicle(3) + kTrackPosition + 4);
    EXPECT_EQ(image.Read<uint32_t>(Vehicle(3) + kTrackPosition + 4),
              mid_race.Read<uint32_t>(Vehicle(3) + kTrackPosition + 4))
        << "placed at the resume snapshot's route position";
    EXPECT_TRUE(HeaderDifferences(mid_race, image, re::kSetUp).empty());
}

// Set-up origin 5: the playback start takes no resume snapshot, and leaving
// the playback restores no header from the resume snapshot TakeStart
// emptied; whatever an earlier race left there stays out of the race object.
TEST(CheckpointSequence, OriginFiveLeavesTheRaceObjectsHeaderAsItWas) {
    const FieldOptions options{.slots = {0, 1}};
    GuestImage image = MakeField(options);
    FakeCallees fakes(image);
    FieldFakes field(fakes);
    RaceRules rules{image, {}};
    image.Write<uint32_t>(rules.RaceData() + race_data::kRaceFlags, 0);
    image.Write<uint32_t>(rules.RaceData() + race_data::kSetupOrigin, rc::kOriginNoResume);
    rules.BeginRecording();
    ASSERT_EQ(rules.Flags(), rc::kFlagRecord);
    // An earlier race's resume header: plausible counts, other entries.
    for (uint32_t at = 0; at < rs::kSpawnTimer + 4; at += 4) image.Write<uint32_t>(kResume + at, 0);
    image.Write<uint32_t>(kResume + rs::kSpawnTimer, 0x0E1D);
    for (uint32_t n = 0; n < ro::kEntryCount; ++n) {
        image.Write<int32_t>(kResume + re::kSize * n + re::kVehicle, -1);
        image.Write<int32_t>(kResume + re::kSize * n + re::kCarEntry, -1);
        image.Write<int16_t>(kResume + re::kSize * n + re::kSection, -1);
    }
    rules.StartPlayback();
    MoveRaceOn(image, options, 90);
    const GuestImage before_leaving = image.Clone();
    field.log().Clear();
    rules.LeavePlayback();
    for (uint32_t n = 0; n < ro::kEntryCount; ++n)
        for (uint32_t at = re::kCode; at < re::kSize; at += 4)
            ASSERT_EQ(image.Read<uint32_t>(Entry(n) + at), before_leaving.Read<uint32_t>(Entry(n) + at))
                << "entry " << n << " +" << at;
    EXPECT_EQ(image.Read<uint32_t>(RaceField(ro::kSpawnTimer)), 0u) << "the reset clears the timer; nothing sets it";
    EXPECT_EQ(field.log().To(callee::kRebuild).size(), options.slots.size()) << "the entries keep their vehicles";
    EXPECT_TRUE(field.log().To(fn::kBlockRestore).empty());
    EXPECT_EQ(field.log().To(fn::kReorder).size(), 1u);
    EXPECT_EQ(image.Read<uint32_t>(kStore + is::kRestored), 1u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace

namespace {
namespace QEL_TEST_UNIT {

// Every function of the object and the checkpoints gives its caller back
// r1, LR, r27 to r31 and f31 (RestoreResume keeps the speed in f31 across
// its calls; the flows keep the store, the race, the slot, the block and
// the vehicle in r27 to r31).
struct KeptCase {
    const char* name;
    PPCFunc* function;
    uint32_t r3, r4;
};

class KeptRegisters : public ::testing::TestWithParam<KeptCase> {};

TEST_P(KeptRegisters, ComeBackAsTheCallerLeftThem) {
    const KeptCase& c = GetParam();
    GuestImage image = MakeField({.slots = {0, 2}});
    FakeCallees fakes(image);
    FieldFakes field(fakes);
    race::Call(image, sub_82104D40, {});
    race::Call(image, sub_82104E68, {});
    PPCContext ctx = MakeContext();
    ctx.r3 = c.r3;
    ctx.r4 = c.r4;
    ctx.lr = race::kReturnAddress;
    for (int r = 27; r <= 31; ++r) ctx.gpr(r) = 0x1234567800000000ull + static_cast<uint64_t>(r);
    ctx.f31 = -7.25;
    PPCContext in = ctx;
    c.function(ctx, image.base());
    EXPECT_EQ(ctx.r1, in.r1);
    EXPECT_EQ(ctx.lr, in.lr);
    for (int r = 27; r <= 31; ++r) EXPECT_EQ(ctx.gpr(r), in.gpr(r)) << "r" << r;
    EXPECT_EQ(std::bit_cast<uint64_t>(ctx.f31), std::bit_cast<uint64_t>(in.f31));
}

INSTANTIATE_TEST_SUITE_P(
    Functions, KeptRegisters,
    ::testing::Values(KeptCase{"SaveAll", sub_82104AB8, 0x4B000000u, 0},
                      KeptCase{"Copy", sub_82104EA8, 0x4B100000u, kStart}, KeptCase{"Destroy", sub_82104630, kStart, 0},
                      KeptCase{"Delete", sub_82104CE0, kStore, 0}, KeptCase{"TakeStart", sub_82104D40, 0, 0},
                      KeptCase{"TakeResume", sub_82104E68, 0, 0}, KeptCase{"RestoreAll", sub_821046F8, 0, 0},
                      KeptCase{"RestoreResume", sub_82104898, 0, 0}),
    [](const ::testing::TestParamInfo<KeptCase>& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
