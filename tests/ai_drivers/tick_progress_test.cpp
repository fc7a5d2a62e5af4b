// The progress flags a local player's car sets (AiPath::UpdateProgressFlags,
// r3 = the driver's path, the driver read from the path's word +0) and the
// progress conditions object's address (ProgressConditions::Instance), both
// translated only. In section 13 up to slice 9 the first flag is set, in
// section 14 up to slice 4 the second is set and the first kept; anywhere
// else the first is cleared; the second is cleared on every call. Sections 4
// and 5 do the same with the third and fourth flags.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <string>

#include "ai_drivers/guest_globals.h"
#include "ai_drivers/records.h"
#include "qel_pch.h"
#include "tick_fixture.h"

PPC_FUNC(sub_8213C248);
PPC_FUNC(sub_821434E8);

namespace tick_test {
namespace {
namespace QEL_TEST_UNIT {

namespace dr = ai_drivers::driver;
using Flags = std::array<uint32_t, 4>;  // +4, +8, +12, +16

constexpr uint32_t kPathOf = 1;  // the path the call is given
constexpr uint32_t kOwner = 4;   // the driver its word +0 names, with the car
constexpr uint32_t kG = test_support::ai::kProgressConditions;

struct FlagCase {
    const char* name;
    uint16_t section, slice;
    Flags before, after;
};
void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.name; }

const FlagCase kFlagCases[] = {
    {"Section13Slice9SetsTheFirst", 13, 9, {0, 1, 1, 1}, {1, 0, 0, 0}},
    {"Section13Slice10KeepsTheFirstSet", 13, 10, {1, 1, 0, 0}, {1, 0, 0, 0}},
    {"Section13Slice10KeepsTheFirstClear", 13, 10, {0, 0, 1, 0}, {0, 0, 0, 0}},
    {"Section13ANegativeSliceIsAbove9", 13, 0xFFFF, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"Section14Slice4SetsTheSecondKeepsTheFirst", 14, 4, {1, 0, 0, 0}, {1, 1, 0, 0}},
    {"Section14Slice0SetsTheSecondKeepsAClearFirst", 14, 0, {0, 0, 0, 0}, {0, 1, 0, 0}},
    {"Section14Slice5ClearsBoth", 14, 5, {1, 1, 0, 0}, {0, 0, 0, 0}},
    {"Section12ClearsBoth", 12, 3, {1, 1, 1, 1}, {0, 0, 0, 0}},
    {"Section4Slice9SetsTheThird", 4, 9, {1, 1, 0, 1}, {0, 0, 1, 0}},
    {"Section4Slice10KeepsTheThird", 4, 10, {0, 0, 1, 1}, {0, 0, 1, 0}},
    {"Section5Slice4SetsTheFourthKeepsTheThird", 5, 4, {0, 0, 1, 0}, {0, 0, 1, 1}},
    {"Section5Slice5ClearsBoth", 5, 5, {0, 0, 1, 1}, {0, 0, 0, 0}},
};

class ProgressImage {
public:
    ProgressImage() {
        car_ = image_.PlaceRacer(kOwner, {}) != 0 ? AiImage::Vehicle(kOwner) : 0;
        // The path's own driver has no car: only the owner's car counts.
        image_.image().Write<uint32_t>(Path() + ai_drivers::path::kOwner, image_.Driver(kOwner));
    }
    uint32_t Path() const { return image_.Driver(kPathOf) + dr::kPath; }
    void At(uint16_t section, uint16_t slice) const {
        Write<uint16_t>(car_ + ai_drivers::vehicle::kTrackPosition + 4, section);
        Write<uint16_t>(car_ + ai_drivers::vehicle::kTrackPosition + 6, slice);
    }
    void SetFlags(const Flags& flags) const {
        for (uint32_t k = 0; k < 4; ++k) Write<uint32_t>(kG + 4 + 4 * k, flags[k]);
    }
    static Flags FlagsOf(const test_support::GuestImage& image) {
        Flags flags{};
        for (uint32_t k = 0; k < 4; ++k) flags[k] = image.Read<uint32_t>(kG + 4 + 4 * k);
        return flags;
    }
    PPCContext Call() const {
        PPCContext ctx = Entry();
        ctx.r3 = 0xFFFFFFFF00000000ull | Path();
        sub_8213C248(ctx, image_.image().base());
        return ctx;
    }
    template <class T>
    void Write(uint32_t address, T value) const {
        image_.image().Write<T>(address, value);
    }
    const TickImage& tick() const { return image_; }
    uint32_t car() const { return car_; }

private:
    TickImage image_;
    uint32_t car_ = 0;
};

class ProgressFlags : public testing::TestWithParam<FlagCase> {};

TEST_P(ProgressFlags, WritesTheFlagsOfTheOwnersCar) {
    const FlagCase& c = GetParam();
    ProgressImage image;
    image.At(c.section, c.slice);
    image.SetFlags(c.before);
    image.Call();
    EXPECT_EQ(ProgressImage::FlagsOf(image.tick().image()), c.after);
}

INSTANTIATE_TEST_SUITE_P(Positions, ProgressFlags, testing::ValuesIn(kFlagCases),
                         [](const testing::TestParamInfo<FlagCase>& info) { return std::string(info.param.name); });

// Each case leaves every flag as it was and writes nothing off the stack.
void ExpectNothingWritten(const ProgressImage& image) {
    image.At(13, 9);
    image.SetFlags({0, 1, 1, 1});
    const test_support::GuestImage before = image.tick().image().Clone();
    image.Call();
    EXPECT_TRUE(test_support::ChangedAddresses(before, image.tick().image(), 8, [](uint32_t a) {
                    return a < kEntryR1 - 0x4000u || a >= test_support::kStackTop;
                }).empty());
}

TEST(ProgressFlagsLeftAlone, WhileTheConditionsObjectIsMissing) {
    ProgressImage image;
    image.Write<uint32_t>(ai_drivers::kProgressConditionsWord, 0);
    ExpectNothingWritten(image);
}

TEST(ProgressFlagsLeftAlone, WhileTheCarsWord6168IsSet) {
    ProgressImage image;
    image.Write<uint32_t>(image.car() + ai_drivers::vehicle::kWord6168, 0x00010000u);
    ExpectNothingWritten(image);
}

TEST(ProgressFlagsLeftAlone, WhenTheOwnerHasNoCar) {
    ProgressImage image;
    image.Write<uint32_t>(image.tick().Driver(kOwner) + dr::kVehicle, 0);
    ExpectNothingWritten(image);
}

TEST(ProgressConditionsInstance, AnswersTheWordZeroExtended) {
    TickImage image;
    for (const uint32_t word : {test_support::ai::kProgressConditions, 0u, 0x80000004u}) {
        image.image().Write<uint32_t>(ai_drivers::kProgressConditionsWord, word);
        PPCContext ctx = Entry();
        sub_821434E8(ctx, image.image().base());
        EXPECT_EQ(ctx.r3, word);
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace tick_test
