// The archive completes loads on a thread of its own while the title's main
// thread finds and samples animations: a reader never sees a partly written
// entry (run under the thread-race checking build as well).
#include <gtest/gtest.h>

#include <bit>

#include "camera_animations/anim_world.h"
#include "qel_pch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace camera_anims_test;
namespace ca = camera_anims;
using Delivery = files::Archive::Delivery;

// The loads are all queued before the delivery thread starts, so the loop overlaps with their
// arrival. Each entry that Find reports is then checked in full: id, chunk count, sampled pose and
// length.
TEST(ReaderThread, FindAndSampleWhileCompletionsArriveSeeOnlyWholeEntries) {
    constexpr uint32_t kLoads = 48, kFrames = 3;
    AnimWorld world(ConstantSet::kScrambled, Delivery::kFromThread);
    for (uint32_t id = 1; id <= kLoads; ++id) {
        world.archive().Add(id, files::Build(CameraResource(kFrames, static_cast<float>(id))));
        world.Load(id);
    }
    ASSERT_EQ(world.archive().Held(), kLoads);
    // One expected pose serves every id, because the ids' resources differ only in the length
    // passed to CameraResource.
    Pose want{};
    ModelCamera(world,
                {CameraSampleValue(0, 1), CameraSampleValue(1, 1), CameraSampleValue(2, 1), CameraSampleValue(101, 1),
                 CameraSampleValue(102, 1), CameraSampleValue(109, 1)},
                want);

    world.archive().StartThread();
    uint32_t seen = 0, rounds = 0;
    // The count restarts on each pass, so the loop ends only when a single pass finds all 48 ids;
    // entries found earlier are checked again.
    while (seen < kLoads) {
        ++rounds;
        seen = 0;
        for (uint32_t id = 1; id <= kLoads; ++id) {
            const uint32_t chunks = world.Find(id);
            // Zero means the entry has not arrived yet, which is no failure here.
            if (chunks == 0) continue;
            ++seen;
            // Find answers the address four bytes into the entry, so the id is the word just
            // before it.
            ASSERT_EQ(world.image().Read<uint32_t>(chunks - 4), id);
            ASSERT_EQ(world.image().Read<uint32_t>(chunks + ca::entry::kCountFromChunks), 3u) << "id " << id;
            ASSERT_EQ(world.Sample(kPose, id, 1), 1u);
            const Pose got = ReadPose(world.image(), kPose);
            ASSERT_EQ(std::bit_cast<uint32_t>(got.zoom), std::bit_cast<uint32_t>(want.zoom)) << "id " << id;
            ASSERT_EQ(std::bit_cast<uint32_t>(got.eye[0]), std::bit_cast<uint32_t>(want.eye[0])) << "id " << id;
            ASSERT_EQ(world.Length(id), static_cast<float>(id));
        }
    }
    world.archive().WaitUntilDelivered();
    EXPECT_EQ(world.Count(), kLoads);
    EXPECT_GE(rounds, 1u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
