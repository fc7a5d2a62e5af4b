// The race overlays' test fixture: the overlay image on one of the two
// title-word sets, its recording fakes bound, and runs of a translation from
// a context whose registers are given (the rest as the runtime hands them).
#pragma once

#include <bit>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "kivo/ppc_context.h"
#include "support/constant_set_name.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/overlay_image.h"

namespace race_overlays_test {

using test_support::physics::ConstantSet;

using test_support::physics::SetName;

struct Arguments {
    uint64_t r3 = 0, r4 = 0, r5 = 0, r6 = 0, r7 = 0;
    double f1 = 0.0;
};

class OverlayTest : public testing::TestWithParam<ConstantSet> {
protected:
    OverlayTest();

    PPCContext Run(PPCFunc* function, const Arguments& arguments);
    // The f32 at an address of the image, as the double lfs gives.
    double Single(uint32_t address) const;
    uint32_t Word(uint32_t address) const { return image_.Read<uint32_t>(address); }
    uint32_t K(uint32_t address) const;
    // The bits of f1 as a single (the results are single-precision values).
    static uint32_t SingleBits(double value) { return std::bit_cast<uint32_t>(static_cast<float>(value)); }

    ConstantSet set_;
    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
};

}  // namespace race_overlays_test
