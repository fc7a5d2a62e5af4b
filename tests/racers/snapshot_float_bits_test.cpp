// The snapshot's float fields go through a float register (lfs/stfs) in
// Save, Copy and Restore; every bit pattern comes through unchanged, with
// the flush bits set on entry to each call as vector code leaves them.
#include <gtest/gtest.h>

#include <string>

#include "qel_pch.h"
#include "snapshot_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace snapshot_test;
using namespace test_support::racers;
namespace map = test_support::snapshot_map;

struct BitsCase {
    const char* name;
    uint32_t bits;
};

class SnapshotFloatBits : public ::testing::TestWithParam<BitsCase> {};

// The bits travel from the live records to kOtherBlock, on to kBlock and back to the live records.
// Each stage is checked before the next call, so a failure names the step that changed them.
TEST_P(SnapshotFloatBits, SurviveSaveCopyAndRestore) {
    const uint32_t bits = GetParam().bits;
    const GuestImage image = MakeRacersImage({.physical = {kCar}});
    std::vector<map::Field> floats;
    for (const map::Field& f : map::Fields())
        if (f.kind == map::Kind::kF32) floats.push_back(f);
    // With no float fields every loop below would pass without checking anything.
    ASSERT_FALSE(floats.empty());
    for (const map::Field& f : floats) image.Write<uint32_t>(LiveAddress(f.live) + f.live_offset, bits);
    // Different seeds make the two blocks differ, and a field that a call fails to write keeps its
    // pattern bytes instead of the expected bits.
    PatternBlock(image, kOtherBlock, 12);
    PatternBlock(image, kBlock, 13);

    CallBlockFunction(image, sub_82104538, kOtherBlock, Vehicle(kCar), /*flush=*/true);
    for (const map::Field& f : floats) EXPECT_EQ(image.Read<uint32_t>(kOtherBlock + f.block), bits) << "saved +" << f.block;

    CallBlockFunction(image, sub_82104BC0, kBlock, kOtherBlock, /*flush=*/true);
    for (const map::Field& f : floats) EXPECT_EQ(image.Read<uint32_t>(kBlock + f.block), bits) << "copied +" << f.block;

    // The live fields still hold the bits from the set-up; without this overwrite a Restore that
    // wrote nothing would pass.
    for (const map::Field& f : floats) image.Write<uint32_t>(LiveAddress(f.live) + f.live_offset, 0x12345678u);
    CallBlockFunction(image, sub_821044D8, kBlock, Vehicle(kCar), /*flush=*/true);
    for (const map::Field& f : floats)
        EXPECT_EQ(image.Read<uint32_t>(LiveAddress(f.live) + f.live_offset), bits) << "restored +" << f.block;
}

// Each pattern is one that float handling could alter. Quieting would turn 0x7F800001 into
// 0x7FC00001, and flushing would turn 0x807FFFFF into 0x80000000. Negative zero equals zero as a
// float, so the checks compare integer words.
INSTANTIATE_TEST_SUITE_P(Patterns, SnapshotFloatBits,
                         ::testing::Values(BitsCase{"SignallingNan", 0x7F800001u},
                                           BitsCase{"NegativeQuietNanWithPayload", 0xFFC0BEEFu},
                                           BitsCase{"SmallestDenormal", 0x00000001u},
                                           BitsCase{"LargestNegativeDenormal", 0x807FFFFFu},
                                           BitsCase{"NegativeZero", 0x80000000u},
                                           BitsCase{"Infinity", 0x7F800000u},
                                           BitsCase{"LargestFinite", 0x7F7FFFFFu}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
