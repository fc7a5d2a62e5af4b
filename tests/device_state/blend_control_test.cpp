// Device::SetBlendControl in both forms: the register of each target, its
// dirty bit and the blend update flag, over a seeded record.
#include <gtest/gtest.h>

#include "graphics/device_state/register_shadow.h"
#include "support/device_forms.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;
namespace ds = graphics::device_state;

constexpr uint32_t kSetBlendControl = 0x822A3B30u;

struct BlendCase {
    const char* name;
    uint32_t target;
    uint32_t offset;      // the register word written
    uint64_t dirty_bits;  // ORed into dirty word 0
};

void PrintTo(const BlendCase& c, std::ostream* out) { *out << c.name; }

class SetBlendControlTest : public testing::TestWithParam<BlendCase> {};

TEST_P(SetBlendControlTest, BothFormsWriteTheTargetsRegisterAndItsBits) {
    const BlendCase& c = GetParam();
    GuestImage image;
    SeedDeviceRecord(image, 7);
    WriteDirtyWords(image, {});
    PPCContext ctx = DeviceContext();
    ctx.r4 = c.target;
    ctx.r5 = 0xA1B2C3D4u;
    const auto outcome = RunDeviceForms(image, ctx, kSetBlendControl);
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(outcome.native_image.Read<uint32_t>(kDevice + c.offset), 0xA1B2C3D4u);
    EXPECT_EQ(ReadDirtyWords(outcome.native_image), (DirtyWords{{0, 0, c.dirty_bits, 0, 0}}));
}

INSTANTIATE_TEST_SUITE_P(
    Targets, SetBlendControlTest,
    testing::Values(BlendCase{"TargetZeroIsRegister2201", 0, 0x28B8, (1ull << 10) | (1ull << 49)},
                    BlendCase{"TargetOneIsRegister2209", 1, 0x28D8, (1ull << 2) | (1ull << 49)},
                    BlendCase{"TargetTwoIsRegister220A", 2, 0x28DC, (1ull << 1) | (1ull << 49)},
                    BlendCase{"TargetThreeIsRegister220B", 3, 0x28E0, (1ull << 0) | (1ull << 49)},
                    // Unchecked: the word after the block (register 0x2280's)
                    // and no register bit, the shift having passed bit 0.
                    BlendCase{"TargetFourReachesPastTheBlockWithOnlyTheUpdateFlag", 4, 0x28E4, 1ull << 49}),
    [](const auto& info) { return info.param.name; });

TEST(SetBlendControl, KeepsEveryOtherDirtyBit) {
    GuestImage image;
    SeedDeviceRecord(image, 8);
    const DirtyWords before = ReadDirtyWords(image);
    PPCContext ctx = DeviceContext();
    ctx.r4 = 2;
    const auto outcome = RunDeviceForms(image, ctx, kSetBlendControl);
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    DirtyWords expected = before;
    expected.words[2] |= (1ull << 1) | (1ull << 49);
    EXPECT_EQ(ReadDirtyWords(outcome.translated_image), expected);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
