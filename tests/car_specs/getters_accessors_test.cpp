// The three small accessors the car tables' callers share, built with other
// areas and switched by those areas' flags: each in both forms, on the
// record fact its callers rely on (their own suites cover the rest).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "ai_drivers/flags.h"
#include "data_tables/flags.h"
#include "qel_pch.h"
#include "support/differential.h"
#include "support/guest_image.h"
#include "track_zones/flags.h"

namespace car_specs_getters_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::GuestImage;

constexpr uint32_t kRecord = test_support::kScratch + 0x400u;
// Both title words hold pointers: RaceSlotTwo stores kRace in this one and kVehicles in the next,
// so sub_820C9718 finds the scratch copies through them.
constexpr uint32_t kRaceObjectWord = 0x826D82F4u;
constexpr uint32_t kVehicleTableWord = 0x826C2E34u;
constexpr uint32_t kRace = test_support::kScratch + 0x10000u;
constexpr uint32_t kEntry = test_support::kScratch + 0x800u;
constexpr uint32_t kVehicles = test_support::kScratch + 0x20000u;

// One accessor on one prepared image. The same set_up serves the comparison of the two forms and
// the separate runs, and check sees memory and registers after each separate run.
struct AccessorCase {
    std::string name;
    PPCFunc* function;
    // Returns the flag by reference, so the test can read, set and restore the one that selects
    // the native form.
    kivo::cvar::BoolValue& (*flag)();
    std::function<void(const GuestImage&, PPCContext&)> set_up;
    std::function<void(const GuestImage&, const PPCContext&)> check;
};

void PrintTo(const AccessorCase& c, std::ostream* os) { *os << c.name; }

// Twenty distinct bytes at the record.
void FillRecord(const GuestImage& image) {
    // Byte i holds 0xA0 + i, so a byte that is cleared, moved or left alone can be told by its
    // value.
    for (uint32_t i = 0; i < 20; ++i) image.Write<uint8_t>(kRecord + i, static_cast<uint8_t>(0xA0 + i));
}

// Race slot 2's entry names vehicle 3 with the given flag word.
void RaceSlotTwo(const GuestImage& image, uint32_t flags) {
    image.Write<uint32_t>(kRaceObjectWord, kRace);
    // The slots are 4-byte pointers from +2308, so slot 2 lies at +2316.
    image.Write<uint32_t>(kRace + 2308 + 4 * 2, kEntry);
    image.Write<uint32_t>(kEntry + 0, flags);
    image.Write<uint32_t>(kEntry + 20, 3);
    image.Write<uint32_t>(kVehicleTableWord, kVehicles);
}

class SmallAccessors : public ::testing::TestWithParam<AccessorCase> {};

TEST_P(SmallAccessors, BothFormsAgreeOnTheRecord) {
    const AccessorCase& c = GetParam();
    GuestImage image;
    PPCContext ctx = test_support::MakeContext();
    c.set_up(image, ctx);
    // This shows only that the forms agree. A mistake common to both would pass here, so the loop
    // below holds each form to fixed expected values.
    const auto outcome = test_support::RunBothForms(image, ctx, c.function, c.flag());
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    for (const bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        // Each form gets a fresh clone and a copy of the registers, so the second run can't see
        // what the first one wrote.
        const GuestImage after = image.Clone();
        PPCContext run = ctx;
        const bool before = c.flag().get();
        c.flag().set(native);
        c.function(run, after.base());
        // The flag outlives this case, so its earlier value is put back before the checks and
        // later tests find it as it was.
        c.flag().set(before);
        c.check(after, run);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Accessors, SmallAccessors,
    ::testing::Values(
        AccessorCase{"CarInputClearKeepsBytes18And19", &sub_820C96E8, &FLAGS_native_ai_drivers_storage_,
                     [](const GuestImage& image, PPCContext& ctx) {
                         FillRecord(image);
                         ctx.r3 = kRecord;
                     },
                     [](const GuestImage& image, const PPCContext&) {
                         for (uint32_t i = 0; i < 18; ++i) EXPECT_EQ(image.Read<uint8_t>(kRecord + i), 0) << i;
                         // The clear covers 18 bytes, not the whole 20: 0xA0 + 18 = 0xB2 and 0xA0
                         // + 19 = 0xB3 must survive.
                         EXPECT_EQ(image.Read<uint8_t>(kRecord + 18), 0xB2);
                         EXPECT_EQ(image.Read<uint8_t>(kRecord + 19), 0xB3);
                     }},
        AccessorCase{"RacersVehicleNeedsTheVehicleBit", &sub_820C9718, &FLAGS_native_track_zones_storage_,
                     [](const GuestImage& image, PPCContext& ctx) {
                         // Every bit is set except 0x40, so the zero answer can come from that bit
                         // alone.
                         RaceSlotTwo(image, 0xFFFFFFBFu);
                         ctx.r3 = 2;
                     },
                     [](const GuestImage&, const PPCContext& ctx) { EXPECT_EQ(ctx.r3, 0u); }},
        AccessorCase{"RacersVehicleWithTheBitIsItsRecord", &sub_820C9718, &FLAGS_native_track_zones_storage_,
                     [](const GuestImage& image, PPCContext& ctx) {
                         // Now 0x40 is the only bit set, and vehicle 3 gives kVehicles + 3 x 6,272
                         // = kVehicles + 18,816. The table is never filled, as only the address is
                         // compared.
                         RaceSlotTwo(image, 0x40u);
                         ctx.r3 = 2;
                     },
                     [](const GuestImage&, const PPCContext& ctx) { EXPECT_EQ(ctx.r3, kVehicles + 3 * 6272u); }},
        AccessorCase{"SwapWordReversesTheFourBytes", &sub_820C97D8, &FLAGS_native_data_tables_storage_,
                     [](const GuestImage& image, PPCContext& ctx) {
                         FillRecord(image);
                         // The word starts as 0xA4A5A6A7 and is reversed in place to 0xA7A6A5A4.
                         ctx.r3 = kRecord + 4;
                     },
                     [](const GuestImage& image, const PPCContext&) {
                         EXPECT_EQ(image.Read<uint32_t>(kRecord + 4), 0xA7A6A5A4u);
                         // The words on either side keep their fill, which shows that the swap
                         // writes just its own four bytes.
                         EXPECT_EQ(image.Read<uint32_t>(kRecord + 0), 0xA0A1A2A3u);
                         EXPECT_EQ(image.Read<uint32_t>(kRecord + 8), 0xA8A9AAABu);
                     }}),
    [](const auto& info) { return info.param.name; });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace car_specs_getters_test
