// Model::Animate: the float4 set at +304 and the 32-byte set at +364
// sampled at each track's time and then stepped by F30, on every call.
#include <gtest/gtest.h>

#include <string>

#include "records/model.h"
#include "track_set_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace model_animation_test;

constexpr uint32_t kModel = kScratch + 0x5000;
constexpr uint32_t kBlock32 = kScratch + 0x6000;

struct Range {
    float start, end;
};

class ModelAnimation : public TrackSetWorld {
protected:
    // Tracks whose one linear channel answers 10 + t (target `target`) over
    // keys at 0 and 8, with their own ranges; the block starts at 0.5.
    void PlaceBlock(uint32_t address, const std::vector<Range>& ranges, uint32_t target) {
        tb::BlockPlan block;
        block.start = Bits(0.5f);
        block.end = Bits(9.0f);
        for (const Range& r : ranges) {
            tb::TrackPlan track;
            track.channel_count = 1;
            track.channels.push_back(
                {target, {{Bits(0.0f), 2, Bits(10.0f), 0, 0}, {Bits(8.0f), 2, Bits(18.0f), 0, 0}}});
            track.start = Bits(r.start);
            track.end = Bits(r.end);
            block.tracks.push_back(track);
        }
        tb::WriteBlock(image_, address, block);
    }
    // The time after one step as the title takes it: the sum rounded to
    // single, then the wrap to the track's other end.
    float Stepped(float t, const Range& r) const {
        const float sum = t + F30();
        if (sum > r.end) return r.start;
        if (r.start > sum) return r.end;
        return sum;
    }
};

TEST_F(ModelAnimation, EachCallSamplesEveryTrackAtItsTimeThenStepsItByF30) {
    const std::vector<Range> float4 = {{0.5f, 3.0f}, {1.0f, 2.0f}};
    const std::vector<Range> slots32 = {{0.25f, 4.0f}, {2.0f, 2.5f}, {0.5f, 0.75f}};
    PlaceBlock(kBlock, float4, 1);
    PlaceBlock(kBlock32, slots32, 2);
    Run(&__imp__sub_825A1B70, {kModel + model::kFloat4Tracks});
    Run(&__imp__sub_825A1B70, {kModel + model::kTracks32});
    Run(&__imp__sub_825A1E08, {kModel + model::kFloat4Tracks, kBlock});
    Run(&__imp__sub_825A1218, {kModel + model::kTracks32, kBlock32});
    const uint32_t slots4 = image_.Read<uint32_t>(kModel + model::kFloat4Tracks + ts::kSlots);
    const uint32_t slots32_at = image_.Read<uint32_t>(kModel + model::kTracks32 + ts::kSlots);
    std::vector<float> t4(float4.size(), 0.5f), t32(slots32.size(), 0.5f);
    for (int call = 0; call < 12; ++call) {
        EXPECT_EQ(R3(&__imp__sub_82594B60, {kModel}), 3u) << "the last count read is the 32-byte set's";
        for (uint32_t i = 0; i < float4.size(); ++i) {
            const uint32_t slot = slots4 + 16 * i;
            EXPECT_EQ(Words(slot, 3), (std::vector<uint32_t>{F34Bits(), Bits(10.0f + t4[i]), F30Bits()}))
                << "call " << call << " track " << i;
            t4[i] = Stepped(t4[i], float4[i]);
            EXPECT_EQ(image_.Read<uint32_t>(slot + 12), Bits(t4[i])) << "call " << call << " track " << i;
        }
        for (uint32_t i = 0; i < slots32.size(); ++i) {
            const uint32_t slot = slots32_at + 32 * i;
            EXPECT_EQ(image_.Read<uint32_t>(slot + 8), Bits(10.0f + t32[i])) << "call " << call << " track " << i;
            EXPECT_EQ(image_.Read<uint32_t>(slot + 20), 4u);
            t32[i] = Stepped(t32[i], slots32[i]);
            EXPECT_EQ(image_.Read<uint32_t>(slot + 16), Bits(t32[i])) << "call " << call << " track " << i;
        }
    }
    // Every track wrapped at least once in twelve steps of 1.0625.
    EXPECT_NE(t4[0], 0.5f + 12 * F30());
}

TEST_F(ModelAnimation, AModelWithEmptySetsChangesNothing) {
    Run(&__imp__sub_825A1B70, {kModel + model::kFloat4Tracks});
    Run(&__imp__sub_825A1B70, {kModel + model::kTracks32});
    const std::vector<uint32_t> before = Words(kModel, 128);
    EXPECT_EQ(R3(&__imp__sub_82594B60, {kModel}), 0u);
    EXPECT_EQ(Words(kModel, 128), before);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
