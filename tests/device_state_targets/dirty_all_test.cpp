// Device::DirtyAllState in both forms: every dirty word all ones, the
// register 0xF01 image unchanged whichever way the keep argument goes, and
// r3 still the device.
#include <gtest/gtest.h>

#include "device_state_targets/target_fixture.h"
#include "graphics/device_state/register_shadow.h"
#include "support/device_forms.h"

namespace device_state_targets {
namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;
namespace ds = graphics::device_state;

// Runs the dirty-all function through RunDeviceForms over one prepared device record and checks
// what it leaves there. Each case supplies the keep argument, passed in r4, and the starting value
// of the word at kRegisterF01. Any difference the runner finds between the two forms becomes a
// failure, and the checks on the native image then pin the values themselves, so that two forms
// agreeing on a wrong result would still fail.
constexpr uint32_t kDirtyAllState = 0x822A3B90u;

// A keep of 0 is tried with bits 12 and 13 of f01 both clear (0xFFFFCFFF) and with bit 13 alone of
// the two set (0xA5A5E5A5), and a keep of 0x100 shows that more than its low byte counts.
struct DirtyAllCase {
    const char* name;
    uint32_t keep;
    uint32_t f01;
};

void PrintTo(const DirtyAllCase& c, std::ostream* os) { *os << c.name; }

class DirtyAllStateTest : public testing::TestWithParam<DirtyAllCase> {};

TEST_P(DirtyAllStateTest, BothFormsSetEveryDirtyWordAndKeepTheF01Word) {
    const DirtyAllCase& c = GetParam();
    GuestImage image;
    PrepareDevice(image, 66);
    // None of the five words starts as all ones, and one starts at zero, so a word the function
    // skipped would show in the comparison below.
    WriteDirtyWords(image, {{1, 0x8000, 0x40, 0, 0x1234}});
    image.Write<uint32_t>(kDevice + ds::kRegisterF01, c.f01);
    PPCContext ctx = DeviceContext();
    ctx.r4 = c.keep;
    const auto outcome = RunDeviceForms(image, ctx, kDirtyAllState);
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    const uint64_t all = ~uint64_t{0};
    // The five words are compared as one value, so a single bit left clear in one of them fails
    // the case.
    EXPECT_EQ(ReadDirtyWords(outcome.native_image), (DirtyWords{{all, all, all, all, all}}));
    EXPECT_EQ(outcome.native_image.Read<uint32_t>(kDevice + ds::kRegisterF01), c.f01);
    EXPECT_EQ(outcome.native.r3, kDevice);
    EXPECT_EQ(outcome.translated.r3, kDevice);
}

INSTANTIATE_TEST_SUITE_P(Keep, DirtyAllStateTest,
                         testing::Values(DirtyAllCase{"KeepZeroRewritesTheBitsFromThemselves", 0, 0xA5A5E5A5u},
                                         DirtyAllCase{"KeepZeroWithTheBitsClear", 0, 0xFFFFCFFFu},
                                         DirtyAllCase{"KeepOneLeavesTheWordAlone", 1, 0x00002000u},
                                         DirtyAllCase{"AnyNonZeroKeepLeavesTheWordAlone", 0x100, 0x5A5A1A5Au}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace device_state_targets
