// The shared table of track blocks through the translated set-ups and
// samplings: at every time of a case, sampling a track writes inside its own
// slot only, and the float4 slot's components no channel names hold their
// defaults.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "track_set_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace model_animation_test;

class BlockSweep : public TrackSetWorld, public testing::WithParamInterface<tb::BlockCase> {
protected:
    // Samples every track at every time of the case with `sample`, slots of
    // `size` bytes with the time at `time`; checks what each sampling wrote.
    void Sweep(PPCFunc* setup, PPCFunc* sample, const tb::BlockPlan& block, uint32_t size, uint32_t time) {
        tb::WriteBlock(image_, kBlock, block);
        Run(setup, {kSet, kBlock});
        const uint32_t tracks = static_cast<uint32_t>(block.tracks.size());
        const uint32_t slots = image_.Read<uint32_t>(kSet + ts::kSlots);
        if (tracks == 0) {
            EXPECT_EQ(slots, 0u);
            return;
        }
        ASSERT_NE(slots, 0u);
        const uint32_t first = slots - 64, words = (tracks * size + 128) / 4;
        for (uint32_t t : GetParam().times) {
            for (uint32_t i = 0; i < tracks; ++i) {
                image_.Write<uint32_t>(slots + size * i + time, t);
                const std::vector<uint32_t> before = Words(first, words);
                Run(sample, {kSet, i});
                const std::vector<uint32_t> after = Words(first, words);
                for (uint32_t w = 0; w < words; ++w) {
                    const uint32_t a = first + 4 * w;
                    if (a >= slots + size * i && a < slots + size * (i + 1)) continue;
                    EXPECT_EQ(after[w], before[w]) << "track " << i << " wrote at slots " << int32_t(a - slots);
                }
                if (size != 16) continue;
                std::set<uint32_t> named;
                const tb::TrackPlan& track = block.tracks[i];
                if (track.channel_count > 0)
                    for (const tb::ChannelPlan& c : track.channels) named.insert(c.target);
                const uint32_t defaults[] = {F34Bits(), F34Bits(), F30Bits()};
                for (uint32_t k = 0; k < 3; ++k) {
                    if (named.count(k) == 0) {
                        EXPECT_EQ(image_.Read<uint32_t>(slots + size * i + 4 * k), defaults[k]) << "track " << i;
                    }
                }
            }
        }
    }
};

TEST_P(BlockSweep, Float4SamplingWritesOnlyItsSlot) {
    Sweep(&__imp__sub_825A1E08, &__imp__sub_825A1C88, GetParam().block, 16, 12);
}

TEST_P(BlockSweep, ThirtyTwoByteSamplingWritesOnlyItsSlot) {
    Sweep(&__imp__sub_825A1218, &__imp__sub_825A0FE0, GetParam().slots32, 32, 16);
}

INSTANTIATE_TEST_SUITE_P(Blocks, BlockSweep, testing::ValuesIn(tb::StandardBlocks()),
                         [](const testing::TestParamInfo<tb::BlockCase>& info) { return info.param.name; });

}  // namespace QEL_TEST_UNIT
}  // namespace
