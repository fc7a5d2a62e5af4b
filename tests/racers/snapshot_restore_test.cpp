// RacerSnapshot::Restore against the block's byte map: into live records
// whose mirrored bytes are zeroed, it writes exactly those bytes from the
// block (the shape's half-word from the word's low half) and makes the
// collision object's own shape its current one; the collision part only
// when the block's flag and the car's object are both there. Save then
// Restore leaves the car as it was but for the current shape.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "qel_pch.h"
#include "snapshot_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace snapshot_test;
using namespace test_support::racers;
namespace map = test_support::snapshot_map;
using test_support::physics::ConstantSet;

// The block byte that lands on live byte `offset` of `record`, if any.
std::map<uint32_t, uint32_t> MirrorOf(Live record) {
    std::map<uint32_t, uint32_t> mirror;  // live offset -> block offset
    for (const map::Field& f : map::Fields()) {
        if (f.live != record) continue;
        // Guest words are big-endian, so the low half of the stored word starts two bytes in. For
        // shape A's field at block +4544, live bytes 112 and 113 come from block bytes 4546 and
        // 4547.
        const uint32_t from = f.kind == map::Kind::kHalfZeroExtended ? f.block + 2 : f.block;
        for (uint32_t k = 0; k < f.LiveWidth(); ++k) mirror[f.live_offset + k] = from + k;
    }
    return mirror;
}

bool IsCollisionPart(Live record) { return record == Live::kObject || record == Live::kShapeA || record == Live::kShapeB; }

struct RestoreCase {
    const char* name;
    ConstantSet constants;
    uint32_t flag;     // the block's collision flag
    bool has_object;   // the car's word +340
    // Stated by hand for each case: true only where the flag is non-zero and the car has its
    // object.
    bool collision_restored;
};

class SnapshotRestore : public ::testing::TestWithParam<RestoreCase> {};

TEST_P(SnapshotRestore, WritesExactlyTheMirroredBytesIntoTheLiveRecords) {
    const RestoreCase& c = GetParam();
    const GuestImage image = MakeRacersImage({.constants = c.constants, .physical = {kCar}});
    // Only the car's link is cleared. The object and shape records stay in memory and are still
    // compared below, so a write to them shows.
    if (!c.has_object) image.Write<uint32_t>(Vehicle(kCar) + physical::kVehicleObject, 0);
    for (const Live record : kLiveRecords) {
        const std::vector<bool> listed = map::RestoredLiveBytes(record, LiveSize(record));
        // Only mirrored bytes are zeroed, so the links between the records survive for Restore to
        // follow.
        for (uint32_t k = 0; k < listed.size(); ++k)
            if (listed[k]) image.Write<uint8_t>(LiveAddress(record) + k, 0);
    }
    PatternBlock(image, kBlock, 4);
    // Must follow PatternBlock, which fills the flag's word as well.
    image.Write<uint32_t>(kBlock + map::kCollisionFlag, c.flag);
    // Taken after all set-up, since it supplies both the unchanged live bytes and the block bytes
    // expected in their place.
    const GuestImage before = image.Clone();

    const PPCContext ctx = CallBlockFunction(image, sub_821044D8, kBlock, Vehicle(kCar));

    for (const Live record : kLiveRecords) {
        const bool restored = !IsCollisionPart(record) || c.collision_restored;
        const std::map<uint32_t, uint32_t> mirror = MirrorOf(record);
        const uint32_t live = LiveAddress(record);
        Mismatches mismatches;
        for (uint32_t k = 0; k < LiveSize(record); ++k) {
            uint32_t expected = before.Read<uint8_t>(live + k);
            if (restored && mirror.contains(k)) expected = before.Read<uint8_t>(kBlock + mirror.at(k));
            // Unsigned subtraction picks out the four bytes of the current-shape word: a smaller k
            // wraps to a huge value and fails the test. This comes after the mirror lookup, so the
            // own-shape pointer decides these bytes.
            if (restored && record == Live::kObject && k - physical::kObjectCurrentShape < 4)
                expected = before.Read<uint8_t>(live + physical::kObjectOwnShape + k - physical::kObjectCurrentShape);
            mismatches.Check(live + k, image.Read<uint8_t>(live + k), expected);
        }
        EXPECT_TRUE(mismatches.Empty()) << "record " << static_cast<int>(record) << ": " << mismatches.Text();
    }
    // The loop above looks only inside the five records. This one catches stray writes elsewhere
    // off the stack, including any into the block, which Restore must only read.
    for (const uint32_t address : Changed(before, image)) {
        bool inside = false;
        for (const Live record : kLiveRecords) inside |= address - LiveAddress(record) < LiveSize(record);
        ASSERT_TRUE(inside) << std::hex << "wrote " << address << " outside the car's records";
    }
    ExpectCallerRegistersKept(ctx);
}

// The flag 0x80000000 has a zero low byte and is negative as a signed word, so testing one byte,
// or for a value above zero, would miss it.
INSTANTIATE_TEST_SUITE_P(
    Blocks, SnapshotRestore,
    ::testing::Values(
        RestoreCase{"WithFlagOneIntoACarWithAnObject", ConstantSet::kScrambled, 1, true, true},
        RestoreCase{"WithFlagOneIntoACarWithAnObjectPlausibleConstants", ConstantSet::kPlausible, 1, true, true},
        RestoreCase{"WithAnyNonZeroFlagLikeOne", ConstantSet::kScrambled, 0x80000000u, true, true},
        RestoreCase{"WithFlagZeroLeavesTheObjectAndShapes", ConstantSet::kScrambled, 0, true, false},
        RestoreCase{"WithFlagOneIntoACarWithoutAnObjectLeavesTheCollisionPart", ConstantSet::kScrambled, 1, false,
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SnapshotRestore, WritesTheShapesHalfWordFromTheWordsLowHalf) {
    const GuestImage image = MakeRacersImage({.physical = {kCar}});
    PatternBlock(image, kBlock, 8);
    image.Write<uint32_t>(kBlock + map::kCollisionFlag, 1);
    // The upper half 0xABCD must be dropped, leaving 0xFFFF at shape A +112. The bytes at +114 are
    // read beforehand because a store of the whole word would run over them.
    image.Write<uint32_t>(kBlock + 4096 + 448, 0xABCDFFFFu);
    image.Write<uint32_t>(kBlock + 4560 + 448, 0x0000FFFFu);
    const uint16_t after_a = image.Read<uint16_t>(ShapeA(kCar) + 114);
    CallBlockFunction(image, sub_821044D8, kBlock, Vehicle(kCar));
    EXPECT_EQ(image.Read<uint16_t>(ShapeA(kCar) + 112), 0xFFFF);
    EXPECT_EQ(image.Read<uint16_t>(ShapeB(kCar) + 112), 0xFFFF);
    EXPECT_EQ(image.Read<uint16_t>(ShapeA(kCar) + 114), after_a);
}

TEST(SnapshotRestore, AfterSaveLeavesTheCarAsItWasButForTheCurrentShape) {
    const GuestImage image = MakeRacersImage({.physical = {kCar}});
    image.Write<uint16_t>(ShapeA(kCar) + 112, 0xFFFF);
    PatternBlock(image, kBlock, 9);
    CallBlockFunction(image, sub_82104538, kBlock, Vehicle(kCar));
    // Cloned after Save, so the block bytes that Save wrote do not count as changes made by
    // Restore.
    const GuestImage saved = image.Clone();

    CallBlockFunction(image, sub_821044D8, kBlock, Vehicle(kCar));

    const std::vector<uint32_t> changed = Changed(saved, image);
    const uint32_t current = CollisionObject(kCar) + physical::kObjectCurrentShape;
    for (const uint32_t address : changed) EXPECT_LT(address - current, 4u) << std::hex << address;
    // An empty list would satisfy the loop above, so this requires that Restore really did move
    // the current shape.
    EXPECT_FALSE(changed.empty());
    EXPECT_EQ(image.Read<uint32_t>(current), ShapeA(kCar));  // the object's own shape, +20
}

}  // namespace QEL_TEST_UNIT
}  // namespace
