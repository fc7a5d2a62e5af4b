// The vehicle step and its opening: the opening's native form against the
// translated one word for word (frame, r3, f1, flush bits), with the counter
// wrap and unlinked axles; the step's sub-steps in their order with the
// group run by its count, read again after every pass; the step's own words
// at their places and times; and the guards for a vehicle without car data,
// rigid body or collision object, which write nothing into low memory.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "car_physics/flags.h"
#include "car_physics/vehicle_record.h"
#include "car_physics/vehicle_step.h"
#include "guest/fp_mode.h"
#include "qel_pch.h"
#include "support/once_log_child.h"
#include "support/physics_fixture.h"
#include "support/scoped_switch.h"
#include "support/sub_step_fakes.h"
#include "support/text_count.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;
using namespace test_support::physics;
namespace v = car_physics::vehicle_record;
namespace vs = car_physics::vehicle_step;

// The blocks are spaced so that none runs into the next. StepRefusedLog puts a second vehicle at
// kVehicle + 0x2000, which has to end below kCarData, and its expected log texts spell kVehicle
// out as 0x40004000, so moving this address means changing those texts too.
constexpr uint32_t kVehicle = kScratch + 0x4000;
constexpr uint32_t kCarData = kScratch + 0x8000;
constexpr uint32_t kBody = kScratch + 0xA000;
constexpr uint32_t kObject = kScratch + 0xB000;
constexpr uint32_t kEntryR1 = kStackTop - 0x100;
constexpr uint32_t kLowMemory = 0x1000;  // what a zero pointer's stores would reach
constexpr uint32_t kMargin = 32;

// A word per offset that nothing writes as it is: a large negative float
// carrying its offset, so that a travel read before the suspension ran
// would be the smallest.
uint32_t PatternWord(uint32_t offset) { return 0xDB000000u | offset; }

// Comparing words instead of floats tells -0 from 0 and lets a NaN equal itself, which a float
// comparison would not.
uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

// Enters with the flush bits set, so that the check for cleared bits after the opening can fail.
// The step time goes into f1 as a full double: whether a callee rounds it before using it is part
// of what the tests pin down.
PPCContext EntryContext(uint32_t vehicle, double dt) {
    PPCContext ctx = MakeContext(kEntryR1);
    ctx.fp_control = kDefaultFpControl | guest::kFlushBits;
    ctx.r3 = 0xABCD000000000000ull | vehicle;  // the upper half is not the address's
    ctx.f1 = dt;
    return ctx;
}

// A set-up vehicle: every word of its record patterned, car data, body and
// collision object linked, the wheels linked to the record's two axle blocks.
struct Vehicle {
    // The defaults describe a vehicle the step accepts. A test changes one of these before
    // WriteVehicle, or overwrites the word in the image afterwards, and a zero address means "not
    // linked".
    uint32_t car_data = kCarData, body = kBody, object = kObject;
    // Wheels 0 and 1 share the first axle block, wheels 2 and 3 the second, so wheel w belongs to
    // axle w / 2. The expected words below rely on that mapping.
    std::array<uint32_t, 4> axles = {kVehicle + v::Axle(0), kVehicle + v::Axle(0), kVehicle + v::Axle(1),
                                     kVehicle + v::Axle(1)};
    uint32_t substep_count = 10;
    uint32_t step_count = 41;
};

// The pattern has to go in first, because the links and counts are then laid over it. It also
// covers kMargin bytes before and after the record, so the word at record offset o holds
// PatternWord(o + 32): offset 0 reads 0xDB000020. Expected values built from the pattern must add
// kMargin.
void WriteVehicle(const GuestImage& image, uint32_t at, const Vehicle& vehicle) {
    for (uint32_t o = 0; o < v::kRecordSize + 2 * kMargin; o += 4)
        image.Write<uint32_t>(at - kMargin + o, PatternWord(o));
    image.Write<uint32_t>(at + v::kCarData, vehicle.car_data);
    image.Write<uint32_t>(at + v::kBody, vehicle.body);
    image.Write<uint32_t>(at + v::kCollisionObject, vehicle.object);
    for (uint32_t w = 0; w < 4; ++w) image.Write<uint32_t>(at + v::kWheelAxle + 4 * w, vehicle.axles[w]);
    image.Write<uint32_t>(at + v::kSubstepCount, vehicle.substep_count);
    image.Write<uint32_t>(at + v::kStepCount, vehicle.step_count);
}

// Tags each word with its own address, so a store through a zero base shows up as a changed word
// in ExpectLowMemoryUntouched. That check is meaningful only on an image prepared here.
void WriteLowMemory(const GuestImage& image) {
    for (uint32_t a = 0; a < kLowMemory; a += 4) image.Write<uint32_t>(a, 0x5A000000u | a);
}
// Stops at the first changed word, so that one stray block store gives one failure and not
// hundreds.
void ExpectLowMemoryUntouched(const GuestImage& image) {
    for (uint32_t a = 0; a < kLowMemory; a += 4)
        if (image.Read<uint32_t>(a) != (0x5A000000u | a)) {
            ADD_FAILURE() << "guest " << a << " written";
            return;
        }
}

// Besides the shared constants this fills two words of the car data block, so it is needed
// wherever the step runs to the end. Both travel start values are exact in binary, and the
// StepTravel cases depend on the 0.4375 of the scrambled set.
void WriteStepConstants(const GuestImage& image, ConstantSet set) {
    WriteTitleConstants(image, set);
    WriteK(image, vs::kTravelStart, set == ConstantSet::kPlausible ? 0.5f : 0.4375f);
    image.Write<uint32_t>(kCarData + vs::kCarDataFrontValue, 0x7FC0BEEFu);  // a NaN word: copied, not loaded as a float
    image.Write<float>(kCarData + vs::kCarDataRearValue, -2.75f);
}

std::string SetName(ConstantSet set) { return set == ConstantSet::kPlausible ? "Plausible" : "Scrambled"; }

// ---------------------------------------------------------------- opening

struct BeginCase {
    const char* name;
    double dt;
    uint32_t step_count;
    std::array<bool, 4> linked;
};

// Each row aims at one edge. 1/60 has no exact float, so rounding it before the division could
// show in the inverse. A step time of 0 divides by zero, and -1.0e-41 is below the normal float
// range while its inverse, about -1e41, is beyond the float range. In that same row wheel 1 is
// unlinked, yet the front axle is still reached through wheel 0.
const BeginCase kBeginCases[] = {
    {"SixtiethNotASingle", 1.0 / 60.0, 41, {true, true, true, true}},
    {"CounterWraps", 0.02, 0xFFFFFFFFu, {true, true, true, true}},
    {"ZeroStepTime", 0.0, 7, {true, true, true, true}},
    {"NegativeTinyStepTime", -1.0e-41, 7, {true, false, true, true}},
    {"NoAxleLinked", 0.125, 0, {false, false, false, false}},
    {"RearOnlyLinked", 1.0 / 3.0, 3, {false, false, true, true}},
};

struct BeginParam {
    ConstantSet set;
    BeginCase c;
};

// Holds one prepared image per case. The tests start from it as it stands and use it, unchanged,
// as the record of what was there before.
class BeginStepForms : public testing::TestWithParam<BeginParam> {
protected:
    BeginStepForms() {
        WriteStepConstants(image_, GetParam().set);
        WriteLowMemory(image_);
        Vehicle vehicle;
        vehicle.step_count = GetParam().c.step_count;
        // Unlinking a wheel clears only its pointer. The axle block itself keeps the pattern, so
        // with both wheels of an axle unlinked the block must come out as it went in.
        for (uint32_t w = 0; w < 4; ++w)
            if (!GetParam().c.linked[w]) vehicle.axles[w] = 0;
        WriteVehicle(image_, kVehicle, vehicle);
    }

    // Names the opening's own stack frame, directly below the entry r1, as scratch for the
    // comparison: what the two forms leave there is not part of the result.
    static ScratchMask Frame() { return FrameWords(kEntryR1, {{0, vs::kBeginStepFrame, 8}}); }

    GuestImage image_;
};

TEST_P(BeginStepForms, NativeWritesTheTranslatedWords) {
    EXPECT_SAME_FORMS(image_, EntryContext(kVehicle, GetParam().c.dt), sub_820AFAE8,
                      FLAGS_native_car_physics_storage_(), Frame());
}

// Checks both forms against values worked out here. Comparing the forms only with each other would
// miss a mistake they share.
TEST_P(BeginStepForms, WritesTheOpeningsWordsAndNothingElse) {
    const BeginCase& c = GetParam().c;
    for (bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        // Each form gets a fresh clone; a second run on the same image would find the words
        // already written and the counter already raised.
        GuestImage image = image_.Clone();
        PPCContext ctx = EntryContext(kVehicle, c.dt);
        {
            ScopedSwitch with(FLAGS_native_car_physics_storage_(), native);
            sub_820AFAE8(ctx, image.base());
        }
        // The opening hands back the address of the force total in r3. The addition is done on all
        // 64 bits, so the upper half given at entry survives.
        EXPECT_EQ(ctx.r3, 0xABCD000000000000ull + kVehicle + v::kForceTotal);
        // f1 must come back bit for bit as the unrounded double: had 1/60 been narrowed to a float
        // on the way, this would fail.
        EXPECT_EQ(std::bit_cast<uint64_t>(ctx.f1), std::bit_cast<uint64_t>(c.dt));
        EXPECT_EQ(ctx.fp_control & guest::kFlushBits, 0u);

        // Keyed by offset in the record. An offset missing from the map must still hold its word
        // from the prepared image, which is how the test shows that nothing else was written.
        std::map<uint32_t, uint32_t> expected;
        expected[v::kDt] = Bits(static_cast<float>(c.dt));
        // One and zero are read from the image's constant words, not written as literals, so a
        // form that hard-codes 1 or 0 fails wherever the constant set holds something else.
        const double one = static_cast<double>(image.Read<float>(kOneWord));
        // The division uses the unrounded step time and is rounded once, at the store. Dividing by
        // the float already stored at kDt could differ in the last bit.
        expected[v::kInvDt] = Bits(static_cast<float>(one / c.dt));
        // Five vectors of four lanes, 80 bytes in a row from kWheelForce on, each a copy of the
        // zero vector. They are taken as words, so the lanes may hold different values.
        for (uint32_t i = 0; i < 5; ++i)
            for (uint32_t lane = 0; lane < 4; ++lane)
                expected[v::kWheelForce + 16 * i + 4 * lane] = image.Read<uint32_t>(kZeroVector + 4 * lane);
        expected[v::kStep2448] = expected[v::kStep2452] = image.Read<uint32_t>(kZeroWord);
        // This word becomes integer 0, not a copy of the zero constant. Two linked wheels of one
        // axle name the same entry, so one linked wheel is enough to have the axle cleared.
        for (uint32_t w = 0; w < 4; ++w)
            if (c.linked[w]) expected[v::Axle(w / 2) + vs::kAxleStepWord] = 0;
        expected[v::kStepCount] = c.step_count + 1;  // 0xFFFFFFFF wraps to 0

        for (uint32_t o = 0; o < v::kRecordSize; o += 4) {
            const auto it = expected.find(o);
            const uint32_t want = it != expected.end() ? it->second : image_.Read<uint32_t>(kVehicle + o);
            EXPECT_EQ(image.Read<uint32_t>(kVehicle + o), want) << "+" << o;
        }
        ExpectLowMemoryUntouched(image);
    }
}

// Crosses the two constant sets with the six cases, twelve runs in all. Every case name then
// occurs twice, so the set's name has to go in front to keep the test names unique, as in
// ScrambledCounterWraps.
std::vector<BeginParam> BeginParams() {
    std::vector<BeginParam> out;
    for (ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled})
        for (const BeginCase& c : kBeginCases) out.push_back({set, c});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Cases, BeginStepForms, testing::ValuesIn(BeginParams()),
                         [](const testing::TestParamInfo<BeginParam>& info) {
                             return SetName(info.param.set) + info.param.c.name;
                         });

// ---------------------------------------------------------------- the step

class StepWorld : public testing::Test {
protected:
    StepWorld() {
        // The scrambled set is used so that a constant assumed rather than read gives a wrong
        // word. StepTravel's expected values are tied to this choice.
        WriteStepConstants(image_, ConstantSet::kScrambled);
        WriteLowMemory(image_);
        WriteVehicle(image_, kVehicle, vehicle_);
    }

    // Binds the step's sub-steps; an entry in the map gives that sub-step something to do when
    // called. The behaviours run later, inside Step, so whatever they capture by reference must
    // still be alive then.
    void Bind(const std::map<uint32_t, FakeCallees::Behaviour>& behaviours = {}) {
        BindStepSubSteps(fakes_, behaviours);
    }

    // Runs the native form unless told otherwise, so a test that calls Step() without arguments
    // says nothing about the translated form.
    PPCContext Step(bool native = true, double dt = 1.0 / 60.0) {
        PPCContext ctx = EntryContext(kVehicle, dt);
        ScopedSwitch with(FLAGS_native_car_physics_storage_(), native);
        sub_820B6498(ctx, image_.base());
        return ctx;
    }

    void SetWord(uint32_t field, uint32_t word) { image_.Write<uint32_t>(kVehicle + field, word); }
    uint32_t Word(uint32_t field) const { return image_.Read<uint32_t>(kVehicle + field); }

    // The order of these members matters: fakes_ is built from image_, and members are constructed
    // in the order they are declared.
    GuestImage image_;
    FakeCallees fakes_{image_};
    Vehicle vehicle_;
};

std::vector<std::string> Names(const std::vector<uint32_t>& addresses) {
    std::vector<std::string> out;
    for (uint32_t a : addresses) out.push_back(SubStepName(a));
    return out;
}

class StepOrder : public StepWorld, public testing::WithParamInterface<uint32_t> {};

// A count of 0 is among the parameters: the group is then skipped altogether while the sub-steps
// before and after it still run.
TEST_P(StepOrder, CallsEverySubStepInOrderWithTheGroupRunByItsCount) {
    SetWord(v::kSubstepCount, GetParam());
    Bind();
    Step();
    EXPECT_EQ(Names(SubStepCalls(fakes_)), Names(StepSubStepOrder(GetParam())));
    // Every sub-step gets the vehicle in r3 and runs on the step's frame.
    for (const RecordedCall& call : fakes_.Calls()) {
        EXPECT_EQ(call.at_entry.r3, 0xABCD000000000000ull | kVehicle) << SubStepName(call.address);  // mr r3,r31
        // All calls must see the same r1, one step frame below the entry value. A sub-step entered
        // at another depth would leave its stack words elsewhere than in the translated form.
        EXPECT_EQ(static_cast<uint32_t>(call.at_entry.r1), kEntryR1 - vs::kStepFrame) << SubStepName(call.address);
    }
}

INSTANTIATE_TEST_SUITE_P(Passes, StepOrder, testing::Values(0u, 1u, 3u, 10u));

struct RecountCase {
    const char* name;
    uint32_t initial;
    uint32_t after_pass;  // the drivetrain fake of this pass (1-based) writes the new count
    uint32_t new_count;
    uint32_t passes;
};

// The rows tell apart the ways such a loop could end. Lowering the count from 10 to 2 during pass
// 3 must end it after pass 3, so the test is "passes done below count"; a test for equality would
// run on past 2. Raising 3 to 4 during pass 3 gives a fourth pass, so the count is read after the
// pass, not before it.
class StepRecount : public StepWorld, public testing::WithParamInterface<RecountCase> {};

TEST_P(StepRecount, ReadsTheGroupCountAgainAfterEveryPass) {
    const RecountCase& c = GetParam();
    SetWord(v::kSubstepCount, c.initial);
    Bind({{kUpdateDrivetrain, [&](PPCContext&, uint8_t*) {
               // The call in progress is already counted, so after_pass 1 means during the first
               // pass. The new count is therefore in the record before the step reads it at the
               // end of that pass.
               if (fakes_.CallCount(kUpdateDrivetrain) == c.after_pass) SetWord(v::kSubstepCount, c.new_count);
           }}});
    Step();
    // Anti-lock runs once in each pass, which makes its call count the number of passes.
    EXPECT_EQ(fakes_.CallCount(kAntiLock), c.passes);
    EXPECT_EQ(Names(SubStepCalls(fakes_)), Names(StepSubStepOrder(c.passes)));
}

INSTANTIATE_TEST_SUITE_P(Cases, StepRecount,
                         testing::Values(RecountCase{"RaisedExtends", 2, 1, 5, 5},
                                         RecountCase{"LoweredBelowThePassesEnds", 10, 3, 2, 3},
                                         RecountCase{"LoweredToThePassesEnds", 10, 4, 4, 4},
                                         RecountCase{"ZeroedEnds", 4, 2, 0, 2},
                                         RecountCase{"RaisedOnTheLastPass", 3, 3, 4, 4}),
                         [](const testing::TestParamInfo<RecountCase>& info) { return info.param.name; });

// The start value takes part in the search, so travels that all lie above 0.4375 give 0.4375. A
// NaN travel is never less than anything and drops out; with four NaNs the start value remains.
struct TravelCase {
    const char* name;
    std::array<float, 4> travel;
    float smallest;  // of the start value (the scrambled 0.4375) and the travels
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class StepTravel : public StepWorld, public testing::WithParamInterface<TravelCase> {};

TEST_P(StepTravel, StoresMinusTheSmallestTravelAtTheCollisionObject) {
    // The suspension writes the travels: the search must come after it.
    Bind({{kUpdateSuspension, [&](PPCContext&, uint8_t* base) {
               for (uint32_t w = 0; w < 4; ++w)
                   guest::store_be<float>(base, kVehicle + v::Wheel(w), GetParam().travel[w]);
           }}});
    // A known word that is no expected result, so that a missing store cannot pass for a correct
    // one.
    image_.Write<uint32_t>(kObject + vs::kObjectClearance, 0x12345678u);
    Step();
    // The stored value is the negated minimum: travels of 0.5, 0.25, 1.0 and 0.3125 give -0.25,
    // and a smallest travel of -1.5 gives +1.5.
    EXPECT_EQ(image_.Read<uint32_t>(kObject + vs::kObjectClearance), Bits(-GetParam().smallest));
}

INSTANTIATE_TEST_SUITE_P(Cases, StepTravel,
                         testing::Values(TravelCase{"AllAboveTheStart", {0.5f, 0.75f, 1.0f, 2.0f}, 0.4375f},
                                         TravelCase{"OneBelow", {0.5f, 0.25f, 1.0f, 0.3125f}, 0.25f},
                                         TravelCase{"NegativeTravels", {-0.5f, 0.25f, -1.5f, 0.0f}, -1.5f},
                                         TravelCase{"NaNIgnored", {kNaN, 0.125f, kNaN, 0.375f}, 0.125f},
                                         TravelCase{"AllNaN", {kNaN, kNaN, kNaN, kNaN}, 0.4375f},
                                         TravelCase{"EqualToTheStart", {0.4375f, 0.4375f, 1.0f, 1.0f}, 0.4375f}),
                         [](const testing::TestParamInfo<TravelCase>& info) { return info.param.name; });

// Follows the words the step writes itself, apart from its sub-steps. The fakes dirty some words
// at chosen moments and record what a later sub-step sees, so both the final values and the time
// of each write are checked.
TEST_F(StepWorld, WritesItsOwnWordsAtTheirTimesAndNothingElse) {
    const uint32_t zero = image_.Read<uint32_t>(kZeroWord);
    std::vector<uint32_t> seen_by_antilock;
    Bind({
        // Before the sums are cleared: the tyre grip leaves them dirty.
        {kUpdateAtRest,
         [&](PPCContext&, uint8_t*) {
             for (uint32_t w = 0; w < 4; ++w) {
                 SetWord(v::Wheel(w) + v::wheel::kLongitudinalForceSum, 0x11111111u);
                 SetWord(v::Wheel(w) + v::wheel::kLateralForceSum, 0x22222222u);
                 SetWord(v::Wheel(w) + vs::kAntilockReleases, 0x33333333u);
             }
         }},
        {kAntiLock,
         [&](PPCContext&, uint8_t*) {
             // Only the first pass is recorded, because it shows whether the words were ready
             // before the group began. The record then holds three words for each of four wheels
             // and two axle values, 14 in all.
             if (fakes_.CallCount(kAntiLock) != 1) return;
             for (uint32_t w = 0; w < 4; ++w) {
                 seen_by_antilock.push_back(Word(v::Wheel(w) + v::wheel::kLongitudinalForceSum));
                 seen_by_antilock.push_back(Word(v::Wheel(w) + v::wheel::kLateralForceSum));
                 seen_by_antilock.push_back(Word(v::Wheel(w) + vs::kAntilockReleases));
             }
             seen_by_antilock.push_back(Word(vs::kFrontAxleValue));
             seen_by_antilock.push_back(Word(vs::kRearAxleValue));
         }},
        // The engine's and the last sub-step's words, which the close copies
        // and clears.
        {kUpdateEngineTorque, [&](PPCContext&, uint8_t*) { SetWord(v::kEffectiveThrottle, 0x3EA00000u); }},
        {kUprightIfOverturned,
         [&](PPCContext&, uint8_t* base) {
             // Set by the last sub-step, so clearing these bytes anywhere but after it would leave
             // them at 1 and show.
             guest::store_be<uint8_t>(base, kVehicle + v::kStepEvent2444, 1);
             guest::store_be<uint8_t>(base, kVehicle + v::kStepEvent2445, 1);
         }},
    });
    // Must be taken before Step: it supplies the expected word for every offset that is not in the
    // map.
    const GuestImage before = image_.Clone();
    Step(true, 0.05);

    std::vector<uint32_t> want_seen;
    // The two force sums are cleared with the zero constant, the release word with integer 0. With
    // scrambled constants the two need not be the same bits.
    for (uint32_t w = 0; w < 4; ++w) want_seen.insert(want_seen.end(), {zero, zero, 0u});
    want_seen.push_back(0x7FC0BEEFu);
    want_seen.push_back(Bits(-2.75f));
    EXPECT_EQ(seen_by_antilock, want_seen);

    std::map<uint32_t, uint32_t> expected;
    const double one = static_cast<double>(image_.Read<float>(kOneWord));
    expected[v::kDt] = Bits(0.05f);
    expected[v::kInvDt] = Bits(static_cast<float>(one / 0.05));
    for (uint32_t i = 0; i < 20; ++i) expected[v::kWheelForce + 4 * i] = image_.Read<uint32_t>(kZeroVector + 4 * (i % 4));
    expected[v::kStep2448] = expected[v::kStep2452] = zero;
    expected[v::Axle(0) + vs::kAxleStepWord] = expected[v::Axle(1) + vs::kAxleStepWord] = 0;
    expected[v::kStepCount] = vehicle_.step_count + 1;
    for (uint32_t w = 0; w < 4; ++w) {
        expected[v::Wheel(w) + v::wheel::kLongitudinalForceSum] = zero;
        expected[v::Wheel(w) + v::wheel::kLateralForceSum] = zero;
        expected[v::Wheel(w) + vs::kAntilockReleases] = 0;
    }
    expected[vs::kFrontAxleValue] = 0x7FC0BEEFu;
    expected[vs::kRearAxleValue] = Bits(-2.75f);
    expected[v::kEffectiveThrottle] = expected[v::kPreviousThrottle] = 0x3EA00000u;
    // +2444 to +2447 and +2456 to +2459: the event bytes cleared, stepped set.
    expected[v::kStepEvent2444] = PatternWord(kMargin + v::kStepEvent2444) & 0x0000FFFFu;
    expected[v::kStepped] = (PatternWord(kMargin + v::kStepped) & 0x00FFFFFFu) | 0x01000000u;

    for (uint32_t o = 0; o < v::kRecordSize; o += 4) {
        const auto it = expected.find(o);
        const uint32_t want = it != expected.end() ? it->second : before.Read<uint32_t>(kVehicle + o);
        EXPECT_EQ(Word(o), want) << "+" << o;
    }
    ExpectLowMemoryUntouched(image_);
}

TEST_F(StepWorld, BothSwitchPositionsLeaveTheSameWords) {
    Bind({{kUpdateSuspension, [](PPCContext&, uint8_t* base) {
               // Travels of about -0.1, 0.15, 0.4 and 0.65. The suspension fake writes the same
               // ones for either form, so a difference in the result comes from the step itself.
               for (uint32_t w = 0; w < 4; ++w) guest::store_be<float>(base, kVehicle + v::Wheel(w), 0.25f * w - 0.1f);
           }}});
    // Two frames are scratch here: the step's own, and below it the opening's, which starts
    // kStepFrame deeper because the step calls it.
    ScratchMask mask = FrameWords(kEntryR1, {{0, vs::kStepFrame, 24}, {vs::kStepFrame, vs::kBeginStepFrame, 8}});
    EXPECT_SAME_FORMS(image_, EntryContext(kVehicle, 1.0 / 30.0), sub_820B6498, FLAGS_native_car_physics_storage_(),
                      mask);
}

TEST(StepStandIns, AnUnboundSubStepEndsTheProgramNamingTheCall) {
    // The threadsafe style starts the test program again for the child, which does not depend on
    // which threads the parent has. Everything the step needs is built inside the death statement,
    // so the child prepares its own image.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            GuestImage image;
            WriteStepConstants(image, ConstantSet::kPlausible);
            WriteVehicle(image, kVehicle, Vehicle{});
            FakeCallees fakes(image);
            BindStepSubSteps(fakes, {}, {0x820B1790u});  // Vehicle::TractionControl left unbound
            PPCContext ctx = EntryContext(kVehicle, 0.02);
            sub_820B6498(ctx, image.base());
        },
        "Unresolved call from 0x820B6518 to 0x820B1790");
}

// The steering sub-step behind the switch: with a NaN input its native
// declines and the translation, the title's tangent included, computes the
// call inside the step; the step's call log and the steering words are those
// of the switch-off run.
TEST_F(StepWorld, TheSteeringSubStepDeclinesToItsTranslationWithinTheStep) {
    // Steering is left out of the fakes and the real function is put in the lookup table instead,
    // so this one sub-step really computes while the others are only recorded.
    BindStepSubSteps(fakes_, {}, {kUpdateSteering});
    image_.PlaceInLookupTable(kUpdateSteering, &sub_820B18B8);  // as the loaded title has it
    constexpr uint32_t kFirst = v::kSteerAngle, kLast = v::kSteerAnglePrevious + 4;
    std::vector<uint32_t> words[2];
    for (bool native : {false, true}) {
        // The record is written afresh for each run; otherwise the second would start from the
        // first one's steering words and step count.
        WriteVehicle(image_, kVehicle, vehicle_);
        image_.Write<float>(kVehicle + v::kSteering, std::numeric_limits<float>::quiet_NaN());
        image_.Write<uint8_t>(kVehicle + v::kSteeringSet, 1);
        // The call log grows across both runs, so each run is judged only by the calls added after
        // this point.
        const size_t calls_before = SubStepCalls(fakes_).size();
        Step(native);
        const std::vector<uint32_t> calls = SubStepCalls(fakes_);
        std::vector<uint32_t> expected = StepSubStepOrder(vehicle_.substep_count);
        // The real steering function does not report to the fakes, so it has to be taken out of
        // the expected order.
        std::erase(expected, kUpdateSteering);
        EXPECT_EQ(Names({calls.begin() + calls_before, calls.end()}), Names(expected)) << native;
        for (uint32_t o = kFirst; o < kLast; o += 4) words[native].push_back(Word(o));
        words[native].push_back(Word(v::kSteerTurnRate));
    }
    // Compared as words, because a NaN result would never equal itself as a float.
    EXPECT_EQ(words[0], words[1]);
    // Shows that the NaN reached the output. The pattern words are ordinary numbers, so two runs
    // that both left the steering untouched would agree above but fail here.
    EXPECT_TRUE(std::isnan(image_.Read<float>(kVehicle + v::kSteerAngle)));
    ExpectLowMemoryUntouched(image_);
}

// ---------------------------------------------------------------- guards

TEST_F(StepWorld, WithoutACollisionObjectStepsFullyAndStoresNoClearance) {
    SetWord(v::kCollisionObject, 0);
    Bind();
    Step();
    EXPECT_EQ(Names(SubStepCalls(fakes_)), Names(StepSubStepOrder(10)));
    EXPECT_EQ(Word(v::kStepCount), vehicle_.step_count + 1);
    ExpectLowMemoryUntouched(image_);
}

TEST_F(StepWorld, UnlinkedAxlesAreSkippedInBothForms) {
    for (uint32_t w = 0; w < 4; ++w) SetWord(v::kWheelAxle + 4 * w, 0);
    Bind();
    for (bool native : {false, true}) {
        Step(native);
        ExpectLowMemoryUntouched(image_);
    }
    // Both runs share one image, so the counter rises by one for each form, from 41 to 43.
    EXPECT_EQ(Word(v::kStepCount), vehicle_.step_count + 2);
}

struct MissingCase {
    const char* name;
    uint32_t car_data, body;
};

class StepRefused : public StepWorld, public testing::WithParamInterface<MissingCase> {};

// The refusal must come before any effect: no sub-step called, no record word changed, not even
// the counter, and no frame laid down, which the 0x400 bytes below the entry r1 show. It is the
// native form that runs here.
TEST_P(StepRefused, AVehicleWithoutCarDataOrBodyIsNotStepped) {
    SetWord(v::kCarData, GetParam().car_data);
    SetWord(v::kBody, GetParam().body);
    Bind();
    const GuestImage before = image_.Clone();
    const PPCContext ctx = Step();
    EXPECT_TRUE(fakes_.Calls().empty());
    for (uint32_t o = 0; o < v::kRecordSize; o += 4) EXPECT_EQ(Word(o), before.Read<uint32_t>(kVehicle + o)) << "+" << o;
    for (uint32_t a = kEntryR1 - 0x400; a < kEntryR1; a += 4)
        EXPECT_EQ(image_.Read<uint32_t>(a), before.Read<uint32_t>(a)) << "stack " << a;
    EXPECT_EQ(static_cast<uint32_t>(ctx.r1), kEntryR1);
    ExpectLowMemoryUntouched(image_);
}

INSTANTIATE_TEST_SUITE_P(Cases, StepRefused,
                         testing::Values(MissingCase{"NoCarData", 0, kBody}, MissingCase{"NoBody", kCarData, 0},
                                         MissingCase{"Neither", 0, 0}),
                         [](const testing::TestParamInfo<MissingCase>& info) { return info.param.name; });

// Six refused steps, three for each vehicle, must give one line per vehicle. The log is taken from
// a child process because a message given once per process could already have been used up by the
// StepRefused cases, which refuse the same kVehicle. No fakes are needed, since a refused step
// calls nothing.
TEST(StepRefusedLog, NamesEachVehicleOnce) {
    constexpr uint32_t kOther = kVehicle + 0x2000;
    const std::string text = LogOfAChild("QEL_STEP_REFUSED_LOG", "qel-step-refused", [] {
        GuestImage image;
        Vehicle no_data;
        no_data.car_data = 0;
        WriteVehicle(image, kVehicle, no_data);
        Vehicle no_body;
        no_body.body = 0;
        WriteVehicle(image, kOther, no_body);
        for (int i = 0; i < 3; ++i) {
            PPCContext a = EntryContext(kVehicle, 0.02);
            sub_820B6498(a, image.base());
            PPCContext b = EntryContext(kOther, 0.02);
            sub_820B6498(b, image.base());
        }
    });
    EXPECT_EQ(Occurrences(text, "Vehicle::Step: vehicle 0x40004000 has no car data; it is not stepped"), 1u) << text;
    EXPECT_EQ(Occurrences(text, "Vehicle::Step: vehicle 0x40006000 has no rigid body; it is not stepped"), 1u) << text;
}

}  // namespace QEL_TEST_UNIT
}  // namespace

// ---------------------------------------------------------------- beside the step

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;
using namespace test_support::physics;
namespace v = car_physics::vehicle_record;
namespace vs = car_physics::vehicle_step;

// The order is fixed as body, wheel contacts, wheel axes, each entered with the vehicle in r3 and
// r1 lowered by a 96-byte frame, which must be given back at the end.
TEST(RefreshFromBody, ReadsTheBodyProbesTheGroundAndRefreshesTheAxesOnItsFrame) {
    GuestImage image;
    FakeCallees fakes(image);
    for (uint32_t a : {kSyncFromBody, kUpdateWheelContacts, kUpdateWheelAxes}) fakes.Bind(a);
    PPCContext ctx = EntryContext(kVehicle, 0.0);
    sub_820B62E8(ctx, image.base());
    const std::vector<RecordedCall> calls = fakes.Calls();
    // An assertion that ends the test, because the loop below indexes three recorded calls.
    ASSERT_EQ(calls.size(), 3u);
    const uint32_t order[] = {kSyncFromBody, kUpdateWheelContacts, kUpdateWheelAxes};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(calls[i].address, order[i]);
        EXPECT_EQ(static_cast<uint32_t>(calls[i].at_entry.r3), kVehicle);
        EXPECT_EQ(static_cast<uint32_t>(calls[i].at_entry.r1), kEntryR1 - 96);
    }
    EXPECT_EQ(static_cast<uint32_t>(ctx.r1), kEntryR1);
}

// Compared byte by byte: the request is a single byte set to 1, and its neighbours in the same
// word must keep their pattern.
TEST(GearboxRequests, EachSetsItsOwnByteOnly) {
    const std::pair<PPCFunc*, uint32_t> requests[] = {
        {sub_820B0098, v::kShiftUpRequest}, {sub_820B00A8, v::kShiftDownRequest}, {sub_820B00B8, v::kAutoShiftSuppressed}};
    for (const auto& [function, field] : requests) {
        GuestImage image;
        WriteVehicle(image, kVehicle, Vehicle{});
        const GuestImage before = image.Clone();
        PPCContext ctx = EntryContext(kVehicle, 0.0);
        function(ctx, image.base());
        for (uint32_t o = 0; o < v::kRecordSize; ++o)
            EXPECT_EQ(image.Read<uint8_t>(kVehicle + o), o == field ? 1 : before.Read<uint8_t>(kVehicle + o))
                << "+" << o;
    }
}

// One table serves both pedals. With the pedal pressed the value grows by rate times t and stops
// at the one constant; released, it drops straight to the zero constant. A gear of -1 makes the
// throttle drop even when pressed, while the brake still rises.
struct RampCase {
    const char* name;
    bool throttle;        // RampThrottle, else RampBrake
    // 0x100 and 0xAB00 are nonzero but have a clear low byte and count as released; 0xFF counts as
    // pressed.
    uint64_t r4;          // only the low byte counts
    int32_t gear;
    float value, rate;
    double t;             // used unrounded
    enum { kRamped, kZero, kOne } result;
};

const RampCase kRampCases[] = {
    {"ThrottleRises", true, 1, 2, 0.25f, 3.0f, 0.1, RampCase::kRamped},
    {"ThrottleInNeutralRises", true, 0xFF, 0, 0.25f, 3.0f, 1.0 / 60.0, RampCase::kRamped},
    {"ThrottleInReverseDrops", true, 1, -1, 0.5f, 3.0f, 0.1, RampCase::kZero},
    {"ThrottleReleasedDrops", true, 0x100, 3, 0.5f, 3.0f, 0.1, RampCase::kZero},  // low byte clear
    {"ThrottleStopsAtOne", true, 1, 1, 0.9375f, 3.0f, 0.1, RampCase::kOne},
    {"ThrottleFallsWithANegativeRate", true, 1, 1, 0.5f, -2.0f, 0.1, RampCase::kRamped},
    {"BrakeRisesInReverse", false, 1, -1, 0.125f, 5.0f, 1.0 / 30.0, RampCase::kRamped},
    {"BrakeReleasedDrops", false, 0xAB00, 1, 0.75f, 5.0f, 0.1, RampCase::kZero},
    {"BrakeStopsAtOne", false, 1, 1, 0.75f, 5.0f, 0.5, RampCase::kOne},
};

class Ramps : public testing::TestWithParam<RampCase> {};

TEST_P(Ramps, DropRiseOrStopAtOne) {
    const RampCase& c = GetParam();
    GuestImage image;
    WriteStepConstants(image, ConstantSet::kScrambled);  // K30 1.0625, K34 -0.03125
    WriteVehicle(image, kVehicle, Vehicle{});
    // The same case drives either pedal, and the other pedal's word is remembered to show that it
    // stays as it was.
    const uint32_t field = c.throttle ? v::kThrottle : v::kBrake;
    const uint32_t other = c.throttle ? v::kBrake : v::kThrottle;
    image.Write<float>(kVehicle + field, c.value);
    image.Write<int32_t>(kVehicle + 2252, c.gear);
    image.Write<float>(kCarData + (c.throttle ? 1264 : 128), c.rate);
    const GuestImage before = image.Clone();
    PPCContext ctx = EntryContext(kVehicle, c.t);
    ctx.r4 = c.r4;
    (c.throttle ? sub_820B0428 : sub_820B03E0)(ctx, image.base());

    // The product is not rounded before the addition; only the sum is, first to double and then to
    // float. Multiplying and adding separately could change the last bit. ThrottleRises: 3.0 * 0.1
    // + 0.25 is about 0.55, below the limit, so it is stored as it is.
    const float ramped = static_cast<float>(std::fma(static_cast<double>(c.rate), c.t, static_cast<double>(c.value)));
    const uint32_t want = c.result == RampCase::kZero  ? image.Read<uint32_t>(kZeroWord)
                          : c.result == RampCase::kOne ? image.Read<uint32_t>(kOneWord)
                                                       : Bits(ramped);
    // These two lines check the table, not the function: a ramped row must stay within 1.0625 and
    // a stopping row must pass it. ThrottleStopsAtOne reaches about 1.2375 and BrakeStopsAtOne
    // 3.25. A new row that misses its own branch fails here.
    if (c.result == RampCase::kRamped) { EXPECT_LE(ramped, 1.0625f); }
    if (c.result == RampCase::kOne) { EXPECT_GT(ramped, 1.0625f); }
    EXPECT_EQ(image.Read<uint32_t>(kVehicle + field), want);
    EXPECT_EQ(image.Read<uint32_t>(kVehicle + other), before.Read<uint32_t>(kVehicle + other));
}

INSTANTIATE_TEST_SUITE_P(Cases, Ramps, testing::ValuesIn(kRampCases),
                         [](const testing::TestParamInfo<RampCase>& info) { return info.param.name; });

}  // namespace QEL_TEST_UNIT
}  // namespace
