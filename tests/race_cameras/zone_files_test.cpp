// The zone-file builder the trackside tests load: its records land at the
// offsets the file's readers use (written out here as numbers, not through
// the builder's own accessors), floats and words big-endian, a header count
// the test overrides written as given without changing the records, and the
// list of a shot's parameters covering every parameter word of the shot once.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "support/zone_files.h"

namespace {
namespace QEL_TEST_UNIT {

namespace zf = test_support::zone_files;

zf::ZoneFile TwoSets() {
    zf::ZoneFile file;
    file.sets = {{10, 20, 1, 0xCAFE, 0}, {40, 30, 1, 0, 1}};
    file.shots.resize(2);
    file.shots[1].eye.route_index = zf::Param::Curve(2);
    file.shots[1].target.car_weight = zf::Param::Constant(0.25f);
    file.keys = {{0.0f, 1.0f, 2.0f, 0, 0, 1}, {0.5f, 3.0f, 4.0f, 0, 0, 2}, {1.0f, 5.0f, 6.0f, 7.0f, 8.0f, 3}};
    file.kept = {0x11111111u, 0x22222222u};
    return file;
}

TEST(ZoneFiles, RecordsLieAtTheFileOffsets) {
    const zf::ZoneFile file = TwoSets();
    const std::vector<uint8_t> bytes = zf::Build(file);
    ASSERT_EQ(bytes.size(), 16u + 2 * 20 + 2 * 216 + 3 * 24);
    EXPECT_EQ(bytes[0], 0u);
    EXPECT_EQ(bytes[3], 2u);
    EXPECT_EQ(zf::ReadWord(bytes, 4), 2u);
    EXPECT_EQ(zf::ReadWord(bytes, 8), 0x11111111u);
    EXPECT_EQ(zf::ReadWord(bytes, 12), 0x22222222u);
    // Set 1 at 36: start, end, shot count, word 12, first shot.
    EXPECT_EQ(zf::ReadWord(bytes, 36), 40u);
    EXPECT_EQ(zf::ReadWord(bytes, 40), 30u);
    EXPECT_EQ(zf::ReadWord(bytes, 28), 0xCAFEu);
    EXPECT_EQ(zf::ReadWord(bytes, 52), 1u);
    // Shot 1 at 56 + 216: the eye's route index (+24 +88) is a kind-2 key index.
    const uint32_t shot1 = 56 + 216;
    EXPECT_EQ(zf::ReadWord(bytes, shot1 + 112), 2u);
    EXPECT_EQ(zf::ReadWord(bytes, shot1 + 116), 2u);
    // The target's car weight (+120 +48) a constant.
    EXPECT_EQ(zf::ReadWord(bytes, shot1 + 168), 0u);
    EXPECT_EQ(zf::ReadWord(bytes, shot1 + 172), std::bit_cast<uint32_t>(0.25f));
    // A default shot's zoom is the constant 1.
    EXPECT_EQ(zf::ReadWord(bytes, 56 + 20), std::bit_cast<uint32_t>(1.0f));
    // Key 2 at 488 + 48: time, arriving, leaving, tangents, interpolation.
    const uint32_t key2 = 56 + 432 + 48;
    EXPECT_EQ(zf::ReadWord(bytes, key2), std::bit_cast<uint32_t>(1.0f));
    EXPECT_EQ(zf::ReadWord(bytes, key2 + 8), std::bit_cast<uint32_t>(6.0f));
    EXPECT_EQ(zf::ReadWord(bytes, key2 + 16), std::bit_cast<uint32_t>(8.0f));
    EXPECT_EQ(zf::ReadWord(bytes, key2 + 20), 3u);
    EXPECT_EQ(zf::SetAt(file, 1), 36u);
    EXPECT_EQ(zf::ShotAt(file, 1), shot1);
    EXPECT_EQ(zf::KeyAt(file, 2), key2);
}

TEST(ZoneFiles, HeaderCountsAreWrittenAsGivenOverTheSameRecords) {
    zf::ZoneFile file = TwoSets();
    const std::vector<uint8_t> plain = zf::Build(file);
    file.set_count = 0xFFFFFFFFu;
    file.shot_count = 7;
    std::vector<uint8_t> hostile = zf::Build(file);
    EXPECT_EQ(zf::ReadWord(hostile, 0), 0xFFFFFFFFu);
    EXPECT_EQ(zf::ReadWord(hostile, 4), 7u);
    zf::SetWord(hostile, 0, 2);
    zf::SetWord(hostile, 4, 2);
    EXPECT_EQ(hostile, plain);
}

TEST(ZoneFiles, ParamOffsetsCoverEveryParameterOfAShotOnce) {
    // A shot is two unread words and then 26 eight-byte parameters.
    std::vector<uint32_t> expected;
    for (uint32_t at = 8; at < 216; at += 8) expected.push_back(at);
    EXPECT_EQ(zf::ParamOffsets(), expected);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
