// The overrides of all 85 render-state setters: installed at their guest
// addresses, the translated body run with the switch off and the native with
// it on, the flush bits cleared only by the float states' adapters, and no
// dirty bit ever cleared.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "graphics/device_state/blend_states.h"
#include "graphics/device_state/register_shadow.h"
#include "graphics/device_state/render_states.h"
#include "graphics/flags.h"
#include "guest/fp_mode.h"
#include "qel_pch.h"
#include "state_case.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace device_state_render_test;
using namespace test_support;
namespace ds = graphics::device_state;

struct Setter {
    const char* name;
    uint32_t address;
    PPCFunc* override_function;
    bool float_state;
};
void PrintTo(const Setter& s, std::ostream* out) { *out << s.name; }

#define QEL_SETTER_ROW(address, name, kind) \
    Setter{#name, 0x##address##u, &sub_##address, std::string_view(#kind) == "Float"},
const Setter kRenderStates[] = {QEL_RENDER_STATE_SETTERS(QEL_SETTER_ROW)};
const Setter kBlendStates[] = {QEL_BLEND_STATE_SETTERS(QEL_SETTER_ROW)};
#undef QEL_SETTER_ROW

class StateOverride : public testing::TestWithParam<Setter> {};

TEST_P(StateOverride, IsWhatTheGuestAddressCalls) {
    EXPECT_EQ(ProgramFunction(GetParam().address), GetParam().override_function);
}

TEST_P(StateOverride, RunsTheTranslatedBodyOnlyWithTheSwitchOff) {
    const Setter& s = GetParam();
    GuestImage image;
    SeedDeviceRecord(image, 5);
    FakeCallees fakes(image);
    fakes.BindBody(s.address);
    const GuestImage before = image.Clone();
    PPCContext ctx = DeviceContext();
    ctx.r4 = 1;
    {
        ScopedSwitch off(FLAGS_native_device_state_storage_(), false);
        s.override_function(ctx, image.base());
    }
    EXPECT_EQ(fakes.CallCount(s.address), 1u);
    for (uint32_t offset = 0; offset < ds::kDeviceRecordSize; offset += 4) {
        ASSERT_EQ(image.Read<uint32_t>(kDevice + offset), before.Read<uint32_t>(kDevice + offset))
            << "the native wrote +0x" << std::hex << offset;
    }
    {
        ScopedSwitch on(FLAGS_native_device_state_storage_(), true);
        s.override_function(ctx, image.base());
    }
    EXPECT_EQ(fakes.CallCount(s.address), 1u);
}

// Entered with flush-to-zero and denormals-are-zero set (vector code's mode):
// a float state leaves them clear in both forms, an integer state leaves
// the mode as it was.
TEST_P(StateOverride, ClearsTheFlushBitsOnlyForAFloatState) {
    const Setter& s = GetParam();
    GuestImage image;
    SeedDeviceRecord(image, 6);
    WriteTitleConstants(image);
    PPCContext ctx = DeviceContext();
    ctx.r4 = 0x3F800000;
    ctx.fp_control = kDefaultFpControl | guest::kFlushBits;
    const auto outcome = RunDeviceForms(image, ctx, s.address);
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(outcome.native.fp_control & guest::kFlushBits, s.float_state ? 0u : guest::kFlushBits);
}

// Over a seeded record (every dirty bit a random word holds, surfaces bound
// at random addresses), with a value of all ones, zero and one: the forms
// agree and every dirty bit set before is still set.
TEST_P(StateOverride, KeepsEveryDirtyBitAndAgreesOverASeededRecord) {
    const Setter& s = GetParam();
    for (const uint32_t value : {0xFFFFFFFFu, 0u, 1u}) {
        GuestImage image;
        SeedDeviceRecord(image, value + 21);
        WriteTitleConstants(image);
        const DirtyWords before = ReadDirtyWords(image);
        PPCContext ctx = DeviceContext();
        ctx.r4 = value;
        const auto outcome = RunDeviceForms(image, ctx, s.address);
        for (const auto& difference : outcome.differences) ADD_FAILURE() << "value " << value << ": " << difference;
        const DirtyWords after = ReadDirtyWords(outcome.native_image);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(after.words[i] & before.words[i], before.words[i]) << "word " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(RenderStates, StateOverride, testing::ValuesIn(kRenderStates),
                         [](const auto& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(BlendStates, StateOverride, testing::ValuesIn(kBlendStates),
                         [](const auto& info) { return info.param.name; });

// The rows name each setter as its first-call line does.
TEST(StateOverrideTables, NameEverySetterByAddressAndGuestName) {
    ASSERT_EQ(ds::kRenderStateOverrides.size(), std::size(kRenderStates));
    ASSERT_EQ(ds::kBlendStateOverrides.size(), std::size(kBlendStates));
    auto check = [](const guest::OverrideRow& row, const Setter& s) {
        EXPECT_EQ(row.address, s.address);
        EXPECT_EQ(std::string(row.name), fmt::format("sub_{:08X} Device::SetRenderState_{}", s.address, s.name));
    };
    for (size_t i = 0; i < std::size(kRenderStates); ++i) check(ds::kRenderStateOverrides[i], kRenderStates[i]);
    for (size_t i = 0; i < std::size(kBlendStates); ++i) check(ds::kBlendStateOverrides[i], kBlendStates[i]);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
