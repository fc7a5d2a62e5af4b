// The primitive batches: the transform (world matrix times the camera
// pass's matrix at +144, through the real matrix product), the Counted node
// and its slot count, the triangle, outline and line forms, and the line's
// list and buckets from the render owner.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "command_list/list_record.h"
#include "qel_pch.h"
#include "recording_fixture.h"
#include "records/camera_pass.h"
#include "records/primitive_quads.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace primitive_quads_test;
namespace cl = command_list;
namespace cp = camera_pass;
namespace pq = primitive_quads;

constexpr uint32_t kBucket = 77;

// W x C with small exact values; C x W would give other first and last rows.
constexpr float kWorld[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 5, 6, 7, 1};
constexpr float kCameraMatrix[16] = {1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5f, 0.25f, 0.125f, 1};
constexpr float kProduct[4][4] = {{2, 4, 0, 0}, {0, 3, 0, 0}, {0, 0, 4, 0}, {5.5f, 16.25f, 7.125f, 1}};
// The camera's other matrices: reading either instead would show.
constexpr float kOther[16] = {9, 9, 9, 9, 8, 8, 8, 8, 7, 7, 7, 7, 6, 6, 6, 6};

// Points {x, y, z, w} (w is never copied) and colours {r, g, b, a}.
constexpr uint32_t kPoints[3][4] = {{0x3FC00000u /* 1.5 */, 0xC0000000u /* -2 */, 0x40400000u /* 3 */, 0x11111111u},
                                    {0x40800000u /* 4 */, 0x40A00000u /* 5 */, 0x7FC00001u /* a NaN */, 0x22222222u},
                                    {0x80000001u /* -denormal */, 0x41040000u /* 8.25 */, 0x41100000u, 0x33333333u}};
constexpr uint32_t kColours[3][4] = {{1, 2, 3, 4}, {0x1FF, 0x80, 0x7F, 0x100}, {0x10, 0x20, 0x30, 0x40}};
constexpr uint32_t kPacked[3] = {0x04010203u, 0x00FF807Fu, 0x40102030u};

class Batches : public RecordingWorld, public ::testing::Test {
protected:
    Batches() {
        WriteMatrix(kBatch + pq::kWorldMatrix, kWorld);
        WriteMatrix(kCamera + cp::kView, kOther);
        WriteMatrix(kCamera + cp::kProjection, kOther);
        WriteMatrix(kCamera + cp::kBatchMatrix, kCameraMatrix);
    }
    // The points and colours of the triangle or the line form.
    void WritePoints(uint32_t points, uint32_t colours, uint32_t count) const {
        for (uint32_t i = 0; i < count; ++i) {
            for (uint32_t k = 0; k < 4; ++k) {
                image_.Write<uint32_t>(kBatch + points + 16 * i + 4 * k, kPoints[i][k]);
                image_.Write<uint32_t>(kBatch + colours + 16 * i + 4 * k, kColours[i][k]);
            }
        }
    }
    static Golden& Transform(Golden& golden) {
        golden.TransformHeader();
        for (const auto& row : kProduct) golden.Slot(Bits(row[0]), Bits(row[1]), Bits(row[2]), Bits(row[3]));
        return golden;
    }
    // The slot-form words of one vertex after another, u and v kept.
    // The vertices of the points in `order`: x, y, z copied, the packed
    // colour, u and v kept; the last slot's rest kept.
    static std::vector<uint32_t> VertexWords(const std::vector<uint32_t>& order) {
        std::vector<uint32_t> words;
        for (uint32_t i : order) {
            words.insert(words.end(), {kPoints[i][0], kPoints[i][1], kPoints[i][2], kPacked[i], kKept, kKept});
        }
        while (words.size() % 4 != 0) words.push_back(kKept);
        return words;
    }
    static Golden& Words(Golden& golden, const std::vector<uint32_t>& words) {
        for (size_t i = 0; i < words.size(); i += 4) golden.Slot(words[i], words[i + 1], words[i + 2], words[i + 3]);
        return golden;
    }
    void ExpectSubmittedOnce(uint32_t buckets, uint32_t node) const {
        const auto submissions = Submissions();
        ASSERT_EQ(submissions.size(), 1u);
        EXPECT_EQ(submissions[0].buckets, buckets);
        EXPECT_EQ(submissions[0].node, node);
        EXPECT_EQ(submissions[0].bucket, kBucket);
        EXPECT_EQ(submissions[0].depth, static_cast<double>(kDepth));
    }
};

TEST_F(Batches, ATriangleRecordsACountedNodeOfItsTransformShadersVerticesAndDraw) {
    WritePoints(pq::kTrianglePoints, pq::kTriangleColours, 3);
    RunGuest(&sub_8217C370, kBatch, kCamera, kBucket);
    Golden golden;
    golden.Node(0, 0, 13, 0, /*zero_top=*/true);
    Transform(golden);
    golden.Slot(13, 4, 0, 0).Slot(5, 3);
    Words(golden, VertexWords({0, 1, 2}));  // 72 bytes in 5 slots
    golden.Slot(15).Slot(kKept);
    EXPECT_EQ(Compare(golden, list_), "");
    EXPECT_EQ(Used(list_), 14u);
    EXPECT_EQ(image_.Read<uint8_t>(list_ + cl::kOpenFlag), 0u);
    ExpectSubmittedOnce(buckets_, BufferBase(list_));
}

TEST_F(Batches, ALineTakesItsListAndBucketsFromTheRenderOwnerAndItsTransformFromThePrimitiveList) {
    const uint32_t transform_list = WriteSecondList();
    image_.Write<uint32_t>(pq::kList, transform_list);
    constexpr uint32_t kOwnerBuckets = kScratch + 0x5000;
    WriteBuckets(kOwnerBuckets);
    WriteRenderOwner(list_, kOwnerBuckets);
    WritePoints(pq::kLinePoints, pq::kLineColours, 2);
    RunGuest(&sub_8217B508, 0xDEADBEEFu, kBatch, kCamera, kBucket);

    EXPECT_EQ(OwnerCalls(), (std::vector<uint32_t>{kOwnerQueue, kQueueList, kOwnerQueue, kQueueBuckets}));
    EXPECT_EQ(image_.Read<uint32_t>(pq::kLineBuckets), kOwnerBuckets);
    EXPECT_EQ(image_.Read<uint32_t>(pq::kLineList), list_);

    Golden line;
    line.Node(0, 0, 6, 0, /*zero_top=*/true).Slot(13, 2, 1, 0).Slot(5, 2);
    Words(line, VertexWords({0, 1}));  // 48 bytes in 3 slots
    line.Slot(15).Slot(kKept);
    EXPECT_EQ(Compare(line, list_), "");
    EXPECT_EQ(Used(list_), 7u);

    Golden transform;
    Transform(transform).Slot(kKept);
    EXPECT_EQ(Compare(transform, transform_list), "");
    EXPECT_EQ(Used(transform_list), 5u);
    ExpectSubmittedOnce(kOwnerBuckets, BufferBase(list_));
}

// PrimitiveBatch::Record: kind 0 triangles, kind 1 outlines (the first point
// again at the end); any other kind records nothing.
struct BatchKindCase {
    const char* name;
    uint32_t kind;
    uint32_t drawer_type;  // 0: nothing recorded
    std::vector<uint32_t> order;
    uint32_t node_slots;
};
void PrintTo(const BatchKindCase& c, std::ostream* os) { *os << c.name; }

class BatchRecord : public Batches, public ::testing::WithParamInterface<BatchKindCase> {};

TEST_P(BatchRecord, RunsTheRecorderOfTheKind) {
    const BatchKindCase& c = GetParam();
    image_.Write<uint32_t>(kBatch + pq::kKind, c.kind);
    WritePoints(pq::kTrianglePoints, pq::kTriangleColours, 3);
    RunGuest(&sub_8217DAA0, kBatch, kCamera, kBucket);
    if (c.drawer_type == 0) {
        EXPECT_EQ(Used(list_), 0u);
        EXPECT_EQ(Compare(Golden().Slot(kKept), list_), "");
        EXPECT_TRUE(Submissions().empty());
        return;
    }
    Golden golden;
    golden.Node(0, 0, c.node_slots, 0, true);
    Transform(golden);
    golden.Slot(13, c.drawer_type, 0, 0).Slot(5, static_cast<uint32_t>(c.order.size()));
    Words(golden, VertexWords(c.order));
    golden.Slot(15);
    EXPECT_EQ(Compare(golden, list_), "");
    EXPECT_EQ(Used(list_), c.node_slots + 1);
    ExpectSubmittedOnce(buckets_, BufferBase(list_));
}

INSTANTIATE_TEST_SUITE_P(Cases, BatchRecord,
                         ::testing::Values(BatchKindCase{"KindZeroDrawsATriangle", 0, 4, {0, 1, 2}, 13},
                                           // transform 5 + shaders 1 + vertices 1 + 6 + draw 1
                                           BatchKindCase{
                                               "KindOneOutlinesItBackToTheFirstPoint", 1, 3, {0, 1, 2, 0}, 14},
                                           BatchKindCase{"KindTwoRecordsNothing", 2, 0, {}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
