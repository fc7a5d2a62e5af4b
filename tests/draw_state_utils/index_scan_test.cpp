// The index scan: each width and endian mode, primitive reset, and the
// vectorised form against the scalar loop over a table of buffers (lengths
// around the block sizes, extremes in the blocks and in the tail, unaligned
// starts) and over random buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "draw_state_utils/register_values.h"
#include "graphics/index_ranges/index_scan.h"

namespace draw_state_test {
namespace {
namespace QEL_TEST_UNIT {

using native::index_ranges::IndexBounds;
using native::index_ranges::IndexRange;
using native::index_ranges::IndexRangeScalar;
using native::index_ranges::kNoIndex;

// One row of the hand-written table: raw buffer bytes with the scan settings and the bounds they
// must give. The name serves twice, as the test's name suffix, so it must be unique and hold only
// letters, digits and underscores, and as the text the PrintTo template prints on failure.
struct ScanCase {
    const char* name;
    std::vector<uint8_t> bytes;
    bool is_32bit;
    uint32_t endian_mode;
    bool reset;
    IndexBounds expected;
};

class IndexScanTest : public testing::TestWithParam<ScanCase> {};

TEST_P(IndexScanTest, BothFormsGiveTheBounds) {
    const auto& c = GetParam();
    // The count comes from the buffer, so a row can't disagree with itself: four bytes are two
    // 16-bit indices or one 32-bit index. An empty buffer gives a count of 0, where data() may be
    // null.
    const uint32_t count = static_cast<uint32_t>(c.bytes.size() / (c.is_32bit ? 4 : 2));
    // The scalar loop is held to the written values here because the other tests in this file use
    // it as their reference.
    EXPECT_EQ(IndexRangeScalar(c.bytes.data(), count, c.is_32bit, c.endian_mode, c.reset), c.expected);
    EXPECT_EQ(IndexRange(c.bytes.data(), count, c.is_32bit, c.endian_mode, c.reset), c.expected);
}

// n copies of the two bytes, then the tail bytes.
std::vector<uint8_t> Repeated16(uint32_t n, uint8_t a, uint8_t b, std::vector<uint8_t> tail = {}) {
    std::vector<uint8_t> bytes;
    // The bytes go in memory order, so under mode 1 the pair 0x80, 0x00 is the index 0x8000, and
    // under mode 0 it would be 0x0080.
    for (uint32_t i = 0; i < n; ++i) bytes.insert(bytes.end(), {a, b});
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

// Mode 1 reads the bytes 00 01 03 00 as 0x0001 and 0x0300, mode 0 as 0x0100 and 0x0003. Sixteen
// copies of 0x8000 fill a block while 0x7FFF sits in the tail; a signed compare would rank 0x8000
// below 0x7FFF and swap the bounds. Mode 6 must act as mode 2, since 6 & 3 is 2. A reset index is
// all ones at the index's own width, so 0xFFFF0000 stays an ordinary 32-bit value.
INSTANTIATE_TEST_SUITE_P(
    Buffers, IndexScanTest,
    testing::Values(
        ScanCase{"Mode1SwapsTheBytesOf16BitIndices", {0x00, 0x01, 0x03, 0x00}, false, 1, false, {0x0001, 0x0300}},
        ScanCase{"Mode0Reads16BitIndicesLowByteFirst", {0x00, 0x01, 0x03, 0x00}, false, 0, false, {0x0003, 0x0100}},
        ScanCase{"Mode2Reads16BitIndicesLikeMode0", {0x00, 0x01, 0x03, 0x00}, false, 2, false, {0x0003, 0x0100}},
        ScanCase{"Mode3Reads16BitIndicesLikeMode0", {0x00, 0x01, 0x03, 0x00}, false, 3, false, {0x0003, 0x0100}},
        ScanCase{"Mode0Reads32BitIndicesLowByteFirst", {0x00, 0x00, 0x01, 0x02}, true, 0, false, {0x02010000, 0x02010000}},
        ScanCase{"Mode1Swaps32BitIndicesIn16BitHalves", {0x00, 0x00, 0x01, 0x02}, true, 1, false, {0x01020000, 0x01020000}},
        ScanCase{"Mode2Reverses32BitIndices", {0x00, 0x00, 0x01, 0x02}, true, 2, false, {0x0102, 0x0102}},
        ScanCase{"Mode3ExchangesThe16BitHalves", {0x00, 0x00, 0x01, 0x02}, true, 3, false, {0x0201, 0x0201}},
        ScanCase{"ResetIndexTakesNoPartInTheHighest", {0, 5, 0xFF, 0xFF, 0, 9}, false, 1, true, {5, 9}},
        ScanCase{"WithoutResetTheAllOnesIndexIsAValue", {0, 5, 0xFF, 0xFF, 0, 9}, false, 1, false, {5, 0xFFFF}},
        ScanCase{"OnlyResetIndicesGiveNoIndex", {0xFF, 0xFF, 0xFF, 0xFF}, false, 1, true, kNoIndex},
        ScanCase{"OnlyReset32BitIndicesGiveNoIndex", {0xFF, 0xFF, 0xFF, 0xFF}, true, 2, true, kNoIndex},
        ScanCase{"AllOnes16BitIsNotAReset32BitIndex", {0x00, 0x00, 0xFF, 0xFF}, true, 0, true, {0xFFFF0000, 0xFFFF0000}},
        ScanCase{"NoIndicesGiveNoIndex", {}, false, 1, false, kNoIndex},
        ScanCase{"HighValuesCompareUnsignedInTheBlocks", Repeated16(16, 0x80, 0x00, {0x7F, 0xFF}), false, 1, false,
                 {0x7FFF, 0x8000}},
        ScanCase{"TheTailHoldsTheExtremes", Repeated16(32, 0x12, 0x34, {0x00, 0x02, 0xFF, 0xFE}), false, 1, true,
                 {0x0002, 0xFFFE}},
        ScanCase{"ResetIndicesInTheBlocksLeaveTheTailHighest",
                 Repeated16(16, 0xFF, 0xFF, {0x00, 0x07, 0x00, 0x03}), false, 1, true, {0x0003, 0x0007}},
        ScanCase{"AHighModeNumberCountsItsLowBits", {0x00, 0x00, 0x01, 0x02}, true, 6, false, {0x0102, 0x0102}}),
    [](const auto& info) { return std::string(info.param.name); });

// A buffer shape for the vectorised-against-scalar table: the bytes of
// `count` indices of `size` bytes, filled by index position.
enum class Shape { kAscending, kDescending, kHighBits, kResetsEverywhere, kExtremesInTail, kExtremesInLastLane, kAllOnes };

// The switch has no default, so compilers that check enum switches can point out a shape added
// without a label.
const char* ShapeName(Shape s) {
    switch (s) {
        case Shape::kAscending: return "Ascending";
        case Shape::kDescending: return "Descending";
        case Shape::kHighBits: return "HighBits";
        case Shape::kResetsEverywhere: return "ResetsEverywhere";
        case Shape::kExtremesInTail: return "ExtremesInTail";
        case Shape::kExtremesInLastLane: return "ExtremesInLastLane";
        case Shape::kAllOnes: return "AllOnes";
    }
    // Reached only by a value that is no enumerator.
    return "";
}

std::vector<uint8_t> Build(Shape shape, uint32_t count, uint32_t size, uint32_t offset) {
    // The 0xA5 bytes before the start and the one after the end belong to no index. A scan that
    // strays onto them picks up values the scalar loop doesn't see.
    std::vector<uint8_t> bytes(offset + static_cast<size_t>(count) * size + 1, 0xA5);
    // Both block lengths cover 32 bytes: 16 indices of two bytes or 8 of four.
    const uint32_t block = size == 2 ? 16 : 8;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t v = 0;
        switch (shape) {
            case Shape::kAscending: v = 0x0100 + 3 * i; break;
            case Shape::kDescending: v = 0x4000 - 5 * i; break;
            // Neighbouring 32-bit values fall on either side of the sign bit, for example
            // 0x7FFFF000 at 0 and 0x80000001 at 1, which exposes a signed compare. Cut to 16 bits
            // they become 0xF000 and 0x0001.
            case Shape::kHighBits: v = (i & 1) ? 0x80000000u + i : 0x7FFFF000u - i; break;
            // Positions 0, 3, 6 and so on are all ones, which no endian mode changes. With a count
            // of 1 the buffer holds nothing but a reset index.
            case Shape::kResetsEverywhere: v = (i % 3 == 0) ? 0xFFFFFFFFu : 0x200 + i; break;
            case Shape::kExtremesInTail:
                // The last index is one below all ones, so it is a value and not a reset, and the
                // one before it is 1. A count of 1 leaves only the high one.
                v = i + 1 == count ? 0xFFFFFFFEu : (i + 2 == count ? 1 : 0x5000 + (i & 7));
                break;
            // Only the final lane of each block differs: with 16-bit indices, position 15 holds 22
            // and the rest 0x3000. Read in mode 0 that lane has the lowest value; mode 1 turns the
            // two into 0x1600 and 0x0030, so it then has the highest.
            case Shape::kExtremesInLastLane: v = (i % block == block - 1) ? 7 + i : 0x3000; break;
            case Shape::kAllOnes: v = 0xFFFFFFFFu; break;
        }
        std::memcpy(bytes.data() + offset + static_cast<size_t>(i) * size, &v, size);  // any byte order will do
    }
    return bytes;
}

// This type has no name member, so the shared PrintTo template doesn't accept it and it needs the
// overload below.
struct VectorCase {
    bool is_32bit;
    uint32_t endian_mode;
    bool reset;
};

void PrintTo(const VectorCase& c, std::ostream* os) {
    *os << (c.is_32bit ? "32-bit" : "16-bit") << " mode " << c.endian_mode << (c.reset ? " with reset" : "");
}

class VectorisedScanTest : public testing::TestWithParam<VectorCase> {};

// Every shape at lengths around the block sizes (8 and 16 indices), from an
// aligned and two unaligned starts.
TEST_P(VectorisedScanTest, EqualsTheScalarLoop) {
    const auto& c = GetParam();
    const uint32_t size = c.is_32bit ? 4 : 2;
    // A new enumerator must be added to this list by hand, or no test builds it.
    const Shape shapes[] = {Shape::kAscending,      Shape::kDescending,         Shape::kHighBits, Shape::kResetsEverywhere,
                            Shape::kExtremesInTail, Shape::kExtremesInLastLane, Shape::kAllOnes};
    for (Shape shape : shapes) {
        // With blocks of 16, the count 15 is all tail, 16 has no tail, 17 leaves one index over
        // and 250 is 15 blocks and 10 more. The counts 7, 8 and 9 do the same around a block of 8.
        for (uint32_t count : {1u, 7u, 8u, 9u, 15u, 16u, 17u, 31u, 33u, 250u}) {
            for (uint32_t offset : {0u, 1u, 6u}) {
                const std::vector<uint8_t> bytes = Build(shape, count, size, offset);
                const uint8_t* data = bytes.data() + offset;
                EXPECT_EQ(IndexRange(data, count, c.is_32bit, c.endian_mode, c.reset),
                          IndexRangeScalar(data, count, c.is_32bit, c.endian_mode, c.reset))
                    << ShapeName(shape) << ", " << count << " indices, start offset " << offset;
            }
        }
    }
}

// The name is built from all three fields, so the cases stay distinct, as GoogleTest requires; one
// is Indices16BitMode0WithReset.
std::string VectorCaseName(const testing::TestParamInfo<VectorCase>& info) {
    const auto& c = info.param;
    return std::string(c.is_32bit ? "Indices32Bit" : "Indices16Bit") + "Mode" + std::to_string(c.endian_mode) +
           (c.reset ? "WithReset" : "WithoutReset");
}

// Two widths, four modes and reset on or off make 16 cases.
std::vector<VectorCase> VectorCases() {
    std::vector<VectorCase> cases;
    for (bool is_32bit : {false, true}) {
        for (uint32_t mode = 0; mode < 4; ++mode) {
            for (bool reset : {false, true}) cases.push_back({is_32bit, mode, reset});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Buffers, VectorisedScanTest, testing::ValuesIn(VectorCases()), VectorCaseName);

TEST(VectorisedScanRandomTest, EqualsTheScalarLoopOnRandomBuffers) {
    // The seed is fixed and the standard defines this generator's output, so a failing round comes
    // back on each run. Adding or reordering a draw changes every later buffer.
    std::mt19937 random(0x1D3Eu);
    // The largest case ends at 15 + 599 * 4 = 2411 bytes, within these 2416. The size must stay a
    // multiple of 4, because the fill below writes whole words.
    std::vector<uint8_t> bytes(4 * 600 + 16);
    for (int round = 0; round < 4000; ++round) {
        const bool is_32bit = random() & 1;
        const uint32_t mode = random() & 3;
        const bool reset = random() & 1;
        const uint32_t count = random() % 600;
        const uint32_t offset = random() % 16;
        // Mostly small values around a random base, some all-ones bytes so
        // that reset indices and near-reset values occur.
        const uint32_t base_value = random();
        // The spread runs from 1, where the unreplaced words all equal the base, up to 2^31. The
        // sum below may wrap past 2^32, which is well defined for unsigned values.
        const uint32_t spread = 1u << (random() % 32);
        // Odds of 0 replace no word, and 7 replaces about seven in eight.
        const uint32_t ff_odds = random() % 8;
        for (size_t i = 0; i < bytes.size(); i += 4) {
            uint32_t v = base_value + random() % spread;
            // The word 0xFFFF is one 16-bit reset index beside a zero, yet read whole in mode 0 it
            // is a plain 32-bit value.
            if (random() % 8 < ff_odds) v = random() & 1 ? 0xFFFFFFFFu : 0xFFFFu;
            std::memcpy(bytes.data() + i, &v, 4);
        }
        const uint8_t* data = bytes.data() + offset;
        // An assertion, so the first mismatch ends the test instead of repeating for the remaining
        // rounds.
        ASSERT_EQ(IndexRange(data, count, is_32bit, mode, reset), IndexRangeScalar(data, count, is_32bit, mode, reset))
            << "round " << round << " count " << count << (is_32bit ? " 32-bit" : " 16-bit") << " mode " << mode
            << (reset ? " reset" : "");
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace draw_state_test

