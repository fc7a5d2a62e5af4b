// The override of Car::Refresh: whichever way the refresh runs (the native,
// the translated function the native hands a car to, or the translated
// function with the switch off) it leaves the flush bits clear in the
// context and in the host's control register, since the refresh's float
// steps are scalar code; and r3 comes back as car + 3316, zero-extended.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cstdint>
#include <string>

#include "guest/fp_mode.h"
#include "qel_pch.h"
#include "refresh_suite.h"
#include "support/scoped_switch.h"

namespace refresh_test {
namespace {
namespace QEL_TEST_UNIT {

struct FlushCase {
    const char* name;
    bool native;
    uint32_t car;
    uint32_t flush_on_entry;
};

void PrintTo(const FlushCase& c, std::ostream* os) { *os << c.name; }

class RefreshFlushBits : public testing::TestWithParam<FlushCase> {
protected:
    ~RefreshFlushBits() override { _mm_setcsr(saved_csr_); }
    unsigned saved_csr_ = _mm_getcsr();
};

TEST_P(RefreshFlushBits, AreClearAfterTheCall) {
    const FlushCase& c = GetParam();
    const GuestImage image = LoadedImage(ConstantSet::kScrambled);
    cr::Choices choices;
    choices.model = 2;
    choices.inch_up = {3, -1};
    cr::WriteCar(image, c.car, choices);
    EXPECT_EQ(NativeGoesAhead(image, c.car), c.car < 0xA0000000u);
    test_support::ScopedSwitch form{Switch(), c.native};
    PPCContext ctx = RefreshContext(c.car);
    ctx.fp_control = (ctx.fp_control & ~guest::kFlushBits) | c.flush_on_entry;
    _mm_setcsr(ctx.fp_control);
    sub_820C4998(ctx, image.base());
    EXPECT_EQ(ctx.fp_control & guest::kFlushBits, 0u);
    EXPECT_EQ(_mm_getcsr() & guest::kFlushBits, 0u);
    EXPECT_EQ(ctx.r3, uint64_t{c.car + 3316});
}

INSTANTIATE_TEST_SUITE_P(Ways, RefreshFlushBits,
                         testing::Values(FlushCase{"NativeFromVectorMode", true, cr::CarEntry(0), guest::kFlushBits},
                                         FlushCase{"NativeFromFlushToZeroAlone", true, cr::CarEntry(0), 0x8000u},
                                         FlushCase{"NativeFromDenormalsAreZeroAlone", true, cr::CarEntry(0), 0x0040u},
                                         FlushCase{"NativeFromScalarMode", true, cr::CarEntry(0), 0u},
                                         FlushCase{"DeclinedFromVectorMode", true, 0xA0000000u, guest::kFlushBits},
                                         FlushCase{"SwitchedOffFromVectorMode", false, cr::CarEntry(0),
                                                   guest::kFlushBits}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace refresh_test
