/*
 * Builds each test's guest image from its constant set and runs guest functions on it from chosen
 * registers.
 */
#include "overlay_fixture.h"

#include "support/title_constants.h"

namespace race_overlays_test {

namespace oi = test_support::overlay_image;

// set_ must stay declared before image_, which is built from it.
OverlayTest::OverlayTest() : set_(GetParam()), image_(oi::MakeOverlayImage({set_})) {
    oi::BindOverlayFakes(fakes_);
}

// Guest stores stay in image_, so later runs see them.
PPCContext OverlayTest::Run(PPCFunc* function, const Arguments& a) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = a.r3;
    ctx.r4 = a.r4;
    ctx.r5 = a.r5;
    ctx.r6 = a.r6;
    ctx.r7 = a.r7;
    ctx.f1 = a.f1;
    function(ctx, image_.base());
    return ctx;
}

// The word 0x3F800000 gives 1.0.
double OverlayTest::Single(uint32_t address) const {
    return static_cast<double>(std::bit_cast<float>(image_.Read<uint32_t>(address)));
}

// Comes from set_, not from image_.
uint32_t OverlayTest::K(uint32_t address) const { return test_support::physics::TitleWordValue(address, set_); }

}  // namespace race_overlays_test
