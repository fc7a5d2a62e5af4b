// Loading: the archive's read into fresh pages, the parse into chunk and
// channel records with their own copies of the samples, the entry appended
// when the read completes (at once, on demand, or on another thread), and the
// buffer and cookie freed.
#include <gtest/gtest.h>

#include <tuple>

#include "camera_animations/anim_world.h"
#include "qel_pch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace camera_anims_test;
namespace ca = camera_anims;
using Delivery = files::Archive::Delivery;

constexpr uint32_t kId = 22830;

// Each run pairs a constant set with a way of delivering the read; the resulting entry must be the
// same in all of them.
class Loads : public testing::TestWithParam<std::tuple<ConstantSet, Delivery>> {};

TEST_P(Loads, AResourceBecomesAnEntryWhenItsReadCompletes) {
    const auto [set, delivery] = GetParam();
    AnimWorld world(set, delivery);
    const auto chunks = CameraResource(5);
    // LoadResource builds the same bytes itself; this copy supplies the size the buffer must have.
    const std::vector<uint8_t> bytes = files::Build(chunks);
    world.LoadResource(kId, chunks);

    const auto requests = world.archive().Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].id, kId);
    EXPECT_EQ(requests[0].callback, ca::fn::kOnLoaded);
    EXPECT_EQ(requests[0].r7, 0u);
    EXPECT_EQ(requests[0].r8, 0u);
    // The cookie is a guest address whose word carries the id through to the completion callback.
    EXPECT_EQ(world.image().Read<uint32_t>(requests[0].cookie), kId);
    const auto asked = world.pages().Allocations();
    // The buffer is the second allocation, after the cookie, and must be exactly as long as the
    // resource.
    ASSERT_GE(asked.size(), 2u);
    EXPECT_EQ(asked[1].address, requests[0].buffer);
    EXPECT_EQ(asked[1].size, bytes.size());

    // A held read must leave the id unknown until it is delivered. At-once delivery needs neither
    // branch, as its entry was made inside LoadResource.
    if (delivery == Delivery::kOnDemand) {
        EXPECT_EQ(world.Find(kId), 0u) << "found before its read completed";
        ASSERT_TRUE(world.archive().DeliverNext());
    } else if (delivery == Delivery::kFromThread) {
        world.archive().StartThread();
        // The table is filled from the other thread, so it must not be read before this returns.
        world.archive().WaitUntilDelivered();
    }
    ASSERT_EQ(world.Count(), 1u);
    // Find gives the address of the chunk list inside the entry, not the start of the entry.
    EXPECT_EQ(world.Find(kId), ca::Slot(0) + ca::entry::kChunks);
    EXPECT_EQ(world.image().Read<uint32_t>(ca::Slot(0) + ca::entry::kId), kId);
    ASSERT_EQ(world.image().Read<uint32_t>(ca::Slot(0) + ca::entry::kChunkCount), chunks.size());

    // Each chunk record: the file's 12 header words, 8 zero words, its channels.
    size_t at = 0;
    for (size_t c = 0; c < chunks.size(); ++c) {
        const uint32_t record = world.image().Read<uint32_t>(ca::Slot(0) + ca::entry::kChunks + 4 * c);
        // The buffer has been freed by now, so this comparison relies on the arena leaving freed
        // bytes as they were.
        const uint32_t file = requests[0].buffer + static_cast<uint32_t>(at);
        for (uint32_t w = 0; w < 12; ++w)
            EXPECT_EQ(world.image().Read<uint32_t>(record + 4 * w), world.image().Read<uint32_t>(file + 4 * w))
                << "chunk " << c << " word " << w;
        // The header takes bytes 0 to 47 of the record and these zero words bytes 48 to 79.
        for (uint32_t w = 0; w < 8; ++w) EXPECT_EQ(world.image().Read<uint32_t>(record + 48 + 4 * w), 0u);
        ASSERT_EQ(world.image().Read<uint32_t>(record + ca::chunk::kChannelCount), chunks[c].channels.size());
        for (size_t n = 0; n < chunks[c].channels.size(); ++n) {
            const files::Channel& want = chunks[c].channels[n];
            const uint32_t channel = world.image().Read<uint32_t>(record + ca::chunk::kChannels + 4 * n);
            EXPECT_EQ(world.image().Read<uint32_t>(channel + 0), want.id);
            // The word at +8 is the size of the samples in bytes: five floats give 20.
            EXPECT_EQ(world.image().Read<uint32_t>(channel + 8), 4 * want.samples.size());
            EXPECT_EQ(world.image().Read<float>(channel + 16), want.length);
            for (uint32_t w = 20; w < 60; w += 4) EXPECT_EQ(world.image().Read<uint32_t>(channel + w), 0u);
            // Points to the channel's own copy of the samples, which has to outlive the file
            // buffer.
            const uint32_t samples = world.image().Read<uint32_t>(channel + ca::channel::kSamples);
            EXPECT_NE(samples, 0u);
            for (size_t s = 0; s < want.samples.size(); ++s)
                EXPECT_EQ(world.image().Read<float>(samples + 4 * static_cast<uint32_t>(s)), want.samples[s]);
        }
        // The header words at +4 and +8 together give the distance to the next chunk in the file.
        at += world.image().Read<uint32_t>(file + 4) + world.image().Read<uint32_t>(file + 8);
    }
    // The cookie, then the buffer, freed; the records and samples kept.
    const auto frees = world.pages().Frees();
    ASSERT_EQ(frees.size(), 2u);
    EXPECT_EQ(frees[0], requests[0].cookie);
    EXPECT_EQ(frees[1], requests[0].buffer);
    // Three chunk records, plus a record and a sample array for each of the nine channels (six
    // camera, three target, none in the end chunk): 3 + 18 = 21 blocks.
    EXPECT_EQ(world.pages().Live().size(), 3u + 2u * 9u);
    EXPECT_EQ(world.pages().OutsideWritten(), std::nullopt);
}

// All three reads are held first, so the slots are filled by the deliveries and not by the calls
// to load.
TEST(LoadOrder, EntriesFillFromSlotZeroInCompletionOrder) {
    AnimWorld world(ConstantSet::kScrambled, Delivery::kOnDemand);
    world.LoadResource(1, CameraResource(1));
    world.LoadResource(2, CameraResource(1));
    world.LoadResource(3, CameraResource(1));
    const auto held = world.archive().Requests();
    ASSERT_EQ(world.archive().Held(), 3u);
    ASSERT_TRUE(world.archive().DeliverNext());  // 1
    ASSERT_TRUE(world.archive().DeliverNext());  // 2
    ASSERT_TRUE(world.archive().DeliverNext());  // 3
    EXPECT_EQ(world.Count(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        // The id is the entry's first word and the chunk list follows at +4, so Find(2) must give
        // Slot(1) + 4.
        EXPECT_EQ(world.image().Read<uint32_t>(ca::Slot(i)), held[i].id);
        EXPECT_EQ(world.Find(held[i].id), ca::Slot(i) + 4);
    }
    // An id that was never loaded gives 0 even when the table has entries.
    EXPECT_EQ(world.Find(4), 0u);
}

// Two constant sets times three deliveries make six runs. With the empty prefix the test names
// start at Loads.
INSTANTIATE_TEST_SUITE_P(, Loads,
                         testing::Combine(testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                                          testing::Values(Delivery::kAtOnce, Delivery::kOnDemand,
                                                          Delivery::kFromThread)));

}  // namespace QEL_TEST_UNIT
}  // namespace
