// The merge of a course query's hit records, native against translated on
// copies of one image (records, summary and the frame's temporaries), for a
// table of key patterns; what the merge keeps and sums; and the count cut to
// the world's buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "car_physics/collision_step.h"
#include "world_fixture.h"

namespace collision_test {
namespace {
namespace QEL_TEST_UNIT {

namespace cs = car_physics::step;
using test_support::ScratchMask;

constexpr uint32_t kSummary = kScratch + 0x3000u;

struct HitRecord {
    Vec4 point, normal, direction;
    float depth;
    uint32_t kind, key;
};

struct MergeCase {
    const char* name;
    std::vector<HitRecord> records;
    uint32_t kept;
};

HitRecord Hit(uint32_t key, uint32_t kind, float seed) {
    return {{seed, 2.0f - seed, 0.5f * seed, 1.0f},
            {0.0f, 1.0f, 0.25f * seed, 0.0f},
            {0.6f, -0.8f * seed, 0.0f, 0.0f},
            0.125f * (1.0f + seed),
            kind,
            key};
}

// Merge's frame: its back chain, LR word and the ten register and one
// floating-point saves.
ScratchMask MergeFrames() { return ph::FrameWords(kEntryR1, {{0, cs::kMergeFrame, 88}}); }

class RecordsMerge : public WorldTest, public testing::WithParamInterface<MergeCase> {
protected:
    RecordsMerge() {
        Create(image_.base(), 2, 2, 2);
        // The frame's temporaries start from a pattern, so that a word one
        // form writes and the other does not shows.
        for (uint32_t k = 0; k < cs::kMergeFrame; k += 4)
            image_.Write<uint32_t>(kEntryR1 - cs::kMergeFrame + k, 0x5A000000u + k);
        for (uint32_t k = 0; k < 80; k += 4) image_.Write<uint32_t>(kSummary + k, 0xC3000000u + k);
    }

    void Write(const std::vector<HitRecord>& records) {
        for (size_t i = 0; i < records.size(); ++i) {
            const uint32_t r = Field(cw::kHitBuffer) + static_cast<uint32_t>(i) * cw::kRecordSize;
            const HitRecord& h = records[i];
            ph::WriteVec4(image_, r + cs::kPoint, h.point);
            ph::WriteVec4(image_, r + cs::kNormal, h.normal);
            ph::WriteVec4(image_, r + cs::kDirection, h.direction);
            image_.Write<float>(r + cs::kDepth, h.depth);
            image_.Write<uint32_t>(r + 52, 0x52520000u + static_cast<uint32_t>(i));
            image_.Write<uint32_t>(r + cs::kKind, h.kind);
            image_.Write<uint32_t>(r + cs::kKey, h.key);
            image_.Write<uint32_t>(r + 64, 0x64640000u + static_cast<uint32_t>(i));
        }
    }

    PPCContext Call(uint32_t n) const {
        PPCContext ctx = MakeContext(kEntryR1);
        ctx.r3 = Field(cw::kMergeBuffer);
        ctx.r4 = kSummary;
        ctx.r5 = Field(cw::kHitBuffer);
        ctx.r6 = n;
        return ctx;
    }

    uint32_t Merged(uint32_t n) {
        const PPCContext ctx = Call(n);
        const auto outcome =
            test_support::RunBothForms(image_, ctx, &sub_820B7ED0, FLAGS_native_car_physics_storage_(), MergeFrames());
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
        PPCContext run = ctx;
        sub_820B7ED0(run, image_.base());
        EXPECT_EQ(run.r3, outcome.translated.r3);
        return static_cast<uint32_t>(run.r3);
    }

    uint32_t Kept(uint32_t i) const { return Field(cw::kMergeBuffer) + i * cw::kRecordSize; }
};

constexpr uint32_t kWall = 0x01000000u, kCurb = 0x02000005u, kNone = 0x00000007u;

TEST_P(RecordsMerge, BothFormsKeepTheSameRecordsAndSummary) {
    const MergeCase& c = GetParam();
    Write(c.records);
    EXPECT_EQ(Merged(static_cast<uint32_t>(c.records.size())), c.kept);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, RecordsMerge,
    testing::Values(MergeCase{"NoRecords", {}, 0}, MergeCase{"OneRecord", {Hit(5, kWall, 1.0f)}, 1},
                    MergeCase{"DistinctKeys", {Hit(5, kWall, 1.0f), Hit(6, kCurb, 2.0f), Hit(7, kWall, 3.0f)}, 3},
                    MergeCase{"TwoMergedOneApart", {Hit(5, kWall, 1.0f), Hit(7, kCurb, 2.0f), Hit(5, kWall, 3.0f)}, 2},
                    MergeCase{"ThreeMerged", {Hit(9, kCurb, 1.0f), Hit(9, kCurb, 2.0f), Hit(9, kWall, 4.0f)}, 1},
                    MergeCase{"OppositePushes",
                              {Hit(4, kWall, 1.0f),
                               {{0, 0, 0, 1}, {0, 1, 0, 0}, {-0.6f, 1.6f, 0.0f, 0.0f}, 0.25f, kWall, 4},
                               Hit(8, kCurb, 2.0f)},
                              2},
                    MergeCase{"KeptWithoutGroupBits", {Hit(1, kNone, 1.0f), Hit(2, kWall, 2.0f)}, 2},
                    MergeCase{"AKeyMarkedMerged", {Hit(0xFFFFFFFFu, kWall, 1.0f), Hit(3, kWall, 2.0f)}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// One record: the summary is that record; distinct keys: the records stay
// as they came.
TEST_F(RecordsMerge, OneRecordIsTheSummaryAndDistinctKeysStayUnchanged) {
    Write({Hit(5, kWall, 1.0f)});
    ASSERT_EQ(Merged(1), 1u);
    for (uint32_t k = 0; k < 68; k += 4) EXPECT_EQ(W(kSummary + k), W(Kept(0) + k)) << k;
    Write({Hit(5, kWall, 1.0f), Hit(6, kCurb, 2.0f)});
    ASSERT_EQ(Merged(2), 2u);
    for (uint32_t i = 0; i < 2; ++i)
        for (uint32_t k = 0; k < 68; k += 4)
            EXPECT_EQ(W(Kept(i) + k), W(Field(cw::kHitBuffer) + i * cw::kRecordSize + k)) << i << " +" << k;
}

// Two records of one key: the point is their average, the depth the length
// of the summed pushes and the direction that sum over it; the second is
// marked merged in the destination.
TEST_F(RecordsMerge, RecordsOfOneKeyAreAveragedAndTheirPushesSummed) {
    Write({{{2, 4, 6, 1}, {0, 1, 0, 0}, {1, 0, 0, 0}, 3.0f, kWall, 5},
           {{4, 0, 2, 1}, {0, 1, 0, 0}, {0, 1, 0, 0}, 4.0f, kWall, 5}});
    ASSERT_EQ(Merged(2), 1u);
    const float half = kOne / 2.0f;
    EXPECT_EQ(F(Kept(0) + 0), (2.0f + 4.0f) * half);
    EXPECT_EQ(F(Kept(0) + 4), (4.0f + 0.0f) * half);
    EXPECT_EQ(F(Kept(0) + cs::kDepth), 5.0f * half) << "|(3, 4)| after the average";
    EXPECT_EQ(W(Field(cw::kMergeBuffer) + cw::kRecordSize + cs::kKey), cs::kMerged);
}

// Opposite pushes of one key sum to zero: with Z = 0 the squared length
// equals Z, the depth is Z and the direction stays unnormalised (averaged).
TEST_F(RecordsMerge, AZeroLengthPushLeavesTheDepthZero) {
    ph::WriteK(image_, cl::kZeroConstant, 0.0f);
    Write({{{0, 0, 0, 1}, {0, 1, 0, 0}, {1, 0, 0, 0}, 2.0f, kWall, 5},
           {{0, 0, 0, 1}, {0, 1, 0, 0}, {-1, 0, 0, 0}, 2.0f, kWall, 5}});
    ASSERT_EQ(Merged(2), 1u);
    EXPECT_EQ(W(Kept(0) + cs::kDepth), 0u);
    for (uint32_t k = 0; k < 12; k += 4) EXPECT_EQ(F(Kept(0) + cs::kDirection + k), 0.0f) << k;
}

// A count past the world's 32 records per buffer is cut to 32: nothing is
// read or written past the buffers (the word after the merge buffer stays).
TEST_F(RecordsMerge, ACountPastTheBufferIsCutToIt) {
    std::vector<HitRecord> records;
    for (uint32_t i = 0; i < 32; ++i) records.push_back(Hit(100 + i, kWall, 0.5f * static_cast<float>(i)));
    Write(records);
    const uint32_t after = Field(cw::kMergeBuffer) + 32 * cw::kRecordSize;
    image_.Write<uint32_t>(after, 0x6A5A5A5Au);
    EXPECT_EQ(Merged(40), 32u);
    EXPECT_EQ(W(after), 0x6A5A5A5Au);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace collision_test
