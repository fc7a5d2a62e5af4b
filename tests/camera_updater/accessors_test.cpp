// The updater's accessors: leaf functions on the updater record, run on a
// block whose every word holds a pattern, so that a store to a neighbouring
// word or a read of the wrong one shows.
#include <gtest/gtest.h>

#include <cstdint>
#include <fmt/format.h>

#include "camera_updater/updater_world.h"
#include "qel_pch.h"

namespace {
namespace QEL_TEST_UNIT {

namespace cu = camera_updater;
using namespace camera_updater_test;

constexpr uint32_t kPattern = 0xA5A5A5A5u;

void FillUpdater(const GuestImage& image) {
    for (uint32_t at = 0; at < cu::kSize; at += 4) image.Write<uint32_t>(kUpdater + at, kPattern ^ at);
}

// The override bits: n is the low six bits of r4; 32 to 63 set and test
// nothing (slw's rule, which a plain shift in C++ would leave undefined).
struct OverrideRow {
    uint32_t before;
    uint32_t n;
    uint32_t after;
    uint32_t tested;  // TestOverride(n) on the word after
};

TEST(CameraUpdaterOverrides, SetAndTestFollowTheLowSixBitsOfN) {
    const OverrideRow rows[] = {
        {0x00000000u, 0, 0x00000001u, 1},
        {0x00000001u, 3, 0x00000009u, 1},
        {0x00000000u, 31, 0x80000000u, 1},
        {0x12345678u, 32, 0x12345678u, 0},
        {0xFFFFFFFFu, 32, 0xFFFFFFFFu, 0},
        {0xFFFFFFFFu, 63, 0xFFFFFFFFu, 0},
        {0x00000000u, 64, 0x00000001u, 1},       // 64 is 0 in six bits
        {0x00000000u, 0xFFFFFF9Fu, 0x80000000u, 1},  // low six bits 31
        {0xFFFFFFFEu, 0xFFFFFFE0u, 0xFFFFFFFEu, 0},  // low six bits 32
    };
    UpdaterWorld world;
    for (const OverrideRow& row : rows) {
        SCOPED_TRACE(fmt::format("before {:08X} n {}", row.before, row.n));
        FillUpdater(world.image);
        world.image.Write<uint32_t>(kUpdater + cu::kOverrideBits, row.before);
        world.ctx.r3 = kUpdater;
        world.ctx.r4 = row.n;
        world.Run(&sub_820A8050);
        EXPECT_EQ(world.image.Read<uint32_t>(kUpdater + cu::kOverrideBits), row.after);
        for (uint32_t at = 0; at < cu::kSize; at += 4) {
            if (at != cu::kOverrideBits) {
                ASSERT_EQ(world.image.Read<uint32_t>(kUpdater + at), kPattern ^ at) << at;
            }
        }
        world.ctx.r3 = kUpdater;
        world.ctx.r4 = row.n;
        world.Run(&sub_820A8068);
        EXPECT_EQ(world.ctx.r3, row.tested);
    }
}

TEST(CameraUpdaterOverrides, TestAnswersOnlyForItsOwnBit) {
    UpdaterWorld world;
    world.image.Write<uint32_t>(kUpdater + cu::kOverrideBits, 0x00000004u);
    for (uint32_t n = 0; n < 64; ++n) {
        world.ctx.r3 = kUpdater;
        world.ctx.r4 = n;
        world.Run(&sub_820A8068);
        EXPECT_EQ(world.ctx.r3, n == 2 ? 1u : 0u) << n;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
