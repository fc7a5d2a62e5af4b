/*
 * Checks one setter case on a guest image built in layers: the seeded record, cleared dirty words,
 * the title's float constants, then the case's presets, so a preset wins over the earlier writes.
 * RunDeviceForms gives its results in a separate image, so the starting image still supplies the
 * before value for the comparisons. The checks are non-fatal, so a failed word does not hide later
 * ones.
 */
#include "state_case.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "graphics/device_state/register_shadow.h"
#include "qel_pch.h"

namespace device_state_render_test {

using namespace test_support;

void WriteTitleConstants(const GuestImage& image) {
    image.Write<uint32_t>(kColorScale, 0x40000000u);
    image.Write<uint32_t>(kPointSizeScale, 0x40000000u);
    image.Write<uint32_t>(kPointLimitScale, 0x40800000u);
    image.Write<uint32_t>(kDepthBiasZero, 0x3F800000u);
}

PPCFunc* ProgramFunction(uint32_t address) {
    // The walk stops at the entry whose host is null, so the table must end with one.
    for (const PPCFuncMapping* m = qel::kFunctionTable; m->host; ++m) {
        if (m->guest == address) return m->host;
    }
    return nullptr;
}

void CheckStateCase(const StateCase& c) {
    GuestImage image;
    SeedDeviceRecord(image, c.setter & 0xFFFF);
    WriteDirtyWords(image, {});
    WriteTitleConstants(image);
    for (const Preset& p : c.presets) image.Write<uint32_t>(p.address, p.value);

    PPCContext ctx = DeviceContext();
    ctx.r4 = 0xA5A5A5A500000000ull | c.value;
    const auto outcome = RunDeviceForms(image, ctx, c.setter);
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;

    const GuestImage& after = outcome.native_image;
    for (const Expected& e : c.expected) {
        const uint32_t was = image.Read<uint32_t>(e.address);
        const uint32_t now = after.Read<uint32_t>(e.address);
        EXPECT_EQ(now & e.mask, e.bits) << std::hex << "word 0x" << e.address << " is 0x" << now;
        // With mask 7 and a word that was 0xA5, the word must now be 0xA0 plus the expected bits;
        // with mask ~0u both sides are 0.
        EXPECT_EQ(now & ~e.mask, was & ~e.mask) << std::hex << "word 0x" << e.address << " lost bits of 0x" << was;
    }
    for (uint32_t offset = 0x28; offset < graphics::device_state::kDeviceRecordSize; offset += 4) {
        const uint32_t address = kDevice + offset;
        const bool listed =
            std::any_of(c.expected.begin(), c.expected.end(), [&](const Expected& e) { return e.address == address; });
        if (!listed) {
            EXPECT_EQ(after.Read<uint32_t>(address), image.Read<uint32_t>(address))
                << std::hex << "device +0x" << offset << " changed";
        }
    }
    EXPECT_EQ(ReadDirtyWords(after), c.dirty)
        << std::hex << "dirty words 0x" << ReadDirtyWords(after).words[2] << " 0x" << ReadDirtyWords(after).words[3]
        << " 0x" << ReadDirtyWords(after).words[4];
}

}  // namespace device_state_render_test
