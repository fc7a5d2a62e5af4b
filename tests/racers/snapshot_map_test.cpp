// The snapshot block's byte map itself: the sections' written bytes add up
// to the stored format's counts, no two fields share a byte, every field
// lies in its section and in its live record, and the constructor's lane-3
// words are the vectors' fourth lanes.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "support/snapshot_map.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::snapshot_map;

uint32_t WrittenIn(uint32_t first, uint32_t end) {
    const std::vector<bool> written = WrittenBlockBytes();
    return static_cast<uint32_t>(std::count(written.begin() + first, written.begin() + end, true));
}

struct SectionCase {
    const char* name;
    uint32_t first, end, written;
};

class SnapshotMapSection : public ::testing::TestWithParam<SectionCase> {};

TEST_P(SnapshotMapSection, WritesTheStoredFormatsByteCount) {
    const SectionCase& c = GetParam();
    EXPECT_EQ(WrittenIn(c.first, c.end), c.written);
}

INSTANTIATE_TEST_SUITE_P(Sections, SnapshotMapSection,
                         ::testing::Values(SectionCase{"Track", 0, 608, 500}, SectionCase{"Body", 608, 1136, 465},
                                           SectionCase{"Vehicle", 1136, 4080, 2746},
                                           SectionCase{"Collision", 4080, 5232, 916},
                                           SectionCase{"WholeBlock", 0, 5232, 4627}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SnapshotMap, NoTwoFieldsShareABlockByteAndEachStaysInItsSection) {
    const std::vector<Field>& fields = Fields();
    uint32_t total = 0;
    for (const Field& f : fields) total += f.width;
    EXPECT_EQ(total, 4627u);  // with WrittenBlockBytes' 4,627: no overlap
    const uint32_t starts[] = {0, 608, 1136, 4080, 5232};
    for (const Field& f : fields) {
        const auto section = std::upper_bound(std::begin(starts), std::end(starts), f.block) - 1;
        EXPECT_LE(f.block + f.width, *(section + 1)) << "field at block +" << f.block;
    }
}

TEST(SnapshotMap, LiveOffsetsStayInsideTheirRecords) {
    const auto size_of = [](Live live) -> uint32_t {
        switch (live) {
        case Live::kVehicle: return 6272;
        case Live::kBody: return 528;
        case Live::kObject: return 320;
        case Live::kShapeA:
        case Live::kShapeB: return 496;
        case Live::kFlag: return 0;
        }
        return 0;
    };
    for (const Field& f : Fields()) EXPECT_LE(f.live_offset + f.LiveWidth(), size_of(f.live)) << "block +" << f.block;
    // The body sits at its own offsets.
    for (const Field& f : Fields())
        if (f.live == Live::kBody) {
            EXPECT_EQ(f.block, 608 + f.live_offset);
        }
}

TEST(SnapshotMap, RestoredLiveBytesMatchTheFieldsLiveWidths) {
    const auto count = [](const std::vector<bool>& bytes) { return std::count(bytes.begin(), bytes.end(), true); };
    EXPECT_EQ(count(RestoredLiveBytes(Live::kBody, 528)), 465);
    // 368 bytes per shape record minus the word's two upper bytes.
    EXPECT_EQ(count(RestoredLiveBytes(Live::kShapeA, 496)), 366);
    EXPECT_EQ(count(RestoredLiveBytes(Live::kObject, 320)), 176);
    EXPECT_EQ(count(RestoredLiveBytes(Live::kVehicle, 6272)), 500 + 2746);
    // The pointers that link the records are not part of the snapshot.
    const std::vector<bool> vehicle = RestoredLiveBytes(Live::kVehicle, 6272);
    for (uint32_t at = 336; at < 348; ++at) EXPECT_FALSE(vehicle[at]) << at;
    const std::vector<bool> object = RestoredLiveBytes(Live::kObject, 320);
    for (uint32_t at = 20; at < 48; ++at) EXPECT_FALSE(object[at]) << at;
}

TEST(SnapshotMap, LaneThreeWordsAreTwentyTrackAndOneHundredTwentyThreeOtherVectors) {
    const std::vector<uint32_t> k30 = LaneThreeWords(LaneConstant::kK30);
    const std::vector<uint32_t> k34 = LaneThreeWords(LaneConstant::kK34);
    EXPECT_EQ(k30.size(), 20u);
    EXPECT_EQ(k34.size(), 123u);
    for (const uint32_t at : k30) EXPECT_LT(at, 608u);
    const auto in = [&k34](uint32_t first, uint32_t end) {
        return std::count_if(k34.begin(), k34.end(), [&](uint32_t at) { return at >= first && at < end; });
    };
    EXPECT_EQ(in(608, 1136), 14);
    EXPECT_EQ(in(1136, 4080), 63);
    EXPECT_EQ(in(4096, 4560), 20);
    EXPECT_EQ(in(4560, 5024), 20);
    EXPECT_EQ(in(5024, 5232), 6);
}

TEST(SnapshotMap, SavedValuesZeroExtendTheShapeHalfWordAndFlagTheObject) {
    const auto live = [](Live record, uint32_t offset) -> uint8_t {
        return static_cast<uint8_t>(0x40 * static_cast<uint32_t>(record) + offset);
    };
    // Shape A's u16 +112..+113 in record word +448 (block +4544).
    EXPECT_EQ(SavedBlockValue(4544, live, true), 0);
    EXPECT_EQ(SavedBlockValue(4545, live, true), 0);
    EXPECT_EQ(SavedBlockValue(4546, live, true), live(Live::kShapeA, 112));
    EXPECT_EQ(SavedBlockValue(4547, live, true), live(Live::kShapeA, 113));
    EXPECT_EQ(SavedBlockValue(4083, live, true), 1);
    EXPECT_EQ(SavedBlockValue(4083, live, false), 0);
    // Vehicle +2428 comes before +2416 in the block.
    EXPECT_EQ(SavedBlockValue(3504, live, true), live(Live::kVehicle, 2428));
    EXPECT_EQ(SavedBlockValue(3516, live, true), live(Live::kVehicle, 2416));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
