// The overrides of the render-target, depth-stencil, dirty-all and GPR-split
// functions: with the switch off each runs its translated body, with it on
// its native; only those that compute the viewport clear the flush bits
// (SetRenderTarget only for target 0).
#include <xmmintrin.h>

#include <gtest/gtest.h>

#include "device_state_targets/target_fixture.h"
#include "graphics/device_state/register_shadow.h"
#include "graphics/flags.h"
#include "guest/fp_mode.h"
#include "qel_pch.h"
#include "support/device_forms.h"
#include "support/fake_callees.h"
#include "support/scoped_switch.h"

namespace device_state_targets {
namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;
namespace ds = graphics::device_state;

// Calls each override entry point directly and tells from the fakes, the dirty words and the
// floating-point mode which form ran. The flag is flipped by a ScopedSwitch inside each test, and
// the fixture prepares the device, the registers and the callees beforehand. Binding a fake at the
// function's own address stands in for its translated body, so its call count shows whether the
// override went there. The clears_flush_bits column says whether the native path must also leave
// the flush bits clear.
struct OverrideCase {
    const char* name;
    uint32_t address;
    PPCFunc* override_entry;
    bool clears_flush_bits;
};

void PrintTo(const OverrideCase& c, std::ostream* os) { *os << c.name; }

// With r4 set to 1, SetRenderTarget binds target 1 and keeps the flush bits, while the external
// setter clears them for the same target. To cover target 0 of the inner setter, r4 would have to
// differ for that case.
const OverrideCase kOverrides[] = {
    {"SetRenderTargetExternal", 0x822A4340u, &sub_822A4340, true},
    {"SetRenderTargetOfTarget1", 0x822A3D30u, &sub_822A3D30, false},
    {"SetDepthStencilSurface", 0x822A4060u, &sub_822A4060, true},
    {"DirtyAllState", 0x822A3B90u, &sub_822A3B90, false},
    {"SetShaderGprAllocation", 0x822A8A60u, &sub_822A8A60, false},
};

class DeviceOverrideTest : public testing::TestWithParam<OverrideCase> {
protected:
    // One set of arguments serves all five functions, each reading r4 and r5 in its own way. The
    // two writers and the screen scissor are faked for the flush in the GPR split.
    void SetUp() override {
        PrepareDevice(image, 88);
        WriteSurface(image, kSurfaceA, 0x10u, 0x00050000u);
        ctx = DeviceContext();
        ctx.r4 = 1;  // target 1, a depth surface's address, keep, flags
        ctx.r5 = kSurfaceA;
        ring.BindWriterBody(0x822ADE30u);
        ring.BindWriterBody(0x822ADC08u, 0);
        fakes.BindBody(0x822A0F80u);
    }
    // The flush-bit test changes the host's control register, which outlives the test, so it is
    // put back for whatever runs next on this thread.
    void TearDown() override { _mm_setcsr(kDefaultFpControl); }

    GuestImage image;
    PPCContext ctx;
    // Built from image, and ring from fakes, so the declaration order of these members matters.
    FakeCallees fakes{image};
    FakeRing ring{fakes};
};

TEST_P(DeviceOverrideTest, TheSwitchOffRunsTheTranslatedBody) {
    const OverrideCase& c = GetParam();
    fakes.BindBody(c.address);
    ScopedSwitch off(FLAGS_native_device_state_storage_(), false);
    c.override_entry(ctx, image.base());
    EXPECT_EQ(fakes.CallCount(c.address), 1u);
}

TEST_P(DeviceOverrideTest, TheSwitchOnRunsTheNative) {
    const OverrideCase& c = GetParam();
    fakes.BindBody(c.address);
    // Taken before the call, because a count of zero alone would also fit an override that did
    // nothing.
    const auto before = ReadDirtyWords(image);
    ScopedSwitch on(FLAGS_native_device_state_storage_(), true);
    c.override_entry(ctx, image.base());
    EXPECT_EQ(fakes.CallCount(c.address), 0u);
    EXPECT_NE(ReadDirtyWords(image), before) << "the native marked something";
}

TEST_P(DeviceOverrideTest, OnlyTheViewportSettersAdaptersClearTheFlushBits) {
    const OverrideCase& c = GetParam();
    ctx.fp_control = kDefaultFpControl | guest::kFlushBits;
    // The guest context and the host register start out equal with the flush bits set, as they
    // would be after vector code.
    _mm_setcsr(ctx.fp_control);
    ScopedSwitch on(FLAGS_native_device_state_storage_(), true);
    c.override_entry(ctx, image.base());
    // The expected value is the whole mask or zero, so clearing just part of the mask fails either
    // way.
    EXPECT_EQ(ctx.fp_control & guest::kFlushBits, c.clears_flush_bits ? 0u : guest::kFlushBits);
    EXPECT_EQ(_mm_getcsr() & guest::kFlushBits, c.clears_flush_bits ? 0u : guest::kFlushBits) << "the host mode too";
}

INSTANTIATE_TEST_SUITE_P(Overrides, DeviceOverrideTest, testing::ValuesIn(kOverrides),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace device_state_targets
