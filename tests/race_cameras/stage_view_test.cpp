// The stage view (mode 3): its activation's choice of cars and their order,
// the car entries and the view block MakeCar writes, the per-tick update's
// car walk, fade hold and swing, each numeric result against the host model
// of stage_view_world.h on both shared sets; and its faults on canary images
// (a stage listing more than four racers, racer ids past the car entries,
// race entries past the fourteen words or of 0, vehicle indices outside the
// seven, a swing without a vehicle).
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "race_cameras/stage_view_world.h"
#include "records/camera_animations.h"
#include "records/race_cameras.h"
#include "records/race_object.h"
#include "records/vehicle.h"
#include "support/differential.h"
#include "support/log_file_capture.h"
#include "support/race_image.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace race_cameras_test;
using namespace race_cameras_test::stage_view;
namespace rc = race_cameras;
namespace sv = race_cameras::stage_view;
namespace sl = small_lists;
namespace view = race_cameras::view;
using test_support::race::CarEntry;

constexpr ConstantSet kSets[] = {ConstantSet::kPlausible, ConstantSet::kScrambled};
const char* SetName(ConstantSet set) { return set == ConstantSet::kPlausible ? "plausible" : "scrambled"; }
uint32_t F(float value) { return std::bit_cast<uint32_t>(value); }

std::array<uint32_t, 4> SizesOf(const StageWorld& w, uint32_t v) {
    const uint32_t record = kCarObjects + 0x1000u * v + rc::vehicle::kCarRecord;
    return {w.world.Read<uint32_t>(record + rc::vehicle::kCarWidth),
            w.world.Read<uint32_t>(record + rc::vehicle::kCarHeight),
            w.world.Read<uint32_t>(record + rc::vehicle::kCarLength),
            w.world.Read<uint32_t>(record + rc::vehicle::kCarWord88)};
}

std::vector<uint32_t> InsertedVehicles(const StageWorld& w) {
    std::vector<uint32_t> out;
    for (const auto& words : w.ListedCars()) out.push_back(words[rc::stage_car::kVehicle / 4]);
    return out;
}

// The eye and the target of viewport 0 against the model's offsets placed by
// vehicle v's matrix.
void ExpectPlaced(const StageWorld& w, uint32_t v, const Vec4& eye_offset, const Vec4& target_offset) {
    const Matrix m = w.MatrixOf(v);
    ExpectVec(ReadVec(w.world, w.viewport + view::kEye), Transform(w, m, eye_offset), "eye");
    ExpectVec(ReadVec(w.world, w.viewport + view::kTarget), Transform(w, m, target_offset), "target");
}

bool LowWritesNone(const test_support::GuestImage& before, const test_support::GuestImage& after) {
    return test_support::ChangedAddresses(before, after, 64, [](uint32_t a) { return a < 0x10000u; }).empty();
}

// A canary in the first page: patterns that would mark, count or choose
// something if the view read them.
void WriteCanary(const StageWorld& w) {
    for (uint32_t a = 0; a < 0x1000u; a += 4) w.world.Write<uint32_t>(a, 0xCA000402u | (a << 8));
}

// ---------------------------------------------------------------------------
// Activation.

// Three selected racers among four slots: the list holds them last stage
// slot first, each appended at the count; every entry's words come from
// MakeCar, and the view block is the last car made's (the first selected in
// stage order). The object is reset with state 0 and the vehicle and
// viewport stored; the statics are built under their guard bits.
TEST(StageViewActivate, ListsTheSelectedRacersLastSlotFirst) {
    for (const ConstantSet set : kSets) {
        SCOPED_TRACE(SetName(set));
        StageWorld w(set);
        w.WriteStage(std::vector<Racer>{{3, 2, 40, 1}, {7, 4, 41, 1, false}, {11, 5, 42, 3}, {12, 6, 43, 1}});
        const PPCContext ctx = w.Activate(Vehicle(1));
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), w.object);

        EXPECT_EQ(InsertedVehicles(w), (std::vector<uint32_t>{Vehicle(6), Vehicle(5), Vehicle(2)}));
        const auto cars = w.ListedCars();
        for (uint32_t i = 0; i < cars.size(); ++i) {
            const auto& in = cars[i];
            const uint32_t v = in[1] == Vehicle(6) ? 6 : in[1] == Vehicle(5) ? 5 : 2;
            const MadeCar made = ModelMakeCar(w, SizesOf(w, v));
            EXPECT_EQ(in[0], w.viewport);
            EXPECT_EQ(in[2], 0u);
            EXPECT_EQ(in[3], F(made.scaled)) << "entry " << i;
            EXPECT_EQ(in[4], 0u);
        }
        const MadeCar last = ModelMakeCar(w, SizesOf(w, 2));
        ExpectVec(ReadVec(w.world, w.viewport + view::kVector1680), last.eye_offset, "+1680");
        ExpectVec(ReadVec(w.world, w.viewport + view::kVector1696), last.target_offset, "+1696");
        ExpectVec(ReadVec(w.world, w.viewport + view::kVector1712), last.up, "+1712");
        ExpectVec(ReadVec(w.world, w.viewport + view::kVector1744), last.fourth, "+1744");
        ExpectVec(ReadVec(w.world, sv::kStaticUp), last.up, "the up static");
        ExpectVec(ReadVec(w.world, sv::kStaticB), last.fourth, "the second static");
        EXPECT_EQ(w.world.Read<uint32_t>(sv::kGuard), sv::kUpBit | sv::kBBit);

        EXPECT_EQ(w.world.Read<uint32_t>(w.object), rc::class_table::kStageView);
        EXPECT_EQ(w.world.Read<uint32_t>(w.object + rc::object::kVehicle), Vehicle(1));
        EXPECT_EQ(w.world.Read<uint32_t>(w.object + rc::object::kViewport), w.viewport);
        for (const uint32_t at : sv::kWs)
            EXPECT_EQ(w.world.Read<uint32_t>(w.object + at), F(w.K(rc::k::kOne))) << "+" << at;
        EXPECT_EQ(w.world.Read<uint32_t>(w.object + sv::kShown), 0u);
        EXPECT_EQ(w.Ticks(), 0u);
        EXPECT_EQ(w.State(), sv::kShowing);
        EXPECT_EQ(w.world.Read<uint16_t>(w.object + sv::kCarCount), 3u);
    }
}

// Each rule of the choice in turn, on one racer: the car entry's flag, a
// race entry with the racer's id, the vehicle's mark, the driver number and
// the item's kind.
TEST(StageViewActivate, EachRuleOfTheChoice) {
    struct Row {
        const char* name;
        Racer racer;
        uint32_t entry_id;  // the race entry's racer id
        bool selected;
    };
    const Row rows[] = {
        {"kind 1", {9, 3, 20, 1}, 9, true},
        {"kind 3", {9, 3, 20, 3}, 9, true},
        {"kind 0", {9, 3, 20, 0}, 9, false},
        {"kind 2", {9, 3, 20, 2}, 9, false},
        {"not a stage racer", {9, 3, 20, 1, false}, 9, false},
        {"vehicle unmarked", {9, 3, 20, 1, true, false}, 9, false},
        {"negative driver", {9, 3, -1, 1}, 9, false},
        {"no race entry of its id", {9, 3, 20, 1}, 10, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StageWorld w(ConstantSet::kScrambled);
        w.WriteStage(std::vector<Racer>{row.racer});
        w.world.Write<uint32_t>(kRaceEntries + rc::participants::kRacerId, row.entry_id);
        w.Activate(Vehicle(0));
        EXPECT_EQ(InsertedVehicles(w), row.selected ? std::vector<uint32_t>{Vehicle(3)} : std::vector<uint32_t>{});
    }
}

// A stage without a racer to show: an empty list, the view block left as it
// was; the first update sets the finished bit and state 2 without writing
// the eye or the target, and does not count the tick.
TEST(StageViewActivate, AStageWithNoneToShowFinishesOnTheFirstUpdate) {
    StageWorld w(ConstantSet::kPlausible);
    w.WriteStage(std::vector<Racer>{{4, 1, 30, 2}, {5, 2, 31, 0}});
    const test_support::GuestImage before = w.world.image.Clone();
    w.Activate(Vehicle(1));
    EXPECT_TRUE(w.ListedCars().empty());
    for (uint32_t a = w.viewport; a < w.viewport + 1872; a += 4)
        ASSERT_EQ(w.world.Read<uint32_t>(a), before.Read<uint32_t>(a)) << "viewport +" << a - w.viewport;
    EXPECT_EQ(w.Finished(), 0u);
    w.Update();
    EXPECT_EQ(w.Finished(), 1u);
    EXPECT_EQ(w.State(), sv::kDone);
    EXPECT_EQ(w.Ticks(), 0u);
    EXPECT_EQ(w.refreshed, std::vector<uint32_t>{Vehicle(1)});
    for (uint32_t a = w.viewport; a < w.viewport + 1872; a += 4)
        ASSERT_EQ(w.world.Read<uint32_t>(a), before.Read<uint32_t>(a)) << "viewport +" << a - w.viewport;
}

// The constructor: the class table, +16 and +20 cleared, the w words, the
// counters 0, state 2 and the empty list, nothing else of the object.
TEST(StageViewActivate, TheConstructorLeavesStateTwoAndAnEmptyList) {
    StageWorld w(ConstantSet::kScrambled);
    const test_support::GuestImage before = w.world.image.Clone();
    w.world.Call(&sub_82155D90, {w.object});
    EXPECT_EQ(w.State(), sv::kDone);
    EXPECT_EQ(w.world.Read<uint32_t>(w.object), rc::class_table::kStageView);
    EXPECT_EQ(w.world.Read<uint16_t>(w.object + sv::kCarCount), 0u);
    EXPECT_EQ(w.world.Read<uint16_t>(w.object + sv::kCarUsedHead), sl::kEnd);
    EXPECT_EQ(w.world.Read<uint16_t>(w.object + sv::kCars + sl::list16::kFreeHead), 0u);
    for (uint32_t i = 0; i < 16; ++i) {
        EXPECT_EQ(w.world.Read<uint16_t>(w.object + sv::kCars + 4 * i), i == 15 ? sl::kEnd : i + 1);
        EXPECT_EQ(w.world.Read<uint16_t>(w.object + sv::kCars + 4 * i + 2), i);
    }
    // Beyond the list's heads and count, the payloads and +74 keep their bytes.
    for (uint32_t at = sv::kCars + sl::list16::kCount + 2; at < sv::kShown; ++at)
        ASSERT_EQ(w.world.Read<uint8_t>(w.object + at), before.Read<uint8_t>(w.object + at)) << "+" << at;
}

// ---------------------------------------------------------------------------
// The per-tick update.

// Two cars, no fade: each is shown on exactly 30 updates (the later stage
// slot first), from the view block's offsets (the last car made's) placed
// by that car's own matrix, the up vector and +1664 copied; then the swing,
// whose first update sees n = 1, on the host model.
TEST(StageViewUpdate, EachCarThirtyUpdatesThenTheSwing) {
    for (const ConstantSet set : kSets) {
        SCOPED_TRACE(SetName(set));
        StageWorld w(set);
        w.WriteStage(std::vector<Racer>{{3, 2, 40, 1}, {12, 6, 43, 3}});
        w.Activate(Vehicle(4));
        const MadeCar block = ModelMakeCar(w, SizesOf(w, 2));
        for (uint32_t car = 0; car < 2; ++car) {
            const uint32_t v = car == 0 ? 6 : 2;
            for (uint32_t tick = 0; tick < 30; ++tick) {
                SCOPED_TRACE(testing::Message() << "car " << car << ", update " << tick);
                ASSERT_EQ(w.State(), sv::kShowing);
                w.Update();
                ExpectPlaced(w, v, block.eye_offset, block.target_offset);
                ExpectVec(ReadVec(w.world, w.viewport + view::kUp), block.up, "up");
                ExpectVec(ReadVec(w.world, w.viewport + view::kVector1664), block.fourth, "+1664");
                EXPECT_EQ(w.world.Read<uint32_t>(w.object + sv::kShown), tick == 29 ? car + 1 : car);
            }
        }
        EXPECT_EQ(w.State(), sv::kSwinging);
        EXPECT_EQ(w.world.Read<uint32_t>(sv::kSwingStart), 59u);
        EXPECT_EQ(w.Ticks(), 60u);
        const test_support::GuestImage before = w.world.image.Clone();
        w.Update();
        const Swung first = ModelSwing(w, 1, SizesOf(w, 4));
        ExpectPlaced(w, 4, first.eye_offset, first.target_offset);
        // The swing writes only the eye and the target of the viewport.
        for (uint32_t a = w.viewport; a < w.viewport + 1872; a += 4) {
            const uint32_t at = a - w.viewport;
            if (at >= view::kEye && at < view::kEye + 32) continue;
            ASSERT_EQ(w.world.Read<uint32_t>(a), before.Read<uint32_t>(a)) << "viewport +" << at;
        }
        EXPECT_EQ(w.Finished(), 0u);
    }
}

// The swing over its course and past it: each tick's eye and target on the
// model, state 1 until t reaches one, then state 2 with the finished bit;
// in state 2 the view keeps following the car at the curve's end, recomputed
// every tick (a moved car moves the eye).
TEST(StageViewUpdate, TheSwingRunsItsCourseAndStaysAtItsEnd) {
    for (const ConstantSet set : kSets) {
        SCOPED_TRACE(SetName(set));
        StageWorld w(set);
        w.WriteStage(std::vector<Racer>{{3, 2, 40, 1}});
        w.Activate(Vehicle(5));
        w.world.Write<uint32_t>(w.object + sv::kState, sv::kSwinging);
        w.world.Write<uint32_t>(w.object + sv::kTicks, 1000);
        w.world.Write<uint32_t>(sv::kSwingStart, 1000);
        const auto sizes = SizesOf(w, 5);
        bool done = false;
        for (int32_t n = 0; n < 200 && !done; ++n) {
            SCOPED_TRACE(testing::Message() << "n " << n);
            const Swung want = ModelSwing(w, n, sizes);
            w.Update();
            ExpectPlaced(w, 5, want.eye_offset, want.target_offset);
            done = !(want.t < w.K(rc::k::kOne));
            EXPECT_EQ(w.State(), done ? sv::kDone : sv::kSwinging);
            EXPECT_EQ(w.Finished(), done ? 1u : 0u);
        }
        ASSERT_TRUE(done);
        w.world.Write<uint32_t>(race_cameras_test::stage_view::kVehicleBodies + 0x5000u + rc::vehicle::kBodyMatrix + 48,
                                F(-777.25f));
        w.Update();
        EXPECT_EQ(w.State(), sv::kDone);
        const Swung end = ModelSwing(w, 1 << 20, sizes);
        ExpectPlaced(w, 5, end.eye_offset, end.target_offset);
    }
}

// A tick counter behind the swing's start word gives a negative n: t is
// held at zero; far past it t is held at one.
TEST(StageViewUpdate, TheSwingsTIsClampedBothWays) {
    for (const ConstantSet set : kSets) {
        for (const int32_t n : {-5, -2000000000, 1 << 24}) {
            SCOPED_TRACE(testing::Message() << SetName(set) << ", n " << n);
            StageWorld w(set);
            w.WriteStage(std::vector<Racer>{{3, 2, 40, 1}});
            w.Activate(Vehicle(3));
            w.world.Write<uint32_t>(w.object + sv::kState, sv::kSwinging);
            w.world.Write<uint32_t>(sv::kSwingStart, 5000);
            w.world.Write<uint32_t>(w.object + sv::kTicks, 5000u + static_cast<uint32_t>(n));
            w.Update();
            const Swung want = ModelSwing(w, n, SizesOf(w, 3));
            ExpectPlaced(w, 3, want.eye_offset, want.target_offset);
            EXPECT_EQ(w.State(), n > 0 ? sv::kDone : sv::kSwinging);
        }
    }
}

// While the first overlay fade slot's alpha is not 0 neither the car's
// ticks shown nor the tick counter advance, yet the eye and the target
// follow the car's current matrix; the counters go on once the fade is gone.
TEST(StageViewUpdate, AFadeHoldsBothCountersWhileTheEyeFollows) {
    StageWorld w(ConstantSet::kScrambled);
    w.WriteStage(std::vector<Racer>{{3, 2, 40, 1}});
    w.Activate(Vehicle(0));
    const MadeCar block = ModelMakeCar(w, SizesOf(w, 2));
    for (int k = 0; k < 5; ++k) w.Update();
    const uint32_t payload = w.object + sv::kCarPayloads;  // node 0's payload
    EXPECT_EQ(w.world.Read<uint32_t>(payload + rc::stage_car::kTicks), 5u);
    w.SetFade(128);
    for (int k = 0; k < 40; ++k) {
        Matrix m = w.MatrixOf(2);
        m[12] += 1.5f;
        m[14] -= 0.25f;
        w.WriteMatrix(2, m);
        w.Update();
        ExpectPlaced(w, 2, block.eye_offset, block.target_offset);
    }
    EXPECT_EQ(w.world.Read<uint32_t>(payload + rc::stage_car::kTicks), 5u);
    EXPECT_EQ(w.Ticks(), 5u);
    EXPECT_EQ(w.State(), sv::kShowing);
    w.SetFade(0);
    w.Update();
    EXPECT_EQ(w.world.Read<uint32_t>(payload + rc::stage_car::kTicks), 6u);
    EXPECT_EQ(w.Ticks(), 6u);
}

// ShowCar's answers at the edge: 1 while ticks shown are below 29; at 29
// the entry becomes shown and answers 0 without counting; an entry already
// shown stays shown (its ticks no longer count).
TEST(StageViewUpdate, ShowCarsAnswersAroundItsLastTick) {
    struct Row {
        uint32_t ticks, state;
        uint32_t answer, ticks_after, state_after;
    };
    const Row rows[] = {{0, 0, 1, 1, 0}, {28, 0, 1, 29, 0}, {29, 0, 0, 29, 3}, {0xFFFFFFF0u, 0, 0, 0xFFFFFFF0u, 3},
                        {3, 3, 0, 3, 3}, {40, 7, 1, 41, 7}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "ticks " << row.ticks << ", state " << row.state);
        StageWorld w(ConstantSet::kPlausible);
        constexpr uint32_t kEntry = 0x4A500000u;
        w.world.Write<uint32_t>(kEntry + rc::stage_car::kViewport, w.viewport);
        w.world.Write<uint32_t>(kEntry + rc::stage_car::kVehicle, Vehicle(3));
        w.world.Write<uint32_t>(kEntry + rc::stage_car::kTicks, row.ticks);
        w.world.Write<uint32_t>(kEntry + rc::stage_car::kState, row.state);
        const PPCContext ctx = w.world.Call(&sub_82152E78, {kEntry});
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), row.answer);
        EXPECT_EQ(w.world.Read<uint32_t>(kEntry + rc::stage_car::kTicks), row.ticks_after);
        EXPECT_EQ(w.world.Read<uint32_t>(kEntry + rc::stage_car::kState), row.state_after);
        ExpectPlaced(w, 3, ReadVec(w.world, w.viewport + view::kVector1680),
                     ReadVec(w.world, w.viewport + view::kVector1696));
    }
}

// ---------------------------------------------------------------------------
// Faults.

// qel-fix: a stage listing five racers. The title walked a fifth slot (the
// stage copy's count word read as a racer id) and wrote a fifth vehicle past
// its four-word array. The first four are taken, with one error line; the
// racer whose id the count word names is not listed.
TEST(StageViewFaults, AFifthRacerIsNotTaken) {
    test_support::LogFileCapture log;
    StageWorld w(ConstantSet::kScrambled);
    w.WriteStage(std::vector<Racer>{{1, 0, 40, 1}, {2, 1, 41, 1}, {3, 2, 42, 1}, {4, 3, 43, 1}, {5, 4, 44, 1}});
    // The five slots' ids as the title would read them: the fifth is the count.
    w.WriteStage(std::vector<uint32_t>{1, 2, 3, 4}, 5);
    w.SetRaceEntryCount(5);
    const test_support::GuestImage before = w.world.image.Clone();
    w.Activate(Vehicle(6));
    EXPECT_EQ(InsertedVehicles(w), (std::vector<uint32_t>{Vehicle(3), Vehicle(2), Vehicle(1), Vehicle(0)}));
    EXPECT_TRUE(LowWritesNone(before, w.world.image));
    const std::string text = log.Text();
    EXPECT_NE(text.find("RaceCameras::ActivateStageView: the stage lists 5 racers; the first 4 are taken"),
              std::string::npos)
        << text;
}

// qel-fix: race entries. The title read as many entry words as the race
// object's count says (past the fourteen before the count: the count itself
// read as an entry's address) and read through entries of 0. Neither
// selects anything now, and nothing below the first page is read to choose:
// the canary there would name the racer with a marked vehicle.
TEST(StageViewFaults, RaceEntriesPastFourteenAndEntriesOfZero) {
    for (const uint32_t count : {15u, 20u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(testing::Message() << "count " << count);
        StageWorld w(ConstantSet::kPlausible);
        w.WriteStage(std::vector<Racer>{{9, 3, 20, 1}});
        for (uint32_t i = 0; i < 14; ++i) w.world.Write<uint32_t>(kRaceObject + sv::kRaceEntries + 4 * i, 0);
        w.SetRaceEntryCount(count);
        WriteCanary(w);
        // What guest `count` + 24 and + 20 would give: racer 9, vehicle 3.
        w.world.Write<uint32_t>((count + rc::participants::kRacerId) & 0xFFFu, 9);
        w.world.Write<uint32_t>((count + rc::participants::kVehicleIndex) & 0xFFFu, 3);
        w.world.Write<uint32_t>(rc::participants::kRacerId, 9);
        w.world.Write<uint32_t>(rc::participants::kVehicleIndex, 3);
        const test_support::GuestImage before = w.world.image.Clone();
        w.Activate(Vehicle(0));
        EXPECT_TRUE(w.ListedCars().empty());
        EXPECT_TRUE(LowWritesNone(before, w.world.image));
    }
}

// qel-fix: racer ids past the 93 car entries (an empty slot's -1 among
// them) index no car entry; vehicle indices outside the seven vehicles (a
// race entry's -1 for none) give no vehicle. Each would have been selected
// from the words its unchecked index reaches, written here to select.
TEST(StageViewFaults, IdsAndVehicleIndicesOutOfRange) {
    struct Row {
        uint32_t id;
        int32_t vehicle_index;
    };
    for (const Row row : {Row{93, 2}, Row{0xFFFFFFFFu, 2}, Row{400, 2}, Row{9, -1}, Row{9, 7}}) {
        SCOPED_TRACE(testing::Message() << "id " << row.id << ", vehicle " << row.vehicle_index);
        StageWorld w(ConstantSet::kScrambled);
        w.WriteStage(std::vector<Racer>{{9, 2, 20, 1}});
        w.WriteStage(std::vector<uint32_t>{row.id}, 1);
        w.world.Write<uint32_t>(kRaceEntries + rc::participants::kRacerId, row.id);
        w.world.Write<int32_t>(kRaceEntries + rc::participants::kVehicleIndex, row.vehicle_index);
        // The car entry an id past the entries reaches, made selectable.
        const uint32_t car = CarEntry(0) + rc::race::kCarEntrySize * row.id;
        w.world.Write<uint32_t>(car + rc::race::kCarFlags, 0x2u);
        w.world.Write<int32_t>(car + rc::race::kDriverNumber, 20);
        // The vehicle an index outside the table reaches, marked.
        w.world.Write<uint32_t>(Vehicle(0) + kVehicleSize * static_cast<uint32_t>(row.vehicle_index), 0x400u);
        const test_support::GuestImage before = w.world.image.Clone();
        w.Activate(Vehicle(0));
        EXPECT_TRUE(w.ListedCars().empty());
        EXPECT_TRUE(LowWritesNone(before, w.world.image));
    }
}

// qel-fix: a race entry whose vehicle is 0 (Vehicle::Get without its
// table): not marked, and its first word not read (the canary at guest 0
// carries the mark).
TEST(StageViewFaults, AVehicleOfZeroIsUnmarked) {
    StageWorld w(ConstantSet::kPlausible);
    w.WriteStage(std::vector<Racer>{{9, 2, 20, 1}});
    w.world.Write<uint32_t>(::vehicles::kTableWord, 0);
    WriteCanary(w);
    const test_support::GuestImage before = w.world.image.Clone();
    w.Activate(Vehicle(0));
    EXPECT_TRUE(w.ListedCars().empty());
    EXPECT_TRUE(LowWritesNone(before, w.world.image));
}

// qel-fix: the swing without a followed vehicle. The title read through
// guest 5712, 76 and 336; now no eye or target is written (nor anything low),
// while t, the states and the finished bit advance as with a car.
TEST(StageViewFaults, TheSwingWithoutAVehicle) {
    for (const ConstantSet set : kSets) {
        SCOPED_TRACE(SetName(set));
        StageWorld w(set);
        w.WriteStage(std::vector<Racer>{{3, 2, 40, 1}});
        w.Activate(0);
        w.world.Write<uint32_t>(w.object + sv::kState, sv::kSwinging);
        w.world.Write<uint32_t>(w.object + sv::kTicks, 70);
        w.world.Write<uint32_t>(sv::kSwingStart, 70);
        WriteCanary(w);
        const test_support::GuestImage before = w.world.image.Clone();
        int32_t n = 0;
        while (w.State() == sv::kSwinging && n < 300) {
            const Swung want = ModelSwing(w, n, {0, 0, 0, 0});
            w.Update();
            EXPECT_EQ(w.State(), want.t < w.K(rc::k::kOne) ? sv::kSwinging : sv::kDone) << "n " << n;
            ++n;
        }
        EXPECT_EQ(w.State(), sv::kDone);
        EXPECT_EQ(w.Finished(), 1u);
        EXPECT_EQ(w.Ticks(), 70u + static_cast<uint32_t>(n));
        for (uint32_t a = w.viewport + view::kEye; a < w.viewport + view::kEye + 32; a += 4)
            EXPECT_EQ(w.world.Read<uint32_t>(a), before.Read<uint32_t>(a));
        EXPECT_TRUE(LowWritesNone(before, w.world.image));
    }
}

// qel-fix: a car entry without its record (the vehicle's +5712 of 0, so
// Object::Record1888 answers 0). The title read the car's sizes from guest
// 76 to 88; MakeCar and the swing take them as 0 (the canary's words there
// would give other offsets).
TEST(StageViewFaults, ACarWithoutItsRecordTakesSizesOfZero) {
    for (const ConstantSet set : kSets) {
        SCOPED_TRACE(SetName(set));
        StageWorld w(set);
        w.world.Write<uint32_t>(Vehicle(4) + rc::vehicle::kCarEntry, 0);
        WriteCanary(w);
        const test_support::GuestImage before = w.world.image.Clone();
        constexpr uint32_t kEntry = 0x4A500000u;
        w.world.Call(&sub_82154108, {kEntry, w.viewport, Vehicle(4)});
        const MadeCar made = ModelMakeCar(w, {0, 0, 0, 0});
        ExpectVec(ReadVec(w.world, w.viewport + view::kVector1680), made.eye_offset, "+1680");
        ExpectVec(ReadVec(w.world, w.viewport + view::kVector1696), made.target_offset, "+1696");
        EXPECT_EQ(w.world.Read<uint32_t>(kEntry + rc::stage_car::kScale), F(made.scaled));

        w.WriteStage(std::vector<Racer>{{3, 2, 40, 1}});
        w.Activate(Vehicle(4));
        w.world.Write<uint32_t>(w.object + sv::kState, sv::kSwinging);
        w.world.Write<uint32_t>(w.object + sv::kTicks, 30);
        w.world.Write<uint32_t>(sv::kSwingStart, 0);
        w.Update();
        const Swung want = ModelSwing(w, 30, {0, 0, 0, 0});
        ExpectPlaced(w, 4, want.eye_offset, want.target_offset);
        EXPECT_TRUE(LowWritesNone(before, w.world.image));
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
