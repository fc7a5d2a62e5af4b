// The track sets' natives against their translated forms: an image with the
// scrambled title constants, keyframe blocks from the shared builder, sets
// viewing them with slot arrays in plain memory, and the test adapters that
// run a native without an override on the registers its translated function
// takes.
#pragma once

#include <bit>
#include <cstdint>
#include <vector>

#include "guest/fp_mode.h"
#include "guest/register_words.h"
#include "kivo/ppc_context.h"
#include "model_animation/track_set_natives.h"
#include "records/model.h"
#include "records/track_sets.h"
#include "support/guest_image.h"
#include "support/title_constants.h"
#include "support/track_blocks.h"

namespace track_set_forms {

namespace ts = track_sets;
using test_support::GuestImage;
using test_support::physics::ConstantSet;

inline constexpr uint32_t kBlock = test_support::kScratch;             // the first keyframe block
inline constexpr uint32_t kSecondBlock = test_support::kScratch + 0x00200000u;
inline constexpr uint32_t kSlots = test_support::kScratch + 0x00400000u;   // a slot array in plain memory
inline constexpr uint32_t kSecondSlots = test_support::kScratch + 0x00500000u;
inline constexpr uint32_t kModel = test_support::kScratch + 0x00600000u;
inline constexpr uint32_t kSet = kModel + model::kFloat4Tracks;
inline constexpr uint32_t kSet32 = kModel + model::kTracks32;

inline uint32_t Bits(float value) { return std::bit_cast<uint32_t>(value); }

// Keys, tracks and blocks come from the shared builder.
namespace tb = test_support::track_blocks;
using tb::KeyAt;
using tb::KeyPlan;

// A set viewing the block at `data` (0: empty) with its slots at `slots`,
// each slot of `size` bytes filled with a pattern and its time at `time`
// set to `start`.
inline void WriteSet(const GuestImage& image, uint32_t set, uint32_t data, uint32_t slots, uint32_t count,
                     uint32_t size, uint32_t time, float start) {
    image.Write<uint32_t>(set + ts::kBlock, data);
    image.Write<uint32_t>(set + ts::kCountWord, data == 0 ? 0 : data + ts::kDataCount);
    image.Write<uint32_t>(set + ts::kFirstTrack, data == 0 ? 0 : data + ts::kDataTracks);
    image.Write<uint32_t>(set + ts::kStart, Bits(start));
    image.Write<uint32_t>(set + ts::kSlots, slots);
    for (uint32_t i = 0; i < count; ++i) {
        for (uint32_t k = 0; k < size; k += 4) image.Write<uint32_t>(slots + size * i + k, 0xA5000000u + i * 256 + k);
        image.Write<uint32_t>(slots + size * i + time, Bits(start));
    }
    // The words just after the array, which a channel aimed past its slot
    // would reach.
    for (uint32_t k = 0; k < 64; k += 4) image.Write<uint32_t>(slots + size * count + k, 0x5A5A0000u + k);
}

inline GuestImage ScrambledImage() {
    GuestImage image;
    test_support::physics::WriteTitleConstants(image, ConstantSet::kScrambled);
    return image;
}

inline float TitleFloat(uint32_t address) { return test_support::physics::TitleK(address, ConstantSet::kScrambled); }

// The test adapters: a native without an override on the registers its
// translated function takes, leaving r3 and f1 as that function does.
using guest::Low;

inline void RunKeyInterpolate(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    ctx.f1 = model_animation::KeyInterpolate(base, Low(ctx.r3), Low(ctx.r4), ctx.f1);
}
inline void RunCurveSample(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    uint32_t segment = 0;
    ctx.f1 = model_animation::CurveSample(base, Low(ctx.r3), Low(ctx.r4), ctx.f1, &segment);
    ctx.r3 = segment;
}
// r3 is left as it came when no channel ran (no channel's keys are at 0 here).
template <void (*Sample)(uint8_t*, uint32_t, uint32_t, double*, uint32_t*)>
void RunSample(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    uint32_t segment = 0;
    Sample(base, Low(ctx.r3), Low(ctx.r4), &ctx.f1, &segment);
    if (segment != 0) ctx.r3 = segment;
}
inline void RunSampleFloat4(PPCContext& ctx, uint8_t* base) { RunSample<&model_animation::TrackSetSampleFloat4>(ctx, base); }
inline void RunSample32(PPCContext& ctx, uint8_t* base) { RunSample<&model_animation::TrackSetSample32>(ctx, base); }
inline void RunAdvance(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    ctx.r3 = model_animation::TrackSetAdvance(base, Low(ctx.r3), Low(ctx.r4), ctx.f1, &ctx.f1) ? 1 : 0;
}
inline void RunAdvance32(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    ctx.r3 = model_animation::TrackSetAdvance32(base, Low(ctx.r3), Low(ctx.r4), ctx.f1, &ctx.f1) ? 1 : 0;
}
inline void RunClear(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    model_animation::TrackSetClear(base, Low(ctx.r3));
}
inline void RunView(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    model_animation::TrackSetView(base, Low(ctx.r3), Low(ctx.r4));
}
inline void RunCount(PPCContext& ctx, uint8_t* base) {
    // integer work only: the flush mode stays
    ctx.r3 = model_animation::TrackSetCount(base, Low(ctx.r3));
}
inline void RunTrack(PPCContext& ctx, uint8_t* base) {
    // integer work only: the flush mode stays
    ctx.r3 = model_animation::TrackSetTrack(base, Low(ctx.r3), Low(ctx.r4));
}
inline void RunChannels(PPCContext& ctx, uint8_t* base) {
    // integer work only: the flush mode stays
    ctx.r3 = model_animation::TrackSetChannels(base, Low(ctx.r3), Low(ctx.r4));
}
inline void RunStartTime(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    ctx.f1 = model_animation::TrackSetStartTime(base, Low(ctx.r3), static_cast<int32_t>(Low(ctx.r4)));
}
inline void RunEndTime(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    ctx.f1 = model_animation::TrackSetEndTime(base, Low(ctx.r3), static_cast<int32_t>(Low(ctx.r4)));
}

}  // namespace track_set_forms
