// The zone file's fix-up: a set's first shot becomes a pointer into the
// shot table; every parameter of kind 2 in the set's shots becomes kind 1
// with a pointer into the key table, every other kind is left as it was;
// shots outside the set, the keys and the header keep their bytes; a
// parameter fixed once is not fixed again when a second set names its shot.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "qel_pch.h"
#include "race_cameras/trackside_shots_world.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace race_cameras_test::trackside;
namespace zf = test_support::zone_files;

// Shot k's parameter p (in zf::ParamOffsets order) gets kind (k + p) % 4,
// value p + 1 (a key index below the key count for kind 2).
zf::ZoneFile MixedFile() {
    zf::ZoneFile file;
    file.sets = {{0, 10, 2, 0, 1}, {10, 20, 0, 0, 3}, {20, 30, 1, 0, 1}};
    file.shots.resize(4);
    file.keys.resize(40);
    return file;
}

std::vector<uint8_t> WithParams(const zf::ZoneFile& file) {
    std::vector<uint8_t> bytes = zf::Build(file);
    const std::vector<uint32_t> offsets = zf::ParamOffsets();
    for (uint32_t k = 0; k < file.shots.size(); ++k) {
        for (uint32_t p = 0; p < offsets.size(); ++p) {
            zf::SetWord(bytes, zf::ShotAt(file, k) + offsets[p], (k + p) % 4);
            zf::SetWord(bytes, zf::ShotAt(file, k) + offsets[p] + 4, p + 1);
        }
    }
    return bytes;
}

TEST(TracksideFixup, SetsAndTheirShotsBecomePointers) {
    const zf::ZoneFile file = MixedFile();
    const std::vector<uint8_t> before = WithParams(file);
    ShotsWorld world(ConstantSet::kScrambled);
    world.image.WriteBytes(kFile, before);
    // Only set 0 and set 1 (no shots); shot 2 and 3 belong to no fixed set.
    for (uint32_t k = 0; k < 2; ++k) {
        world.Run(&__imp__sub_820AC000, [&](PPCContext& c) {
            c.r3 = kFile + zf::SetAt(file, k);
            c.r4 = kFile + zf::ShotTable(file);
            c.r5 = kFile + zf::KeyTable(file);
        });
    }
    std::vector<uint8_t> want = before;
    zf::SetWord(want, zf::SetAt(file, 0) + 16, kFile + zf::ShotAt(file, 1));
    zf::SetWord(want, zf::SetAt(file, 1) + 16, kFile + zf::ShotAt(file, 3));
    const std::vector<uint32_t> offsets = zf::ParamOffsets();
    for (uint32_t k = 1; k <= 2; ++k) {
        for (uint32_t p = 0; p < offsets.size(); ++p) {
            if ((k + p) % 4 != 2) continue;
            zf::SetWord(want, zf::ShotAt(file, k) + offsets[p], 1);
            zf::SetWord(want, zf::ShotAt(file, k) + offsets[p] + 4, kFile + zf::KeyAt(file, p + 1));
        }
    }
    for (uint32_t at = 0; at < want.size(); at += 4)
        EXPECT_EQ(world.image.Read<uint32_t>(kFile + at), zf::ReadWord(want, at)) << "file +" << at;
    EXPECT_EQ(world.image.Read<uint32_t>(kFile + static_cast<uint32_t>(want.size())), 0u) << "past the file";
}

TEST(TracksideFixup, AShotTwoSetsNameIsFixedOnce) {
    zf::ZoneFile file;
    file.sets = {{0, 10, 1, 0, 0}, {10, 20, 1, 0, 0}};
    file.shots.resize(1);
    file.shots[0].roll = zf::Param::Curve(2);
    file.shots[0].target.route_index = zf::Param::Curve(1);
    file.keys.resize(3);
    ShotsWorld world(ConstantSet::kPlausible);
    world.LoadFile(file);
    const uint32_t shot = kFile + zf::ShotAt(file, 0);
    EXPECT_EQ(world.image.Read<uint32_t>(kFile + zf::SetAt(file, 1) + 16), shot);
    EXPECT_EQ(world.image.Read<uint32_t>(shot + 8), 1u);
    EXPECT_EQ(world.image.Read<uint32_t>(shot + 12), kFile + zf::KeyAt(file, 2));
    EXPECT_EQ(world.image.Read<uint32_t>(shot + 120 + 88 + 4), kFile + zf::KeyAt(file, 1));
}

// SetRows: the identity in the title's one and zero words, then the three
// rows whole (their w words too).
TEST(TracksideFixup, SetRowsWritesTheIdentityThenThreeRows) {
    ShotsWorld world(ConstantSet::kScrambled);
    constexpr uint32_t kRows = kOut + 0x100;
    for (uint32_t w = 0; w < 12; ++w) world.image.Write<uint32_t>(kRows + 4 * w, 0x11110000u + w);
    for (uint32_t w = 0; w < 17; ++w) world.image.Write<uint32_t>(kOut + 4 * w, 0xDEADBEEFu);
    world.Run(&__imp__sub_820AB5F0, [](PPCContext& c) {
        c.r3 = kOut;
        c.r4 = kRows;
        c.r5 = kRows + 16;
        c.r6 = kRows + 32;
    });
    const uint32_t one = world.image.Read<uint32_t>(0x82000A30u), zero = world.image.Read<uint32_t>(0x82000A34u);
    for (uint32_t w = 0; w < 12; ++w) EXPECT_EQ(world.image.Read<uint32_t>(kOut + 4 * w), 0x11110000u + w) << w;
    EXPECT_EQ(world.image.Read<uint32_t>(kOut + 48), zero);
    EXPECT_EQ(world.image.Read<uint32_t>(kOut + 52), zero);
    EXPECT_EQ(world.image.Read<uint32_t>(kOut + 56), zero);
    EXPECT_EQ(world.image.Read<uint32_t>(kOut + 60), one);
    EXPECT_EQ(world.image.Read<uint32_t>(kOut + 64), 0xDEADBEEFu);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
