// RacerDriving::Abandon and RacerDriving::EndRace: the vehicles, the AI
// drivers (and at the race's end the course collision) destroyed in order,
// the race object freed and its pointer 0, nothing else written; EndRace first adds the race to the
// save's totals for set-up origin 1 in race modes 2 and 3.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "driving_fixture.h"


namespace driving_test {
namespace {
namespace QEL_TEST_UNIT {

namespace rd = race_data;
namespace callee = racer_driving::callee;

// The value 1234.5 has an exact float form, so widening it to the double of f1 loses nothing and
// the tests can compare with plain equality.
constexpr float kDistance = 1234.5f;
// A start value unlike the abandoned state, so a handler that writes the module's state word can
// be told from one that leaves it alone.
constexpr uint32_t kModuleState = 7;

struct Call {
    uint32_t address;
    uint32_t r3;
    bool operator==(const Call&) const = default;
};

void PrintTo(const Call& c, std::ostream* os) { *os << std::hex << "{0x" << c.address << ", r3 0x" << c.r3 << "}"; }

// The tear-down's callees, each recorded with its r3; the totals' call with
// its r4 and f1 as well.
class TearDownFakes {
public:
    explicit TearDownFakes(FakeCallees& fakes) : fakes_(fakes) {
        // These callees need no body of their own: the tests check only that each was called, in
        // which order and with which r3.
        for (uint32_t address : {callee::kVehiclesDestroy, callee::kAiDriversDestroy, callee::kTrackCollisionUnload,
                                 callee::kOperatorDelete})
            fakes.BindBody(address);
        // The lambda holds this object's address, so the object has to stay in place for as long
        // as the handler may run.
        fakes.BindBody(callee::kAddToCarTotals, [this](PPCContext& ctx, uint8_t*) {
            totals_r4_ = static_cast<uint32_t>(ctx.r4);
            totals_f1_ = ctx.f1;
        });
    }
    std::vector<Call> Calls() const {
        // r3 is taken as it stood on entry, because under the PowerPC calling convention the same
        // register carries the return value and may be overwritten by the callee.
        std::vector<Call> calls;
        for (const auto& call : fakes_.Calls())
            calls.push_back({call.address, static_cast<uint32_t>(call.at_entry.r3)});
        return calls;
    }
    uint32_t totals_r4_ = 0;
    // Stays 0 when the totals call never comes, which no test can mistake for kDistance.
    double totals_f1_ = 0;

private:
    FakeCallees& fakes_;
};

// The first racer drives vehicle 2 and the second vehicle 0, so vehicle record 0 and the first
// racer's vehicle are different records. Only record 0 gets kDistance here.
GuestImage TearDownImage(uint32_t origin, uint32_t race_mode) {
    GuestImage image = MakeDrivingImage({.racers = {{.vehicle = 2, .car_entry = 0}, {.vehicle = 0, .car_entry = 1}},
                                         .origin = origin,
                                         .race_mode = race_mode});
    // Stored as the float's bit pattern through a word write: 1234.5 becomes 0x449A5000.
    image.Write<uint32_t>(tf::Vehicle(0) + race_flow::vehicle::kDistanceFigure, std::bit_cast<uint32_t>(kDistance));
    image.Write<uint32_t>(tf::kModule + racer_driving::module::kState, kModuleState);
    return image;
}

// The bytes a handler changed off the stack outside the given words.
std::vector<uint32_t> ChangedOutside(const GuestImage& before, const GuestImage& after, std::vector<uint32_t> words) {
    std::vector<uint32_t> outside;
    for (const uint32_t address : race::ChangedOffStack(before, after)) {
        bool inside = false;
        // The subtraction is unsigned, so one comparison covers both ends of the word. For a word
        // at 0x100, address 0x103 gives 3 and is inside, while 0xFF wraps to 0xFFFFFFFF and is
        // outside.
        for (const uint32_t word : words) inside = inside || address - word < 4;
        if (!inside) outside.push_back(address);
    }
    return outside;
}

TEST(TearDown, AbandonDestroysTheVehiclesThenTheDriversThenFreesTheRaceAndLeavesState2) {
    const GuestImage image = TearDownImage(1, 2);
    // The handler writes into the image in place, so the copy to compare with has to be made
    // before the call.
    const GuestImage before = image.Clone();
    FakeCallees fakes(image);
    TearDownFakes tear_down(fakes);
    race::Call(image, &__imp__sub_82171308, {tf::kModule});
    // Two words may differ after Abandon, the race pointer and the module's state. A changed byte
    // anywhere else off the stack is listed by its address, which makes a failure easy to trace.
    EXPECT_EQ(ChangedOutside(before, image, {race_object::kPointer, tf::kModule + racer_driving::module::kState}),
              std::vector<uint32_t>{});
    const std::vector<Call> calls = tear_down.Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].address, callee::kVehiclesDestroy);
    EXPECT_EQ(calls[1].address, callee::kAiDriversDestroy);
    // The delete must receive the address the pointer word held at the start, although that word
    // reads 0 once the handler is done.
    EXPECT_EQ(calls[2], (Call{callee::kOperatorDelete, tf::kRaceObject}));
    EXPECT_EQ(image.Read<uint32_t>(race_object::kPointer), 0u);
    EXPECT_EQ(image.Read<uint32_t>(tf::kModule + racer_driving::module::kState), racer_driving::module::kAbandonedState);
}

struct TotalsCase {
    const char* name;
    uint32_t origin;
    uint32_t race_mode;
    bool adds;
};

void PrintTo(const TotalsCase& c, std::ostream* os) { *os << c.name; }

class EndRace : public testing::TestWithParam<TotalsCase> {};

TEST_P(EndRace, AddsToTheTotalsOnlyForOrigin1InMode2Or3ThenTearsDownWithTheCollision) {
    const TotalsCase& c = GetParam();
    const GuestImage image = TearDownImage(c.origin, c.race_mode);
    const GuestImage before = image.Clone();
    FakeCallees fakes(image);
    TearDownFakes tear_down(fakes);
    race::Call(image, &__imp__sub_82171250, {tf::kModule});
    // The state word is not in the permitted list, unlike in the Abandon test, so EndRace fails
    // here if it writes a different state.
    EXPECT_EQ(ChangedOutside(before, image, {race_object::kPointer}), std::vector<uint32_t>{});

    std::vector<Call> expected;
    // The totals call is expected ahead of the destroys: the distance it passes on lives in a
    // vehicle record, which has to be read while the vehicles still exist.
    if (c.adds) expected.push_back({callee::kAddToCarTotals, race::kSaveSlot0});
    expected.push_back({callee::kVehiclesDestroy, 0});
    expected.push_back({callee::kAiDriversDestroy, 0});
    expected.push_back({callee::kTrackCollisionUnload, kCourseCollision});
    expected.push_back({callee::kOperatorDelete, tf::kRaceObject});
    std::vector<Call> calls = tear_down.Calls();
    // Stops the test on a missing or extra call, since the loop below indexes both lists with the
    // same k.
    ASSERT_EQ(calls.size(), expected.size());
    // The destroys take no argument: their r3 is whatever came before.
    for (size_t k = 0; k < calls.size(); ++k) {
        EXPECT_EQ(calls[k].address, expected[k].address) << "call " << k;
        if (expected[k].address != callee::kVehiclesDestroy && expected[k].address != callee::kAiDriversDestroy) {
            EXPECT_EQ(calls[k].r3, expected[k].r3) << "call " << k;
        }
    }
    // In the other cases the call is absent from the expected list, so r4 and f1 were never
    // recorded and there is nothing to compare.
    if (c.adds) {
        EXPECT_EQ(tear_down.totals_r4_, race::kRaceData);
        EXPECT_EQ(tear_down.totals_f1_, static_cast<double>(kDistance));
    }
    EXPECT_EQ(image.Read<uint32_t>(race_object::kPointer), 0u);
    EXPECT_EQ(image.Read<uint32_t>(tf::kModule + racer_driving::module::kState), kModuleState);
}

// Origin 1 is tried with modes 0 to 4, and origins 0, 2 and 6 with a mode that would count for
// origin 1. Each refusal therefore has just one condition unmet, and a handler that tests only the
// origin or only the mode fails.
INSTANTIATE_TEST_SUITE_P(Driving, EndRace,
                         testing::Values(TotalsCase{"Origin1Mode2Adds", 1, 2, true},
                                         TotalsCase{"Origin1Mode3Adds", 1, 3, true},
                                         TotalsCase{"Origin1Mode1DoesNot", 1, 1, false},
                                         TotalsCase{"Origin1Mode4DoesNot", 1, 4, false},
                                         TotalsCase{"Origin1Mode0DoesNot", 1, 0, false},
                                         TotalsCase{"Origin6Mode2DoesNot", 6, 2, false},
                                         TotalsCase{"Origin2Mode3DoesNot", 2, 3, false},
                                         TotalsCase{"Origin0Mode2DoesNot", 0, 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The distance figure is vehicle record 0's, whatever racer holds it.
TEST(EndRaceTotals, TakeVehicleRecordZerosDistanceFigureNotTheFirstRacers) {
    // Origin 1 with mode 3 is a combination that adds to the totals, so f1 is recorded.
    const GuestImage image = TearDownImage(1, 3);
    // Vehicle 2 belongs to the first racer. A handler that went through the racer list would pass
    // 9.0, and one that reads record 0 passes 1234.5.
    image.Write<uint32_t>(tf::Vehicle(2) + race_flow::vehicle::kDistanceFigure, std::bit_cast<uint32_t>(9.0f));
    FakeCallees fakes(image);
    TearDownFakes tear_down(fakes);
    race::Call(image, &__imp__sub_82171250, {tf::kModule});
    EXPECT_EQ(tear_down.totals_f1_, static_cast<double>(kDistance));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace driving_test
