// The predicated-tiling bit (0x02 of the flags byte) as every binding
// recomputes it: both forms through SetDepthStencilSurface(0), which runs the
// rule last, over a table of the rule's inputs.
#include <gtest/gtest.h>

#include "device_state_targets/target_fixture.h"
#include "graphics/device_state/register_shadow.h"
#include "support/device_forms.h"

namespace device_state_targets {
namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;
namespace ds = graphics::device_state;

// Guest address of the function under test. Its surface argument is irrelevant to the rule's
// inputs, so passing 0 is enough to reach the recomputation.
constexpr uint32_t kSetDepthStencilSurface = 0x822A4060u;

// One row of the table. flags is the byte before the call and expected_flags the whole byte after
// it, so a row also shows that bits other than 0x02 are kept.
struct TilingCase {
    const char* name;
    uint8_t flags;
    uint32_t disable_word;  // +0x30A8
    uint8_t depth_bit;      // +0x2A3B
    uint8_t byte0, byte1;   // +0x2E59, +0x2E9B
    bool target_matches;    // render target 1 equals its recorded copy
    uint8_t expected_flags;
};

// gtest finds this by argument-dependent lookup, so it has to stay in TilingCase's namespace;
// without it a failure prints the struct's raw bytes.
void PrintTo(const TilingCase& c, std::ostream* os) { *os << c.name; }

class PredicatedTilingTest : public testing::TestWithParam<TilingCase> {};

TEST_P(PredicatedTilingTest, BothFormsSetTheBitOnlyWhenEveryConditionHolds) {
    const TilingCase& c = GetParam();
    GuestImage image;
    PrepareDevice(image, 33);
    image.Write<uint8_t>(kDevice + ds::kTilingFlag, c.flags);
    image.Write<uint32_t>(kDevice + ds::kDefaultWord2, c.disable_word);
    image.Write<uint8_t>(kDevice + ds::kDepthFlag1, c.depth_bit);
    image.Write<uint8_t>(kDevice + 0x2E59, c.byte0);
    image.Write<uint8_t>(kDevice + 0x2E9B, c.byte1);
    // The + 4 picks entry 1 of each array of 32-bit words. Only the recorded copy varies between A
    // and B, so a mismatch always comes from that side.
    image.Write<uint32_t>(kDevice + ds::kRenderTargets + 4, kSurfaceB);
    image.Write<uint32_t>(kDevice + ds::kTilingTargets + 4, c.target_matches ? kSurfaceB : kSurfaceA);
    PPCContext ctx = DeviceContext();
    ctx.r4 = 0;
    const auto outcome = RunDeviceForms(image, ctx, kSetDepthStencilSurface);
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    // Reading the native image alone is enough, because any difference between the two forms has
    // already failed the test above.
    EXPECT_EQ(outcome.native_image.Read<uint8_t>(kDevice + ds::kTilingFlag), c.expected_flags);
}

// Rows that start with 0x02 set prove the bit is cleared, not merely left unset: 0x12 with a
// disable word of 1 must become 0x10. With 0x10 the targets are not compared; with 0x20 they must
// match, so 0x22 with another target falls to 0x20. The depth bit 0x40 makes up for non-zero
// bytes. The names become gtest test names, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Rule, PredicatedTilingTest,
    testing::Values(
        TilingCase{"AlwaysWithTheDepthBitTiles", 0x10, 0, 0x40, 1, 1, false, 0x12},
        TilingCase{"AlwaysWithBothBytesZeroTiles", 0x10, 0, 0x00, 0, 0, false, 0x12},
        TilingCase{"AlwaysWithAByteSetAndNoDepthBitDoesNot", 0x10, 0, 0x00, 0, 1, false, 0x10},
        TilingCase{"TheDisableWordStopsIt", 0x12, 1, 0x40, 0, 0, true, 0x10},
        TilingCase{"Bit08StopsIt", 0x1A, 0, 0x40, 0, 0, true, 0x18},
        TilingCase{"WhenRecordedWithMatchingTargetsTiles", 0x20, 0, 0x40, 1, 1, true, 0x22},
        TilingCase{"WhenRecordedWithAnotherTargetDoesNot", 0x22, 0, 0x40, 1, 1, false, 0x20},
        TilingCase{"NeitherModeDoesNot", 0x02, 0, 0x40, 0, 0, true, 0x00},
        TilingCase{"TheOtherFlagBitsStay", 0xD5, 0, 0x40, 0, 0, true, 0xD7}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace device_state_targets
