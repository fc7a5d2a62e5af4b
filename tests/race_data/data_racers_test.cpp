// Racers::Add: the model words it takes and refuses, the bytes it writes
// (the car's first 3,904 bytes, the value and the word, over an entry that
// Car::ResetEntry reset), the value's single stored by its bits, and the
// list's room: the 93rd car is taken, a 94th (or a count read from a saved
// race at or past 93) is refused with -1, nothing is written, and the
// refusal is logged once per race.
#include <string>
#include <utility>
#include <vector>

#include "data_fixture.h"
#include "guest/fp_mode.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "support/differential.h"
#include "support/log_file_capture.h"
#include "support/text_count.h"

namespace data_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kWordArgument = 0x12345678u;
constexpr uint32_t kValueBits = 0x40200000u;  // 2.5

bool OnStack(uint32_t address) {
    return address - (test_support::kStackTop - test_support::kStackSize) < test_support::kStackSize;
}

class AddTest : public RaceDataTest {
protected:
    // Car::ResetEntry is faked: by default it writes nothing.
    explicit AddTest(const race::RaceImageOptions& options = {.cars = 3}, FakeCallees::Behaviour reset_entry = {})
        : RaceDataTest(options) {
        fakes_.BindBody(kResetEntry, std::move(reset_entry));
    }

    // Racers::Add(the race data's list, the car, the value's bits, the word).
    PPCContext Add(uint32_t car = kCar, uint32_t value_bits = kValueBits) {
        PPCContext ctx = Context();
        ctx.r3 = kHigh | race::RaceField(rd::kRacers);
        ctx.r4 = kHigh | car;
        ctx.r5 = kHigh | kWordArgument;
        ctx.f1 = ppc_ops::SingleBitsToDouble(value_bits);
        Run(&sub_820FF860, ctx);
        return ctx;
    }
    int32_t Result(const PPCContext& ctx) const { return static_cast<int32_t>(static_cast<uint32_t>(ctx.r3)); }
    // The image changed nowhere but on the stack.
    void ExpectNothingWritten(const GuestImage& before) const {
        for (const uint32_t address : test_support::ChangedAddresses(
                 before, image_, 8, [](uint32_t address) { return !OnStack(address); }))
            ADD_FAILURE() << "changed: 0x" << std::hex << address;
    }
};

struct ModelCase {
    std::string name;
    int32_t model;
    bool taken;
};
void PrintTo(const ModelCase& c, std::ostream* os) { *os << c.name; }

class AddModelTest : public AddTest, public testing::WithParamInterface<ModelCase> {};

TEST_P(AddModelTest, TakesModelsZeroToSeventyOneOnly) {
    WriteCar(image_, kCar, GetParam().model);
    const GuestImage before = image_.Clone();
    const PPCContext ctx = Add();
    if (GetParam().taken) {
        EXPECT_EQ(ctx.r3, 3u) << "the index, zero-extended";
        EXPECT_EQ(RaceWord(rd::kRacerCount), 4u);
        ASSERT_EQ(fakes_.CallsTo(kResetEntry).size(), 1u);
        EXPECT_EQ(static_cast<uint32_t>(fakes_.CallsTo(kResetEntry)[0].at_entry.r3), race::CarEntry(3));
    } else {
        EXPECT_EQ(ctx.r3, ~uint64_t{0}) << "li r3,-1";
        EXPECT_TRUE(fakes_.CallsTo(kResetEntry).empty());
        ExpectNothingWritten(before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Models, AddModelTest,
    testing::Values(ModelCase{"ModelZeroIsTaken", 0, true}, ModelCase{"ModelSeventyOneIsTaken", 71, true},
                    ModelCase{"ModelSeventyTwoIsRefused", 72, false}, ModelCase{"ModelMinusOneIsRefused", -1, false},
                    ModelCase{"TheLowestModelWordIsRefused", INT32_MIN, false},
                    ModelCase{"TheHighestModelWordIsRefused", INT32_MAX, false}),
    [](const auto& info) { return info.param.name; });

// The marker Car::ResetEntry's fake writes over the whole entry: what Add
// writes after the reset lies over it, what it leaves shows it.
constexpr uint8_t kResetMarker = 0x5C;

class AddBytesTest : public AddTest {
protected:
    AddBytesTest()
        : AddTest({.cars = 0, .fill = 0xA5}, [this](PPCContext& ctx, uint8_t*) {
              for (uint32_t k = 0; k < rd::car_entry::kSize; ++k)
                  image_.Write<uint8_t>(static_cast<uint32_t>(ctx.r3) + k, kResetMarker);
          }) {
        SetRaceWord(rd::kRacerCount, 4);
    }
};

// The entry is reset first, then takes the car's first 3,904 bytes, the
// value and the word; the reset's bytes stay from +3,904 to +3,919 and from
// +3,928 on.
TEST_F(AddBytesTest, WritesTheCopiedBytesTheValueTheWordAndTheCountOnly) {
    WriteCar(image_, kCar, 17);
    const GuestImage before = image_.Clone();
    const PPCContext ctx = Add();
    EXPECT_EQ(Result(ctx), 4);

    const uint32_t entry = race::CarEntry(4);
    int reported = 0;
    for (uint32_t k = 0; k < rd::car_entry::kSize && reported < 16; ++k) {
        uint8_t expected = kResetMarker;
        if (k < rd::car_entry::kCopiedByAdd) expected = image_.Read<uint8_t>(kCar + k);
        if (k - rd::car_entry::kAddFloat < 4) expected = static_cast<uint8_t>(kValueBits >> (24 - 8 * (k % 4)));
        if (k - rd::car_entry::kAddWord < 4) expected = static_cast<uint8_t>(kWordArgument >> (24 - 8 * (k % 4)));
        const uint8_t found = image_.Read<uint8_t>(entry + k);
        if (found == expected) continue;
        ++reported;
        ADD_FAILURE() << "entry +" << k << ": found 0x" << std::hex << +found << ", expected 0x" << +expected;
    }
    EXPECT_EQ(RaceWord(rd::kRacerCount), 5u);
    for (const uint32_t address : test_support::ChangedAddresses(before, image_, 8, [&](uint32_t address) {
             const bool in_entry = address - entry < rd::car_entry::kSize;
             const bool count = address - race::RaceField(rd::kRacerCount) < 4;
             return !in_entry && !count && !OnStack(address);
         }))
        ADD_FAILURE() << "changed outside the entry and the count: 0x" << std::hex << address;
}

TEST_F(AddBytesTest, KeepsTheCallersSavedRegistersAndStack) {
    WriteCar(image_, kCar, 5);
    PPCContext ctx = Context();
    ctx.r3 = race::RaceField(rd::kRacers);
    ctx.r4 = kCar;
    ctx.r28 = 0x2828282828282828ull;
    ctx.r29 = 0x2929292929292929ull;
    ctx.r30 = 0x3030303030303030ull;
    ctx.r31 = 0x3131313131313131ull;
    ctx.f31 = -1234.5;
    const PPCContext entry = ctx;
    Run(&sub_820FF860, ctx);
    EXPECT_EQ(ctx.r1, entry.r1);
    EXPECT_EQ(ctx.r28, entry.r28);
    EXPECT_EQ(ctx.r29, entry.r29);
    EXPECT_EQ(ctx.r30, entry.r30);
    EXPECT_EQ(ctx.r31, entry.r31);
    EXPECT_EQ(ctx.f31, entry.f31);
}

struct ValueCase {
    std::string name;
    uint32_t bits;
};
void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }

class AddValueTest : public AddTest, public testing::WithParamInterface<ValueCase> {};

// The caller left the flush bits set; the single is stored as it came.
TEST_P(AddValueTest, StoresTheValuesSingleByItsBits) {
    WriteCar(image_, kCar, 1);
    Add(kCar, GetParam().bits);
    EXPECT_EQ(Word(race::CarEntry(3) + rd::car_entry::kAddFloat), GetParam().bits);
}

INSTANTIATE_TEST_SUITE_P(
    Values, AddValueTest,
    testing::Values(ValueCase{"OneAndAHalf", 0x3FC00000u}, ValueCase{"NegativeZero", 0x80000000u},
                    ValueCase{"SmallestDenormal", 0x00000001u}, ValueCase{"LargestDenormal", 0x807FFFFFu},
                    ValueCase{"SignallingNaN", 0x7F800001u}, ValueCase{"Infinity", 0x7F800000u}),
    [](const auto& info) { return info.param.name; });

// Car::ResetEntry (and so any callee before the store) may leave the flush
// bits set; the value's single is stored by its bits all the same.
class AddAfterFlushingResetTest : public AddTest, public testing::WithParamInterface<ValueCase> {
protected:
    AddAfterFlushingResetTest() : AddTest({.cars = 3}, [](PPCContext& ctx, uint8_t*) { guest::SetFlushMode(ctx); }) {}
};

TEST_P(AddAfterFlushingResetTest, StoresTheValuesSingleByItsBits) {
    WriteCar(image_, kCar, 1);
    Add(kCar, GetParam().bits);
    ASSERT_EQ(fakes_.CallsTo(kResetEntry).size(), 1u);
    EXPECT_EQ(Word(race::CarEntry(3) + rd::car_entry::kAddFloat), GetParam().bits);
}

INSTANTIATE_TEST_SUITE_P(Denormals, AddAfterFlushingResetTest,
                         testing::Values(ValueCase{"SmallestDenormal", 0x00000001u},
                                         ValueCase{"LargestNegativeDenormal", 0x807FFFFFu}),
                         [](const auto& info) { return info.param.name; });

// --- The list's room ---

constexpr const char* kFullLine = "Racers::Add: racer count 93 leaves no room in the 93 car entries; car (model 9) refused";

class AddRoomTest : public AddTest {
protected:
    AddRoomTest() {
        for (uint32_t callee : {kSetupSetDefault, kRacersReset, kStagesReset, kRacerRecordsReset}) fakes_.BindBody(callee);
        WriteCar(image_, kCar, 9);
        ResetRace();  // a new race: no refusal logged yet
    }
    void ResetRace() {
        PPCContext ctx = Context();
        ctx.r3 = race::kRaceData;
        Run(&sub_821020F0, ctx);
    }
    test_support::LogFileCapture log_;
};

TEST_F(AddRoomTest, TheNinetyThirdCarIsTakenAndANinetyFourthRefused) {
    SetRaceWord(rd::kRacerCount, 92);
    EXPECT_EQ(Result(Add()), 92);
    EXPECT_EQ(RaceWord(rd::kRacerCount), 93u);

    // The racer count is the word after the last entry: it guards the
    // stage list behind it.
    const GuestImage before = image_.Clone();
    EXPECT_EQ(Result(Add()), -1);
    EXPECT_EQ(RaceWord(rd::kRacerCount), 93u);
    ExpectNothingWritten(before);
    EXPECT_EQ(fakes_.CallsTo(kResetEntry).size(), 1u) << "only the 93rd car's entry was reset";
    EXPECT_EQ(test_support::Occurrences(log_.Text(), kFullLine), 1u) << log_.Text();
}

TEST_F(AddRoomTest, TheRefusalIsLoggedOncePerRace) {
    SetRaceWord(rd::kRacerCount, 93);
    Add();
    Add();
    Add();
    EXPECT_EQ(test_support::Occurrences(log_.Text(), "Racers::Add: racer count"), 1u) << log_.Text();
    ResetRace();
    SetRaceWord(rd::kRacerCount, 93);
    Add();
    EXPECT_EQ(test_support::Occurrences(log_.Text(), "Racers::Add: racer count"), 2u) << "again after a reset";
}

struct CountCase {
    std::string name;
    uint32_t count;
};
void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

class AddCountTest : public AddRoomTest, public testing::WithParamInterface<CountCase> {};

// A count read from a saved race is not trusted: one at or past the 93
// entries, or negative, aims outside the list.
TEST_P(AddCountTest, ACountOutsideTheListRefusesTheCar) {
    SetRaceWord(rd::kRacerCount, GetParam().count);
    const GuestImage before = image_.Clone();
    EXPECT_EQ(Result(Add()), -1);
    ExpectNothingWritten(before);
    EXPECT_EQ(test_support::Occurrences(log_.Text(), "Racers::Add: racer count " + std::to_string(GetParam().count)),
              1u)
        << log_.Text();
}

INSTANTIATE_TEST_SUITE_P(
    Counts, AddCountTest,
    testing::Values(CountCase{"NinetyFour", 94}, CountCase{"TheLowestNegative", 0x80000000u},
                    CountCase{"MinusOne", 0xFFFFFFFFu}, CountCase{"OneThatWrapsTheEntryAddress", 0x00042A00u}),
    [](const auto& info) { return info.param.name; });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace data_test
