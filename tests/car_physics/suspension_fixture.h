// What the suspension's and the wheel axes' tests share: where the vehicle,
// its body and car data lie, the entry context (an r3 whose upper half is
// not part of the address, the flush bits set), one form run on an image, and
// the seeded pattern that fills every record word first.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "car_physics/flags.h"
#include "car_physics/vehicle_record.h"
#include "guest/fp_mode.h"
#include "qel_pch.h"
#include "support/differential.h"
#include "support/guest_image.h"
#include "support/scoped_switch.h"

namespace suspension_fixture {

inline constexpr uint32_t kVehicle = test_support::kScratch + 0x4000;
inline constexpr uint32_t kBody = test_support::kScratch + 0x1000;
inline constexpr uint32_t kCarData = test_support::kScratch + 0x2000;
inline constexpr uint32_t kFrontAxle = kCarData + 336, kRearAxle = kCarData + 608;
inline constexpr uint32_t kEntryR1 = test_support::kStackTop - 0x100;
inline constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

inline uint32_t WheelAt(uint32_t w) { return kVehicle + car_physics::vehicle_record::Wheel(w); }
inline float F(const test_support::GuestImage& image, uint32_t address) { return image.Read<float>(address); }
inline uint32_t Mix(uint32_t k, uint32_t salt) { return 0x9E3779B1u * (k + salt) ^ 0x5BD1E995u; }

inline PPCContext EntryContext() {
    PPCContext ctx = test_support::MakeContext(kEntryR1);
    ctx.fp_control = test_support::kDefaultFpControl | guest::kFlushBits;
    ctx.r3 = 0xFFFFFFFF00000000ull | kVehicle;
    return ctx;
}

inline void RunForm(const test_support::GuestImage& image, PPCFunc* function, bool native) {
    test_support::ScopedSwitch on(FLAGS_native_car_physics_storage_(), native);
    PPCContext ctx = EntryContext();
    function(ctx, image.base());
}

// Both forms from the image as it stands: every word alike (the mask's frame
// words aside), r3 as the function leaves it, the flush bits clear, r1 back.
// True when nothing differed.
inline bool BothFormsAlike(const test_support::GuestImage& image, PPCFunc* function,
                           const test_support::ScratchMask& mask, uint32_t r3) {
    const auto outcome =
        test_support::RunBothForms(image, EntryContext(), function, FLAGS_native_car_physics_storage_(), mask);
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(static_cast<uint32_t>(outcome.native.r3), r3);
    EXPECT_EQ(outcome.native.fp_control & guest::kFlushBits, 0u);
    EXPECT_EQ(outcome.native.r1, kEntryR1);
    return outcome.differences.empty();
}

}  // namespace suspension_fixture
