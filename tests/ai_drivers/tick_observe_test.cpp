// The two update steps a record names, with their callees faked: Observe
// reads the lane, then the car against the slice of the path's second entry
// (ring number 79 wrapping to 0) or, for a path of fewer than two entries,
// its own slice; runs the skill block and puts its bonus on the car when the
// block answers non-zero; and updates the progress flags for a local
// player's car only. ObserveFirst stays until ReadCar reads the car, then
// runs Observe and names Observe as the record's step.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "ai_drivers/guest_globals.h"
#include "ai_drivers/records.h"
#include "guest/byte_order.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/scoped_switch.h"
#include "support/stand_in.h"
#include "support/title_constants.h"
#include "tick_fixture.h"

// The callees of the two steps, faked by the tests below.
QEL_TEST_STAND_IN(82144EF8)  // AiDriver::UpdateLane
QEL_TEST_STAND_IN(821467F0)  // AiDriver::ReadVehicle
QEL_TEST_STAND_IN(821469D0)  // AiDriver::ReadVehicleOwnSlice
QEL_TEST_STAND_IN(8213FCF8)  // AiSkill::Update
QEL_TEST_STAND_IN(82144F50)  // AiDriver::ReadCar

PPC_FUNC(sub_8213A1B8);
PPC_FUNC(sub_821398C0);

namespace tick_test {
namespace {
namespace QEL_TEST_UNIT {

namespace dr = ai_drivers::driver;
namespace pa = ai_drivers::path;
using test_support::FakeCallees;

constexpr uint32_t kUpdateLane = 0x82144EF8u, kReadVehicle = 0x821467F0u, kOwnSlice = 0x821469D0u,
                   kSkillUpdate = 0x8213FCF8u, kReadCar = 0x82144F50u;
constexpr uint32_t kSlot = 2;
constexpr uint32_t kBonusScale = 0x8200222Cu;

// The steps' callees as fakes; the skill block answers `skill`.
class Observed : public testing::Test {
protected:
    void SetUp() override {
        fakes_.BindBody(kUpdateLane, [this](PPCContext& c, uint8_t* base) {
            if (on_lane_) on_lane_(c, base);
        });
        for (const uint32_t callee : {kReadVehicle, kOwnSlice}) fakes_.BindBody(callee);
        fakes_.BindBody(kSkillUpdate, [this](PPCContext& c, uint8_t*) { c.r3 = skill_; });
        fakes_.BindBody(kReadCar, [this](PPCContext& c, uint8_t*) { c.r3 = read_car_; });
        driver_ = image_.PlaceRacer(kSlot, {.section = 2, .slice = 3});
        // Each ring entry's slice word names its ring number.
        for (uint32_t k = 0; k < pa::kRingEntries; ++k)
            Write<uint32_t>(driver_ + dr::kPath + pa::kRing + 64 * k + ai_drivers::entry::kSliceRecord,
                            0x47000000u + k);
    }

    template <class T>
    void Write(uint32_t address, T value) {
        image_.image().Write<T>(address, value);
    }
    PPCContext Call(PPCFunc* step) {
        PPCContext ctx = Entry();
        ctx.r3 = 0xFFFFFFFF00000000ull | driver_;
        step(ctx, image_.image().base());
        return ctx;
    }
    std::vector<uint32_t> Order() const {
        std::vector<uint32_t> order;
        for (const auto& call : fakes_.Calls()) order.push_back(call.address);
        return order;
    }

    TickImage image_;
    FakeCallees fakes_{image_.image()};
    uint32_t driver_ = 0;
    uint64_t skill_ = 0;
    uint64_t read_car_ = 1;
    FakeCallees::Behaviour on_lane_;
};

struct PathCase {
    const char* name;
    int16_t count, head;
    int32_t ring_number;  // the entry whose slice the car is read against; -1: its own slice
};
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

const PathCase kPathCases[] = {
    {"NoEntriesReadsTheOwnSlice", 0, 5, -1},
    {"OneEntryReadsTheOwnSlice", 1, 5, -1},
    {"ANegativeCountReadsTheOwnSlice", -2, 5, -1},
    {"TwoEntriesReadTheSecond", 2, 5, 6},
    {"RingNumber79WrapsTo0", 2, 79, 0},
    {"AFullPath", 80, 40, 41},
};

class ObservePath : public Observed, public testing::WithParamInterface<PathCase> {};

TEST_P(ObservePath, ReadsTheCarAgainstTheRightSlice) {
    const PathCase& c = GetParam();
    Write<int16_t>(driver_ + dr::kPath + pa::kEntryCount, c.count);
    Write<int16_t>(driver_ + dr::kPath + pa::kHeadIndex, c.head);
    Call(&sub_821398C0);
    const uint32_t read = c.ring_number < 0 ? kOwnSlice : kReadVehicle;
    EXPECT_EQ(Order(), (std::vector<uint32_t>{kUpdateLane, read, kSkillUpdate}));
    const auto lane = fakes_.CallsTo(kUpdateLane);
    ASSERT_EQ(lane.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(lane[0].at_entry.r3), driver_);
    const auto calls = fakes_.CallsTo(read);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r3), driver_);
    if (c.ring_number >= 0) {
        EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r4), 0x47000000u + static_cast<uint32_t>(c.ring_number));
    }
    const auto skill = fakes_.CallsTo(kSkillUpdate);
    ASSERT_EQ(skill.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(skill[0].at_entry.r3), driver_ + dr::kSkill);
    EXPECT_EQ(static_cast<uint32_t>(skill[0].at_entry.r4), driver_);
}

INSTANTIATE_TEST_SUITE_P(Paths, ObservePath, testing::ValuesIn(kPathCases),
                         [](const testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

TEST_F(Observed, ANonZeroSkillAnswerPutsTheBonusProductOnTheCar) {
    constexpr float kBonus = 1.3f;
    Write<float>(driver_ + dr::kSkill + ai_drivers::skill::kBonus, kBonus);
    const uint32_t out = AiImage::Vehicle(kSlot) + ai_drivers::vehicle::kBonusOut;
    Write<float>(out, -7.0f);
    const double k = ppc_ops::Lfs(image_.image().base(), kBonusScale);
    const float expected = static_cast<float>(ppc_ops::Fmuls(static_cast<double>(kBonus), k));

    skill_ = 0xFFFFFFFF00000000ull;  // a zero low word: no bonus
    Call(&sub_821398C0);
    EXPECT_EQ(image_.image().Read<float>(out), -7.0f);
    skill_ = 1;
    Call(&sub_821398C0);
    EXPECT_EQ(std::bit_cast<uint32_t>(image_.image().Read<float>(out)), std::bit_cast<uint32_t>(expected));
}

TEST_F(Observed, WithoutAVehicleTheBonusGoesNowhere) {
    Write<uint32_t>(driver_ + dr::kVehicle, 0);
    Write<float>(driver_ + dr::kSkill + ai_drivers::skill::kBonus, 2.0f);
    skill_ = 1;
    const test_support::GuestImage before = image_.image().Clone();
    Call(&sub_821398C0);
    EXPECT_TRUE(test_support::ChangedAddresses(before, image_.image(), 8, [](uint32_t a) {
                    return a < kEntryR1 - 0x4000u || a >= test_support::kStackTop;
                }).empty());
}

// The progress flags follow only a local player's car (flag word bit 0x01 or
// 0x80); the car stands in section 13 at slice 9, where the flag +4 is set.
struct PlayerCase {
    const char* name;
    uint32_t flag_word;
    bool local_player;
};
void PrintTo(const PlayerCase& c, std::ostream* os) { *os << c.name; }

const PlayerCase kPlayerCases[] = {
    {"FirstPlayer", 0x01, true},   {"SecondPlayer", 0x80, true},           {"BothBits", 0x04000081, true},
    {"OtherLowBits", 0x7E, false}, {"ABitAboveTheLowByte", 0x0100, false},
};

class ObservePlayer : public Observed, public testing::WithParamInterface<PlayerCase> {};

TEST_P(ObservePlayer, UpdatesTheProgressFlagsOnlyForALocalPlayersCar) {
    const uint32_t car = AiImage::Vehicle(kSlot);
    Write<uint32_t>(car + ai_drivers::vehicle::kFlagWord, GetParam().flag_word);
    Write<uint16_t>(car + ai_drivers::vehicle::kTrackPosition + 4, 13);
    Write<uint16_t>(car + ai_drivers::vehicle::kTrackPosition + 6, 9);
    const uint32_t g = test_support::ai::kProgressConditions;
    for (uint32_t k = 4; k <= 16; k += 4) Write<uint32_t>(g + k, 7);  // words no writer leaves
    Call(&sub_821398C0);
    const std::vector<uint32_t> expected =
        GetParam().local_player ? std::vector<uint32_t>{1, 0, 0, 0} : std::vector<uint32_t>{7, 7, 7, 7};
    std::vector<uint32_t> flags;
    for (uint32_t k = 4; k <= 16; k += 4) flags.push_back(image_.image().Read<uint32_t>(g + k));
    EXPECT_EQ(flags, expected);
}

INSTANTIATE_TEST_SUITE_P(Cars, ObservePlayer, testing::ValuesIn(kPlayerCases),
                         [](const testing::TestParamInfo<PlayerCase>& info) { return std::string(info.param.name); });

TEST_F(Observed, ObserveFirstWaitsForTheCar) {
    read_car_ = 0xFFFFFFFF00000000ull;  // a zero low word: not read
    const test_support::GuestImage before = image_.image().Clone();
    const PPCContext out = Call(&sub_8213A1B8);
    EXPECT_EQ(Order(), (std::vector<uint32_t>{kReadCar}));
    EXPECT_EQ(static_cast<uint32_t>(fakes_.CallsTo(kReadCar)[0].at_entry.r3), driver_);
    EXPECT_EQ(out.r3, read_car_);
    EXPECT_TRUE(test_support::ChangedAddresses(before, image_.image(), 8, [](uint32_t a) {
                    return a < kEntryR1 - 0x4000u || a >= test_support::kStackTop;
                }).empty());
}

TEST_F(Observed, ObserveFirstRunsObserveThenNamesItAsTheStep) {
    Write<uint32_t>(driver_ + dr::kUpdateEntry, ai_drivers::kObserveFirst);
    uint32_t entry_during_observe = 0;
    on_lane_ = [&](PPCContext&, uint8_t* base) {
        entry_during_observe = guest::load_be<uint32_t>(base, driver_ + dr::kUpdateEntry);
    };
    Call(&sub_8213A1B8);
    ASSERT_EQ(Order(), (std::vector<uint32_t>{kReadCar, kUpdateLane, kOwnSlice, kSkillUpdate}));
    EXPECT_EQ(static_cast<uint32_t>(fakes_.CallsTo(kReadCar)[0].at_entry.r3), driver_);
    EXPECT_EQ(static_cast<uint32_t>(fakes_.CallsTo(kUpdateLane)[0].at_entry.r3), driver_)
        << "Observe runs for the record";
    EXPECT_EQ(entry_during_observe, ai_drivers::kObserveFirst) << "Observe runs before the step changes";
    EXPECT_EQ(image_.image().Read<uint32_t>(driver_ + dr::kUpdateEntry), ai_drivers::kObserve);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace tick_test
