// Release: ReleaseAll frees every record last first (by the order of the page
// frees), Clear forgets the entries and frees nothing.
#include <gtest/gtest.h>

#include "camera_animations/anim_world.h"
#include "qel_pch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace camera_anims_test;
namespace ca = camera_anims;

// What ReleaseAll frees, in order, read from the table before it runs.
std::vector<uint32_t> ExpectedFrees(const AnimWorld& world) {
    // A chunk with channels 0 and 1 gives samples 1, channel 1, samples 0, channel 0, then the
    // chunk itself.
    std::vector<uint32_t> frees;
    const auto& image = world.image();
    // The test comes before the decrement, so a count of zero gives no pass and the unsigned index
    // is never used after wrapping.
    for (uint32_t e = world.Count(); e-- > 0;) {
        const uint32_t entry = ca::Slot(e);
        for (uint32_t c = image.Read<uint32_t>(entry + ca::entry::kChunkCount); c-- > 0;) {
            const uint32_t chunk = image.Read<uint32_t>(entry + ca::entry::kChunks + 4 * c);
            for (uint32_t n = image.Read<uint32_t>(chunk + ca::chunk::kChannelCount); n-- > 0;) {
                const uint32_t channel = image.Read<uint32_t>(chunk + ca::chunk::kChannels + 4 * n);
                frees.push_back(image.Read<uint32_t>(channel + ca::channel::kSamples));
                frees.push_back(channel);
            }
            frees.push_back(chunk);
        }
    }
    return frees;
}

TEST(Release, ReleaseAllFreesTheLastEntryFirstAndWithinAChunkTheLastChannelFirst) {
    AnimWorld world(ConstantSet::kScrambled);
    world.LoadResource(1, CameraResource(2));
    // An entry with one chunk and no channels sits between the two cameras, so its only free is
    // the chunk.
    world.LoadResource(2, {files::Chunk{14, {}}});
    world.LoadResource(3, CameraResource(3));
    ASSERT_EQ(world.Count(), 3u);
    const std::vector<uint32_t> want = ExpectedFrees(world);
    // Equal sizes show that the walk reaches as many blocks as are live; a record missed by the
    // walk would fail here, before the order is compared.
    ASSERT_EQ(want.size(), world.pages().Live().size());
    // Frees made before the release stay in the list, so only the part after this position is
    // compared.
    const size_t before = world.pages().Frees().size();
    world.ReleaseAll();
    const auto frees = world.pages().Frees();
    EXPECT_EQ(std::vector<uint32_t>(frees.begin() + static_cast<long>(before), frees.end()), want);
    EXPECT_TRUE(world.pages().Live().empty());
    EXPECT_EQ(world.Count(), 0u);
    EXPECT_EQ(world.Find(1), 0u);
}

TEST(Release, ClearForgetsTheEntriesAndFreesNothing) {
    AnimWorld world(ConstantSet::kScrambled);
    world.LoadResource(1, CameraResource(2));
    // The live count must stay the same across Clear even though Find no longer reaches the
    // records.
    const size_t live = world.pages().Live().size();
    world.Clear();
    EXPECT_EQ(world.Count(), 0u);
    EXPECT_EQ(world.Find(1), 0u);
    EXPECT_EQ(world.pages().Live().size(), live);
    // A new set fills from slot 0 again.
    world.LoadResource(2, CameraResource(1));
    // The old records are still live, yet the new entry takes slot 0; Find answers four bytes past
    // the slot's start.
    EXPECT_EQ(world.Find(2), ca::Slot(0) + 4);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
