// RacerSnapshot::Save and ::Copy against the block's byte map: Save writes
// exactly the mapped bytes with the live records' values (the shape's
// half-word zero-extended, the collision flag), and with no collision object
// only the flag word 0 of the collision part; Copy reproduces exactly those
// bytes of another block, stale collision contents behind a flag 0 included.
// Nothing outside the destination block changes.
#include <gtest/gtest.h>

#include <string>

#include "qel_pch.h"
#include "snapshot_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace snapshot_test;
using namespace test_support::racers;
namespace map = test_support::snapshot_map;
using test_support::physics::ConstantSet;

struct SaveCase {
    const char* name;
    ConstantSet constants;
    bool has_object;
};

class SnapshotSave : public ::testing::TestWithParam<SaveCase> {};

TEST_P(SnapshotSave, WritesExactlyTheMappedBytesFromTheLiveRecords) {
    const SaveCase& c = GetParam();
    const GuestImage image = MakeRacersImage({.constants = c.constants, .physical = {kCar}});
    // The object word is cleared before the clone is taken, so the clearing belongs to the
    // starting state. Done after the clone, it would show up among the changed addresses as a
    // write outside the block.
    if (!c.has_object) image.Write<uint32_t>(Vehicle(kCar) + physical::kVehicleObject, 0);
    // Filling the block ahead of the clone gives each byte that Save must leave alone a known
    // value to be compared with.
    PatternBlock(image, kBlock, 1);
    const GuestImage before = image.Clone();

    const PPCContext ctx = CallBlockFunction(image, sub_82104538, kBlock, Vehicle(kCar));

    // The expected values come from the clone and not from the image after the call, so a call
    // that altered a live record could not alter its own expectation with it.
    const auto live = [&before](Live record, uint32_t offset) {
        return before.Read<uint8_t>(LiveAddress(record) + offset);
    };
    const std::vector<bool> written = map::WrittenBlockBytes();
    Mismatches mismatches;
    for (uint32_t at = 0; at < kBlockSize; ++at) {
        // Without an object the saved part ends four bytes into the collision section: the byte at
        // kCollisionSection + 3 still belongs to the flag word and is expected as 0, while the one
        // at + 4 must keep its old value even though the map lists it.
        const bool saved = written[at] && (c.has_object || at < map::kCollisionSection + 4);
        const uint32_t expected =
            saved ? map::SavedBlockValue(at, live, c.has_object) : before.Read<uint8_t>(kBlock + at);
        mismatches.Check(kBlock + at, image.Read<uint8_t>(kBlock + at), expected);
    }
    EXPECT_TRUE(mismatches.Empty()) << mismatches.Text();
    EXPECT_EQ(image.Read<uint32_t>(kBlock + map::kCollisionFlag), c.has_object ? 1u : 0u);
    // The subtraction is unsigned, so one comparison covers both sides of the block: an address
    // just below kBlock gives 0xFFFFFFFF, which is not below kBlockSize.
    for (const uint32_t address : Changed(before, image))
        ASSERT_LT(address - kBlock, kBlockSize) << std::hex << "wrote " << address << " outside the block";
    ExpectCallerRegistersKept(ctx);
}

INSTANTIATE_TEST_SUITE_P(
    Cars, SnapshotSave,
    ::testing::Values(SaveCase{"WithCollisionObjectScrambledConstants", ConstantSet::kScrambled, true},
                      SaveCase{"WithCollisionObjectPlausibleConstants", ConstantSet::kPlausible, true},
                      SaveCase{"WithoutCollisionObjectLeavesTheCollisionPartAfterTheFlag", ConstantSet::kScrambled,
                               false}),
    [](const auto& info) { return std::string(info.param.name); });

// A plain TEST that shares the suite name but not the fixture. It runs as
// SnapshotSave.StoresTheShapesHalfWordZeroExtended, whereas the parameterised cases carry the
// prefix Cars/, which matters when filtering.
TEST(SnapshotSave, StoresTheShapesHalfWordZeroExtended) {
    const GuestImage image = MakeRacersImage({.physical = {kCar}});
    // Both half-words have their top bit set, so a sign-extending load would be seen: it would
    // store 0xFFFFFFFF and 0xFFFF8001.
    image.Write<uint16_t>(ShapeA(kCar) + 112, 0xFFFF);
    image.Write<uint16_t>(ShapeB(kCar) + 112, 0x8001);
    PatternBlock(image, kBlock, 5);
    CallBlockFunction(image, sub_82104538, kBlock, Vehicle(kCar));
    // The two shape parts lie 464 bytes apart in the block, at 4096 and 4560, and each holds the
    // word at its offset 448, so the words read are at 4544 and 5008.
    EXPECT_EQ(image.Read<uint32_t>(kBlock + 4096 + 448), 0x0000FFFFu);
    EXPECT_EQ(image.Read<uint32_t>(kBlock + 4560 + 448), 0x00008001u);
}

struct CopyCase {
    const char* name;
    uint32_t source_flag;
};

class SnapshotCopy : public ::testing::TestWithParam<CopyCase> {};

TEST_P(SnapshotCopy, ReproducesExactlyTheWrittenBytesOfTheSource) {
    const GuestImage image = MakeRacersImage({.physical = {kCar}});
    PatternBlock(image, kOtherBlock, 2);  // the source
    // Only the flag word is overwritten, and the bytes behind it keep the pattern. With flag 0
    // they are the stale contents that the copy must still carry over.
    image.Write<uint32_t>(kOtherBlock + map::kCollisionFlag, GetParam().source_flag);
    PatternBlock(image, kBlock, 3);  // the destination
    const GuestImage before = image.Clone();

    const PPCContext ctx = CallBlockFunction(image, sub_82104BC0, kBlock, kOtherBlock);

    const std::vector<bool> written = map::WrittenBlockBytes();
    Mismatches mismatches;
    for (uint32_t at = 0; at < kBlockSize; ++at) {
        // The flag plays no part in this choice: a mapped byte must equal the source's and an
        // unmapped one the destination's own earlier byte, both taken from the clone.
        const uint32_t from = written[at] ? kOtherBlock + at : kBlock + at;
        mismatches.Check(kBlock + at, image.Read<uint8_t>(kBlock + at), before.Read<uint8_t>(from));
    }
    EXPECT_TRUE(mismatches.Empty()) << mismatches.Text();
    // A write into the source block fails here too, since only addresses inside kBlock are
    // accepted.
    for (const uint32_t address : Changed(before, image))
        ASSERT_LT(address - kBlock, kBlockSize) << std::hex << "wrote " << address << " outside the destination";
    ExpectCallerRegistersKept(ctx);
}

INSTANTIATE_TEST_SUITE_P(Blocks, SnapshotCopy,
                         ::testing::Values(CopyCase{"WithCollisionFlagOne", 1},
                                           CopyCase{"WithCollisionFlagZeroAndStaleContentsBehindIt", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Save then Copy: the copy holds what Save wrote, the collision part of a
// car without an object as Save left it.
TEST(SnapshotCopy, OfASavedBlockEqualsTheSavedBytes) {
    const GuestImage image = MakeRacersImage({.physical = {kCar}});
    PatternBlock(image, kOtherBlock, 6);
    CallBlockFunction(image, sub_82104538, kOtherBlock, Vehicle(kCar));
    PatternBlock(image, kBlock, 7);
    CallBlockFunction(image, sub_82104BC0, kBlock, kOtherBlock);
    const std::vector<bool> written = map::WrittenBlockBytes();
    Mismatches mismatches;
    // Both sides are read after the two calls, so this shows that the blocks agree and not that
    // the saved values are right, which the Save cases cover. Unmapped bytes are skipped because
    // each block was filled separately.
    for (uint32_t at = 0; at < kBlockSize; ++at)
        if (written[at])
            mismatches.Check(kBlock + at, image.Read<uint8_t>(kBlock + at), image.Read<uint8_t>(kOtherBlock + at));
    EXPECT_TRUE(mismatches.Empty()) << mismatches.Text();
}

}  // namespace QEL_TEST_UNIT
}  // namespace
