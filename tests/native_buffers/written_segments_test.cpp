/*
 * Writes are laid into a map of half-open, non-overlapping segments where a newer write cuts away
 * whatever it covers, and queries ask for the newest write and the coverage of a range. Fixed
 * cases compare the whole map after a few inserts, two query tests fix the borders and the tie
 * rule, and a random test compares the map with a plain array holding one entry per byte. Sequence
 * numbers start at 1 throughout, because 0 is the answer for bytes no write touched.
 */
#include "native/buffers/written_segments.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {
namespace QEL_TEST_UNIT {

using native::buffers::Coverage;
using native::buffers::WrittenSegments;

// A flat copy of one segment with memberwise equality, so that a whole map can be compared in one
// expectation, order included.
struct SegmentRow {
    uint32_t start, end;
    uint64_t sequence;
    uint32_t writer;
    bool operator==(const SegmentRow&) const = default;
};

std::vector<SegmentRow> SegmentRows(const WrittenSegments& segments) {
    std::vector<SegmentRow> out;
    for (const auto& [start, write] : segments.segments())
        out.push_back({start, write.end, write.sequence, write.writer});
    return out;
}

struct Laid {
    uint32_t start, end;
};

// The name becomes part of the gtest case name, so it must be unique and made of letters and
// digits. The expected rows stand in address order, as the map is walked, not in the order of the
// writes.
struct InsertCase {
    const char* name;
    std::vector<Laid> writes;  // laid in order, the n-th with sequence n and writer 0x100 + n
    std::vector<SegmentRow> expected;
};

class SegmentInsert : public testing::TestWithParam<InsertCase> {};

TEST_P(SegmentInsert, LeavesTheNewestWriteOfEveryByte) {
    WrittenSegments segments;
    uint64_t sequence = 0;
    for (const Laid& write : GetParam().writes) {
        ++sequence;
        // The writer is tied to the sequence number, so a remainder that kept its number but took
        // over another write's writer would show in the comparison.
        segments.Insert(write.start, write.end, sequence, 0x100 + static_cast<uint32_t>(sequence));
    }
    EXPECT_EQ(SegmentRows(segments), GetParam().expected);
}

// What is left of a cut write keeps its old number and writer, on both sides if it was split. In
// the second case the write 0x80 to 0x380 swallows the first two segments whole and trims the
// third to 0x380 to 0x400, which stays write 3. Touching segments stay apart, since merging them
// would lose one of the two numbers.
INSTANTIATE_TEST_SUITE_P(
    Writes, SegmentInsert,
    testing::Values(InsertCase{"AWriteInsideAnOlderOneSplitsItInThree",
                               {{0x1000, 0x2000}, {0x1400, 0x1800}},
                               {{0x1000, 0x1400, 1, 0x101}, {0x1400, 0x1800, 2, 0x102}, {0x1800, 0x2000, 1, 0x101}}},
                    InsertCase{"AWriteOverSeveralEndingInsideALaterOneLeavesItsTail",
                               {{0x100, 0x200}, {0x200, 0x300}, {0x300, 0x400}, {0x80, 0x380}},
                               {{0x80, 0x380, 4, 0x104}, {0x380, 0x400, 3, 0x103}}},
                    InsertCase{"AWriteWithTheStartOfALongerOneLeavesItsRest",
                               {{0x500, 0x900}, {0x500, 0x600}},
                               {{0x500, 0x600, 2, 0x102}, {0x600, 0x900, 1, 0x101}}},
                    InsertCase{"AWriteReachingIntoTheHeadOfAnOlderOne",
                               {{0x500, 0x900}, {0x400, 0x700}},
                               {{0x400, 0x700, 2, 0x102}, {0x700, 0x900, 1, 0x101}}},
                    InsertCase{"AWriteCoveringTheTailOfAnOlderOne",
                               {{0x500, 0x900}, {0x800, 0xA00}},
                               {{0x500, 0x800, 1, 0x101}, {0x800, 0xA00, 2, 0x102}}},
                    InsertCase{"TouchingWritesAreNotMerged", {{0, 8}, {8, 16}}, {{0, 8, 1, 0x101}, {8, 16, 2, 0x102}}},
                    InsertCase{
                        "TheSameRangeAgainKeepsOnlyTheNewer", {{0x40, 0x80}, {0x40, 0x80}}, {{0x40, 0x80, 2, 0x102}}},
                    InsertCase{"AnEmptyWriteLaysNothing", {{0x40, 0x80}, {0x60, 0x60}}, {{0x40, 0x80, 1, 0x101}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SegmentQueries, ARangeNoWriteTouchedIsNeverWritten) {
    WrittenSegments segments;
    EXPECT_EQ(segments.Newest(0x1000, 0x1100), 0u);
    segments.Insert(0x100, 0x200, 7, 0x82000010);
    // Ends are exclusive: a segment up to 0x200 and a range from 0x200 share no byte, and the same
    // holds at the segment's start.
    EXPECT_EQ(segments.Newest(0x200, 0x300), 0u) << "a range starting at a segment's end";
    EXPECT_EQ(segments.Newest(0x0, 0x100), 0u) << "a range ending at a segment's start";
    EXPECT_EQ(segments.CoverageOf(0x200, 0x300), Coverage{});
}

TEST(SegmentQueries, CoverageCountsOnlyTheBytesInsideTheRange) {
    WrittenSegments segments;
    segments.Insert(0x100, 0x200, 5, 0xA);  // first overlapping
    segments.Insert(0x280, 0x300, 9, 0xB);  // newest
    segments.Insert(0x300, 0x380, 9, 0xC);  // as new, but later in address order
    segments.Insert(0x380, 0x400, 2, 0xD);
    const Coverage c = segments.CoverageOf(0x180, 0x3C0);
    // The first segment counts from 0x180 and the last up to 0x3C0, while the gap from 0x200 to
    // 0x280 adds nothing, which makes 0x1C0 bytes. Of the two segments with sequence 9 the lower
    // address gives the newest writer, 0xB; the first writer, 0xA, comes from the lowest address
    // and not from the oldest write.
    EXPECT_EQ(c, (Coverage{0x80 + 0x80 + 0x80 + 0x40, 9, 0xB, 0xA}));
    EXPECT_EQ(segments.Newest(0x180, 0x3C0), 9u);
    EXPECT_EQ(segments.Newest(0x110, 0x120), 5u) << "inside one segment";
}

// Random writes against a byte oracle: after each batch, every byte's newest
// sequence and writer, and the queries over random ranges, match the oracle.
TEST(SegmentProperty, EveryByteCarriesItsNewestWrite) {
    constexpr uint32_t kSpace = 4096;
    // A fixed seed makes a failing trial repeat exactly. The values are remainders of the raw
    // generator output, which the standard defines, rather than of distributions, whose results
    // differ between libraries.
    std::mt19937 random(0x5EED);
    for (int trial = 0; trial < 20; ++trial) {
        WrittenSegments segments;
        std::vector<uint64_t> newest(kSpace, 0);
        std::vector<uint32_t> writer_of(kSpace, 0);
        uint64_t sequence = 0;
        for (int write = 0; write < 300; ++write) {
            const uint32_t start = random() % kSpace;
            // Mostly short writes, some long ones that cross many segments.
            const uint32_t length = random() % 4 == 0 ? random() % 1024 : random() % 48;
            const uint32_t end = std::min(kSpace, start + length);
            const uint32_t writer = 0x82000000 + static_cast<uint32_t>(random() % 16) * 4;
            // The number is raised before use, so the first write is 1 and a 0 in the oracle keeps
            // meaning unwritten. A length of 0 uses up a number too, but changes neither the
            // segments nor the oracle.
            segments.Insert(start, end, ++sequence, writer);
            for (uint32_t b = start; b < end; ++b) {
                newest[b] = sequence;
                writer_of[b] = writer;
            }
            // The full comparison is costly, so it runs after writes 24, 49 and so on up to 299,
            // twelve times a trial.
            if (write % 25 != 24) continue;
            for (uint32_t b = 0; b < kSpace; ++b) {
                const Coverage c = segments.CoverageOf(b, b + 1);
                ASSERT_EQ(c.newest_sequence, newest[b]) << "byte " << b << " after write " << write;
                ASSERT_EQ(c.newest_writer, writer_of[b]) << "byte " << b;
                ASSERT_EQ(c.covered_bytes, newest[b] != 0 ? 1u : 0u) << "byte " << b;
                ASSERT_EQ(segments.Newest(b, b + 1), newest[b]) << "byte " << b;
            }
            for (int query = 0; query < 200; ++query) {
                const uint32_t from = random() % kSpace;
                // The range holds at least one byte: with from at 4095, the end is held at 4096.
                const uint32_t to = std::min(kSpace, from + 1 + static_cast<uint32_t>(random() % 512));
                Coverage expected;
                bool any = false;
                for (uint32_t b = from; b < to; ++b) {
                    if (newest[b] == 0) continue;
                    ++expected.covered_bytes;
                    if (!any) expected.first_writer = writer_of[b];
                    // Strictly greater, so on equal numbers the lowest address decides, as in the
                    // coverage query. Equal numbers here are bytes of one write, which share their
                    // writer.
                    if (newest[b] > expected.newest_sequence) {
                        expected.newest_sequence = newest[b];
                        expected.newest_writer = writer_of[b];
                    }
                    any = true;
                }
                ASSERT_EQ(segments.CoverageOf(from, to), expected) << from << ".." << to;
                ASSERT_EQ(segments.Newest(from, to), expected.newest_sequence) << from << ".." << to;
            }
            // The segments stay ordered, apart and non-empty.
            uint32_t last_end = 0;
            for (const auto& [start, w] : segments.segments()) {
                // Equality is allowed because touching segments aren't merged; an overlap would
                // make a start smaller than the previous end.
                ASSERT_GE(start, last_end);
                ASSERT_LT(start, w.end);
                last_end = w.end;
            }
        }
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
