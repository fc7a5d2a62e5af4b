// Sampling: camera poses (the eye, roll and the lens's zoom through atan and
// tan; the target), object matrices (four turns and a product), lengths, and
// the timed blend, each against the host model on both sets; and the edge
// cases of the table.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "camera_animations/anim_world.h"
#include "qel_pch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace camera_anims_test;
namespace ca = camera_anims;
namespace k = camera_anims::k;

constexpr uint32_t kId = 22824;

// Poses are compared by bit pattern: a zero of the wrong sign fails, and equal NaN patterns pass,
// neither of which a float comparison would give.
uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

void ExpectPoseBits(const Pose& got, const Pose& want, const char* what) {
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Bits(got.target[i]), Bits(want.target[i])) << what << " target " << i;
        EXPECT_EQ(Bits(got.eye[i]), Bits(want.eye[i])) << what << " eye " << i;
    }
    EXPECT_EQ(Bits(got.roll), Bits(want.roll)) << what << " roll";
    EXPECT_EQ(Bits(got.zoom), Bits(want.zoom)) << what << " zoom";
}

// The model's pose of CameraResource at a frame (a frame past the samples
// takes the last).
Pose ModelPose(const AnimWorld& world, uint32_t frames, uint32_t frame) {
    // With 4 frames, frame 3 stays 3 and 0xFFFFFFFF becomes 3. The count must be at least one,
    // since zero minus one would wrap.
    const uint32_t f = frame < frames ? frame : frames - 1;
    Pose pose{};
    ModelCamera(world,
                {CameraSampleValue(0, f), CameraSampleValue(1, f), CameraSampleValue(2, f), CameraSampleValue(101, f),
                 CameraSampleValue(102, f), CameraSampleValue(109, f)},
                pose);
    // The target's expected coordinates are the channel values plus 7, with z negated and the
    // fourth word set to the title's one. They are set after ModelCamera so that they stand
    // whatever it leaves there.
    pose.target[0] = CameraSampleValue(0, f) + 7.0f;
    pose.target[1] = CameraSampleValue(1, f) + 7.0f;
    pose.target[2] = -(CameraSampleValue(2, f) + 7.0f);
    pose.target[3] = world.K(k::kOne);
    return pose;
}

class Sampling : public testing::TestWithParam<ConstantSet> {};

TEST_P(Sampling, APoseAtEachFrameIsTheModelsThroughAtanAndTan) {
    AnimWorld world(GetParam());
    constexpr uint32_t kFrames = 4;
    world.LoadResource(kId, CameraResource(kFrames));
    // The last two frames lie past the samples: they read the last one.
    for (uint32_t frame : {0u, 1u, 3u, 4u, 0xFFFFFFFFu}) {
        // Refilling before each sample keeps a word that was not written from passing on the
        // previous frame's value.
        world.FillOutputs();
        ASSERT_EQ(world.Sample(kPose, kId, frame), 1u);
        ExpectPoseBits(ReadPose(world.image(), kPose), ModelPose(world, kFrames, frame),
                       ("frame " + std::to_string(frame)).c_str());
    }
    EXPECT_EQ(world.pages().OutsideWritten(), std::nullopt);
}

// The expected matrix is built by the host model from the same translation and rotation, and all
// sixteen elements must match bit for bit.
TEST_P(Sampling, TheMatrixIsTheIdentityTurnedFourTimesAndMultipliedWithTheTranslationSet) {
    AnimWorld world(GetParam());
    const float t[3] = {1.5f, -2.25f, 3.125f}, r[3] = {10.0f, -35.0f, 80.0f};
    files::Chunk transform{1, {}};
    for (uint32_t id = 0; id < 6; ++id) {
        files::Channel c;
        c.id = id;
        // Channels 0 to 2 carry the translation and 3 to 5 the rotation, so id 4 takes r[1], -35.
        // The value is the second sample and the first is zero, so reading frame 0 in place of
        // frame 1 would show.
        c.samples = {0.0f, id < 3 ? t[id] : r[id - 3]};
        transform.channels.push_back(c);
    }
    // A camera chunk ahead of it changes nothing; a second transform chunk is not reached.
    files::Chunk second{1, {}};
    // Samples of 99 make the result differ visibly if this chunk were applied as well.
    second.channels.push_back({0, {99.0f, 99.0f}});
    world.LoadResource(kId, {CameraResource(2)[0], transform, second, files::Chunk{14, {}}});
    ASSERT_EQ(world.ApplyToMatrix(kMatrix, kId, 1), 1u);
    float want[16];
    ModelTransform(world, t, r, want);
    for (uint32_t i = 0; i < 16; ++i)
        EXPECT_EQ(world.image().Read<uint32_t>(kMatrix + 4 * i), Bits(want[i])) << "element " << i;
}

TEST_P(Sampling, LengthIsTheFirstTransformOrCameraChunksFirstChannelsWord) {
    AnimWorld world(GetParam());
    files::Chunk target{7, {{0, {1.0f}, 20, std::nullopt, 0, 5.0f}}};
    // Channel 3 is listed ahead of channel 0, so the answer 42.5 shows that position decides and
    // not the lowest id; the target chunk's 5 ahead of it is passed over.
    files::Chunk camera{6, {{3, {1.0f}, 20, std::nullopt, 0, 42.5f}, {0, {1.0f}, 20, std::nullopt, 0, 7.0f}}};
    world.LoadResource(1, {target, camera, files::Chunk{14, {}}});
    world.LoadResource(2, {target, files::Chunk{14, {}}, camera});
    EXPECT_EQ(Bits(world.Length(1)), Bits(42.5f));
    EXPECT_EQ(Bits(world.Length(2)), Bits(world.K(k::kZero))) << "the end chunk stops the walk";
    EXPECT_EQ(Bits(world.Length(3)), Bits(world.K(k::kZero))) << "an id that is not loaded";
}

// Update over a duration of 2: u = 0, 1/2 and 1 on the first three calls.
TEST_P(Sampling, TheBlendEasesFromFrameAToFrameBAndKeepsAnsweringOneAfterItsEnd) {
    AnimWorld world(GetParam());
    constexpr uint32_t kFrames = 8;
    world.LoadResource(kId, CameraResource(kFrames));
    world.SetParams(2, 6, 2.0f, kId);
    const Pose a = ModelPose(world, kFrames, 2), b = ModelPose(world, kFrames, 6);
    const float one = world.K(k::kOne);
    float elapsed = world.K(k::kZero);
    // Update poses with the elapsed time it finds, then advances it and answers from the new
    // value. With a zero of 0 and a one of 1, call 1 poses at u = 1/2 but already answers 1, since
    // elapsed has become 2; the pose at u = 1 comes on call 2.
    for (int call = 0; call < 5; ++call) {
        world.FillOutputs();
        const uint32_t done = world.Update(kPose);
        const float u = elapsed / 2.0f;
        const float s = ModelEase(world, u);
        // Only the three coordinates of target and eye are blended; roll and zoom come from frame
        // B from the first call on.
        Pose want = b;
        for (int i = 0; i < 3; ++i) {
            // The second product is rounded before the fused step, and the first is not. Writing
            // this as a plain sum could round differently and break the bit comparison.
            want.target[i] = std::fma(one - s, a.target[i], s * b.target[i]);
            want.eye[i] = std::fma(one - s, a.eye[i], s * b.eye[i]);
        }
        want.target[3] = want.eye[3] = one;
        ExpectPoseBits(ReadPose(world.image(), kPose), want, ("call " + std::to_string(call)).c_str());
        elapsed = elapsed + one;
        EXPECT_EQ(done, 2.0f <= elapsed ? 1u : 0u) << "call " << call;
        EXPECT_EQ(Bits(world.image().Read<float>(ca::blend::kElapsed)), Bits(elapsed));
    }
}

// The clock runs whether or not the id is loaded, so a caller waiting for Update to answer 1 still
// gets there.
TEST_P(Sampling, ABlendOfAnIdNotLoadedWritesNothingButAdvances) {
    AnimWorld world(GetParam());
    world.SetParams(0, 1, 1.0f, kId);
    world.FillOutputs();
    const float one = world.K(k::kOne);
    const uint32_t done = world.Update(kPose);
    for (uint32_t at = 0; at < ca::pose::kSize; at += 4) EXPECT_EQ(world.image().Read<uint32_t>(kPose + at), kFill);
    EXPECT_EQ(Bits(world.image().Read<float>(ca::blend::kElapsed)), Bits(world.K(k::kZero) + one));
    EXPECT_EQ(done, 1.0f <= world.K(k::kZero) + one ? 1u : 0u);
    // For an id that is not loaded both calls answer 0; a loaded entry without a fitting chunk
    // answers 1 and writes nothing, as the Edges cases show.
    EXPECT_EQ(world.Sample(kPose, kId, 0), 0u);
    EXPECT_EQ(world.ApplyToMatrix(kMatrix, kId, 0), 0u);
    for (uint32_t at = 0; at < 64; at += 4) EXPECT_EQ(world.image().Read<uint32_t>(kMatrix + at), kFill);
}

// Expectations take zero and one from the world's constants instead of literals, so the same tests
// hold on both sets.
INSTANTIATE_TEST_SUITE_P(, Sampling, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

// The table's edge cases, each a resource and what its sampling gives.
struct Edge {
    // The name becomes part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    std::vector<files::Chunk> chunks;
    // The stored count includes the end chunk but nothing after it: types 3, 9, 14 give 3, while
    // 14, 6 gives 1.
    uint32_t chunk_count;
    bool pose_untouched;   // Sample answers 1 and writes nothing
    bool matrix_untouched;  // ApplyToMatrix answers 1 and writes nothing
};

class Edges : public testing::TestWithParam<Edge> {};

// A false flag asserts nothing about that output here; it only drops the check that the fill is
// still there.
TEST_P(Edges, EachLoadsAndSamplesAsItShould) {
    const Edge& edge = GetParam();
    AnimWorld world(ConstantSet::kScrambled);
    world.LoadResource(kId, edge.chunks);
    ASSERT_NE(world.Find(kId), 0u);
    EXPECT_EQ(world.image().Read<uint32_t>(ca::Slot(0) + ca::entry::kChunkCount), edge.chunk_count);
    world.FillOutputs();
    EXPECT_EQ(world.Sample(kPose, kId, 0), 1u);
    EXPECT_EQ(world.ApplyToMatrix(kMatrix, kId, 0), 1u);
    if (edge.pose_untouched) {
        for (uint32_t at = 0; at < ca::pose::kSize; at += 4)
            EXPECT_EQ(world.image().Read<uint32_t>(kPose + at), kFill) << "pose +" << at;
    }
    if (edge.matrix_untouched) {
        for (uint32_t at = 0; at < 64; at += 4)
            EXPECT_EQ(world.image().Read<uint32_t>(kMatrix + at), kFill) << "matrix +" << at;
    }
}

files::Chunk Only(uint32_t type, std::vector<files::Channel> channels) { return files::Chunk{type, channels}; }

INSTANTIATE_TEST_SUITE_P(
    , Edges,
    testing::Values(Edge{"OnlyTheEndChunk", {Only(14, {})}, 1, true, true},
                    Edge{"ChunksOfOtherTypesAreSkipped", {Only(3, {{0, {5.0f}}}), Only(9, {}), Only(14, {})}, 3, true,
                         true},
                    Edge{"ChunksPastTheEndChunkAreNotLoaded", {Only(14, {}), Only(6, {{0, {5.0f}}})}, 1, true, true},
                    Edge{"ACameraWithoutATransform", CameraResource(1), 3, false, true}),
    [](const testing::TestParamInfo<Edge>& info) { return info.param.name; });

TEST(SamplingEdges, ACameraWithoutLensChannelsTakesTheZeroWordForBothAndOtherIdsAreIgnored) {
    for (ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        AnimWorld world(set);
        // Channels 7 and 103 hold 100, which would shift the pose if they were read. Channel 1 is
        // absent, so y is expected to be the zero word too.
        files::Chunk camera{6, {{0, {1.5f}}, {7, {100.0f}}, {103, {100.0f}}, {2, {-4.0f}}}};
        world.LoadResource(kId, {camera, files::Chunk{14, {}}});
        world.FillOutputs();
        ASSERT_EQ(world.Sample(kPose, kId, 0), 1u);
        const float zero = world.K(k::kZero);
        Pose want{};
        ModelCamera(world, {1.5f, zero, -4.0f, zero, zero, zero}, want);
        want.roll = zero;  // roll starts at the zero word and is not negated without its channel
        const Pose got = ReadPose(world.image(), kPose);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(Bits(got.eye[i]), Bits(want.eye[i])) << "eye " << i;
            EXPECT_EQ(world.image().Read<uint32_t>(kPose + 4 * i), kFill) << "no target chunk: target untouched";
        }
        EXPECT_EQ(Bits(got.roll), Bits(want.roll));
        EXPECT_EQ(Bits(got.zoom), Bits(want.zoom));
    }
}

// Loading an id twice adds a second entry and does not replace the first. The lengths 3 and 9 tell
// which of them answered.
TEST(SamplingEdges, OfTwoEntriesWithOneIdTheLowerSlotWins) {
    AnimWorld world(ConstantSet::kScrambled);
    world.LoadResource(kId, CameraResource(1, 3.0f));
    world.LoadResource(kId, CameraResource(1, 9.0f));
    ASSERT_EQ(world.Count(), 2u);
    EXPECT_EQ(world.Find(kId), ca::Slot(0) + 4);
    EXPECT_EQ(world.Length(kId), 3.0f);
}

TEST(SamplingEdges, ABlendBetweenOneFrameGivesThatFramesPoseAndTurnsOneWhenElapsedReachesTheDuration) {
    AnimWorld world(ConstantSet::kScrambled);
    world.LoadResource(kId, CameraResource(4));
    // The reference pose is sampled to an address other than kPose, and read back before the blend
    // starts.
    world.Sample(0x40003000u, kId, 3);
    const Pose frame3 = ReadPose(world.image(), 0x40003000u);
    // Scaling the duration by the title's one keeps it three steps long on the scrambled set as
    // well.
    const float one = world.K(k::kOne), duration = 3.0f * one;
    world.SetParams(3, 3, duration, kId);
    float elapsed = world.K(k::kZero);
    for (int call = 0; call < 4; ++call) {
        const uint32_t done = world.Update(kPose);
        const Pose got = ReadPose(world.image(), kPose);
        // Blending a pose with itself need not give back the same bits, because (1 - s) * x and s
        // * x round. The eye is therefore expected from the same arithmetic, while zoom, which is
        // not blended, must match exactly.
        const float s = ModelEase(world, elapsed / duration);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Bits(got.eye[i]), Bits(std::fma(one - s, frame3.eye[i], s * frame3.eye[i]))) << call;
        EXPECT_EQ(Bits(got.zoom), Bits(frame3.zoom));
        elapsed = elapsed + one;
        EXPECT_EQ(done, duration <= elapsed ? 1u : 0u) << "call " << call;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
