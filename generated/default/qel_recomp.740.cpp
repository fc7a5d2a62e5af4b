// Translated functions: the animation track sets. A set is a 20-byte view of
// a keyframe block (track records, their channels, the channels' keys) with
// an array of slots, one per track, that hold the track's time and the values
// sampled at it. Here: the constructor, the clear and view, the accessors,
// the key interpolation and the curve sampling, the sampling of float4 and
// 32-byte slots, the time steps, the masked copy and the model's per-call
// animation of its two sampled sets. The set-ups and releases are in
// qel_recomp.741.cpp.
#include "guest_frames.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/guest_call.h"
#include "records/model.h"
#include "records/track_sets.h"

namespace ts = track_sets;

using namespace ppc_ops;
using game_core::Call;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// The frames of the functions that call: the back chain and the parameter
// area below the saved registers.
constexpr uint32_t kFrame = 112;

// lis r11,-32256: the high half of the title's float words.
constexpr uint64_t kConstants = kConstantsHigh;

}  // namespace

// TrackSet::Clear (0x825A6670): r3 = set. Block, count word and first track
// 0; the start time F34; the slots word untouched.
PPC_FUNC_IMPL(__imp__sub_825A6670) {
    EnterScalar(ctx);
    ctx.r11 = kConstants;
    ctx.r10 = 0;
    ctx.f0 = Lfs(base, Low(ctx.r11) + ts::kZeroLow);
    PPC_STORE_U32(Low(ctx.r3) + ts::kBlock, Low(ctx.r10));
    PPC_STORE_U32(Low(ctx.r3) + ts::kCountWord, Low(ctx.r10));
    PPC_STORE_U32(Low(ctx.r3) + ts::kFirstTrack, Low(ctx.r10));
    Stfs(base, Low(ctx.r3) + ts::kStart, ctx.f0);
}

// TrackSet::View (0x825A6690): r3 = set, r4 = block. A block: the set views
// it (the count word at +16, the tracks at +20, its start time); none: the
// clear. The slots word untouched either way.
PPC_FUNC_IMPL(__imp__sub_825A6690) {
    EnterScalar(ctx);
    if (Low(ctx.r4) == 0) {
        sub_825A6670(ctx, base);  // b TrackSet::Clear
        return;
    }
    ctx.r11 = Low(ctx.r4) + ts::kDataCount;
    ctx.r10 = Low(ctx.r4) + ts::kDataTracks;
    ctx.f0 = Lfs(base, Low(ctx.r4) + ts::kDataStart);
    PPC_STORE_U32(Low(ctx.r3) + ts::kBlock, Low(ctx.r4));
    PPC_STORE_U32(Low(ctx.r3) + ts::kCountWord, Low(ctx.r11));
    PPC_STORE_U32(Low(ctx.r3) + ts::kFirstTrack, Low(ctx.r10));
    Stfs(base, Low(ctx.r3) + ts::kStart, ctx.f0);
}

// TrackSet::Count (0x825A66D8): r3 = set. r3 = the track count; 0 when empty.
PPC_FUNC_IMPL(__imp__sub_825A66D8) {
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + ts::kBlock);
    if (Low(ctx.r11) == 0) {
        ctx.r3 = 0;
        return;
    }
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + ts::kCountWord);
    ctx.r3 = PPC_LOAD_U32(Low(ctx.r11));
}

// TrackSet::Track (0x825A2000): r3 = set, r4 = index (not range-tested).
// r3 = the 80-byte track record; 0 when empty.
PPC_FUNC_IMPL(__imp__sub_825A2000) {
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + ts::kBlock);
    if (Low(ctx.r11) == 0) {
        ctx.r3 = 0;
        return;
    }
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r3) + ts::kFirstTrack);
    ctx.r9 = Low(ctx.r4) * ts::kTrackSize;  // mulli r9,r4,80
    ctx.r3 = Low(ctx.r10) + Low(ctx.r9);
}

// TrackSet::Channels (0x825A2030): r3 = set, r4 = index. r3 = the track's
// first channel, its record's offset from the block; 0 when empty.
PPC_FUNC_IMPL(__imp__sub_825A2030) {
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + ts::kBlock);
    if (Low(ctx.r11) == 0) {
        ctx.r3 = 0;
        return;
    }
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r3) + ts::kFirstTrack);
    ctx.r9 = Low(ctx.r4) * ts::kTrackSize;
    ctx.r10 = Low(ctx.r10) + Low(ctx.r9);
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r10) + ts::kTrackChannels);
    ctx.r3 = Low(ctx.r10) + Low(ctx.r11);
}

// TrackSet::StartTime (0x825A1F08) and TrackSet::EndTime (0x825A1F50): r3 =
// set, r4 = index. f1 = F34 when empty; the block's time for index -1; else
// the track record's.
namespace {
void TrackTime(PPCContext& ctx, uint8_t* base, uint32_t block_field, uint32_t record_size, uint32_t record_field) {
    EnterScalar(ctx);
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + ts::kBlock);
    if (Low(ctx.r11) == 0) {
        ctx.r11 = kConstants;
        ctx.f1 = Lfs(base, Low(ctx.r11) + ts::kZeroLow);
        return;
    }
    if (static_cast<int32_t>(Low(ctx.r4)) == -1) {
        ctx.f1 = Lfs(base, Low(ctx.r11) + block_field);
        return;
    }
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r3) + ts::kFirstTrack);
    ctx.r9 = Low(ctx.r4) * record_size;
    ctx.r10 = Low(ctx.r10) + Low(ctx.r9);
    ctx.f1 = Lfs(base, Low(ctx.r10) + record_field);
}
}  // namespace

PPC_FUNC_IMPL(__imp__sub_825A1F08) { TrackTime(ctx, base, ts::kDataStart, ts::kTrackSize, ts::kTrackStart); }

PPC_FUNC_IMPL(__imp__sub_825A1F50) { TrackTime(ctx, base, ts::kDataEnd, ts::kTrackSize, ts::kTrackEnd); }

// TrackSet::Track352 (0x825A6648): r3 = set, r4 = index. r3 = the 352-byte
// track record; 0 when empty.
PPC_FUNC_IMPL(__imp__sub_825A6648) {
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + ts::kBlock);
    if (Low(ctx.r11) == 0) {
        ctx.r3 = 0;
        return;
    }
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r3) + ts::kFirstTrack);
    ctx.r9 = Low(ctx.r4) * ts::kTrack352Size;  // mulli r9,r4,352
    ctx.r3 = Low(ctx.r10) + Low(ctx.r9);
}

// TrackSet::StartTime352 (0x825A6608): as TrackSet::StartTime, a track's
// start time at +204 of its 352-byte record.
PPC_FUNC_IMPL(__imp__sub_825A6608) { TrackTime(ctx, base, ts::kDataStart, ts::kTrack352Size, ts::kTrack352Start); }

// Key::Interpolate (0x825A66F8): r3 = key k0, r4 = key k1, f1 = t. f1 = the
// segment's value at t; its kind from k0's flags: linear (2, over 8), step
// (8), else cubic. Every step is rounded to single.
PPC_FUNC_IMPL(__imp__sub_825A66F8) {
    EnterScalar(ctx);
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + ts::kKeyFlags);
    if ((Low(ctx.r11) & ts::kLinearFlag) != 0) {
        ctx.f0 = Lfs(base, Low(ctx.r4) + ts::kKeyValue);   // y1
        ctx.f13 = Lfs(base, Low(ctx.r3) + ts::kKeyValue);  // y0
        ctx.f12 = Lfs(base, Low(ctx.r4) + ts::kKeyTime);   // t1
        ctx.f11 = Lfs(base, Low(ctx.r3) + ts::kKeyTime);   // t0
        ctx.f0 = Fsubs(ctx.f0, ctx.f13);                   // y1 - y0
        ctx.f12 = Fsubs(ctx.f12, ctx.f11);                 // t1 - t0
        ctx.f0 = Fdivs(ctx.f0, ctx.f12);                   // slope
        ctx.f12 = Fsubs(ctx.f1, ctx.f11);                  // t - t0
        ctx.f1 = Fmadds(ctx.f0, ctx.f12, ctx.f13);
        return;
    }
    if ((Low(ctx.r11) & ts::kStepFlag) != 0) {
        ctx.f1 = Lfs(base, Low(ctx.r3) + ts::kKeyValue);
        return;
    }
    ctx.r11 = kConstants;
    ctx.f0 = Lfs(base, Low(ctx.r3) + ts::kKeyTime);         // t0
    ctx.f13 = Lfs(base, Low(ctx.r4) + ts::kKeyTime);        // t1
    ctx.f12 = Lfs(base, Low(ctx.r3) + ts::kKeyValue);       // y0
    ctx.f11 = Lfs(base, Low(ctx.r4) + ts::kKeyValue);       // y1
    ctx.f10 = Lfs(base, Low(ctx.r3) + ts::kKeyOutTangent);  // m0
    ctx.f9 = Lfs(base, Low(ctx.r4) + ts::kKeyInTangent);    // m1
    ctx.f8 = Lfs(base, Low(ctx.r11) + ts::kOneLow);         // F30
    ctx.f7 = Lfs(base, Low(ctx.r11) + ts::kCubicLow);       // F21E8
    ctx.f6 = Fsubs(ctx.f1, ctx.f0);                         // d = t - t0
    ctx.f13 = Fsubs(ctx.f13, ctx.f0);                       // L = t1 - t0
    ctx.f11 = Fsubs(ctx.f12, ctx.f11);                      // dv = y0 - y1
    ctx.f13 = Fdivs(ctx.f6, ctx.f13);                       // s = d / L
    ctx.f0 = Fsubs(ctx.f13, ctx.f8);                        // u = s - F30
    ctx.f9 = Fmuls(ctx.f9, ctx.f13);                        // a = m1 * s
    ctx.f8 = Fmsubs(ctx.f0, ctx.f7, ctx.f8);                // b = u * F21E8 - F30
    ctx.f6 = Fmuls(ctx.f6, ctx.f0);                         // d2 = d * u
    ctx.f10 = Fmadds(ctx.f10, ctx.f0, ctx.f9);              // c = m0 * u + a
    ctx.f8 = Fmuls(ctx.f8, ctx.f11);                        // b * dv
    ctx.f8 = Fmuls(ctx.f8, ctx.f13);                        // * s
    ctx.f8 = Fmuls(ctx.f8, ctx.f13);                        // e = * s
    ctx.f10 = Fmadds(ctx.f10, ctx.f6, ctx.f8);              // f = c * d2 + e
    ctx.f1 = Fadds(ctx.f10, ctx.f12);                       // f + y0
}

// Curve::Sample (0x825A1F98): r3 = first key, r4 = key count K, f1 = t. f1 =
// key 0's value for K below 2; the last key's value when t is not below its
// time or t is not a number; else the segment that ends at the first key
// whose time exceeds t, interpolated (a time before key 0 extrapolates the
// first segment).
PPC_FUNC_IMPL(__imp__sub_825A1F98) {
    EnterScalar(ctx);
    if (Low(ctx.r4) < 2) {
        ctx.f1 = Lfs(base, Low(ctx.r3) + ts::kKeyValue);
        return;
    }
    ctx.r11 = Low(ctx.r4) - 1;
    ctx.r11 = Low(ctx.r11) * ts::kKeySize;
    ctx.r11 = Low(ctx.r11) + Low(ctx.r3);  // the last key
    ctx.f0 = Lfs(base, Low(ctx.r11) + ts::kKeyTime);
    if (ctx.f1 >= ctx.f0 || ctx.f1 != ctx.f1) {  // fcmpu; bge / fcmpu f1,f1; bun
        ctx.f1 = Lfs(base, Low(ctx.r11) + ts::kKeyValue);
        return;
    }
    ctx.r9 = ctx.r4;  // K
    ctx.r10 = 1;
    ctx.r4 = Low(ctx.r3) + ts::kKeySize;
    for (;;) {
        // qel-fix: the title's search has no bound; past a last key whose
        // time is not a number it walks off the channel into whatever
        // follows. It stops after the last key here and answers its value.
        if (Low(ctx.r10) >= Low(ctx.r9)) {
            ctx.f1 = Lfs(base, Low(ctx.r11) + ts::kKeyValue);
            return;
        }
        ctx.f0 = Lfs(base, Low(ctx.r4) + ts::kKeyTime);
        if (ctx.f0 > ctx.f1) break;
        ctx.r10 = Low(ctx.r10) + 1;
        ctx.r4 = Low(ctx.r4) + ts::kKeySize;
    }
    ctx.r3 = Low(ctx.r4) - ts::kKeySize;
    sub_825A66F8(ctx, base);  // b Key::Interpolate
}

// TrackSet::SampleFloat4 (0x825A1C88): r3 = set, r4 = track. Components 0
// and 1 = F34 and 2 = F30; then each channel of the track, sampled at the
// slot's time (+12, read afresh: a channel aimed at it moves the time of the
// ones after it), is stored at its component.
PPC_FUNC_IMPL(__imp__sub_825A1C88) {
    EnterScalar(ctx);
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + ts::kBlock);
    if (Low(ctx.r11) == 0) return;
    guest_frames::Open(ctx, base, kFrame, 4);
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r3) + ts::kSlots);
    ctx.r9 = Low(ctx.r4) << 4;
    ctx.r31 = Low(ctx.r10) + Low(ctx.r9);  // the slot
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r3) + ts::kFirstTrack);
    ctx.r9 = Low(ctx.r4) * ts::kTrackSize;
    ctx.r30 = Low(ctx.r10) + Low(ctx.r9);  // the track record
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r30) + ts::kTrackChannels);
    ctx.r29 = Low(ctx.r10) + Low(ctx.r11);  // its first channel
    ctx.r10 = kConstants;
    ctx.f0 = Lfs(base, Low(ctx.r10) + ts::kZeroLow);
    ctx.f13 = Lfs(base, Low(ctx.r10) + ts::kOneLow);
    Stfs(base, Low(ctx.r31) + 0, ctx.f0);
    Stfs(base, Low(ctx.r31) + 4, ctx.f0);
    Stfs(base, Low(ctx.r31) + 8, ctx.f13);
    ctx.r28 = 0;
    for (;;) {
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r30) + ts::kTrackChannelCount);
        if (static_cast<int32_t>(Low(ctx.r28)) >= static_cast<int32_t>(Low(ctx.r11))) break;
        ctx.f1 = Lfs(base, Low(ctx.r31) + ts::kFloat4Time);
        ctx.r4 = PPC_LOAD_U32(Low(ctx.r29) + ts::kChannelKeyCount);
        ctx.r3 = Low(ctx.r29) + ts::kChannelKeys;
        Call(ctx, base, &sub_825A1F98, 0x825A1D14);
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r29) + ts::kChannelTarget);
        // qel-fix: a float4 slot has four components; the title stores a
        // channel aimed at 4 or more past the slot. Such a channel stores
        // nothing.
        if (Low(ctx.r11) < ts::kFloat4Components) Stfs(base, Low(ctx.r31) + (Low(ctx.r11) << 2), ctx.f1);
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r29) + ts::kChannelKeyCount);
        ctx.r11 = Low(ctx.r11) * ts::kKeySize;
        ctx.r29 = Low(ctx.r29) + Low(ctx.r11) + ts::kChannelKeys;
        ctx.r28 = Low(ctx.r28) + 1;
    }
    guest_frames::Close(ctx, base, kFrame, 4);
}

// TrackSet::Sample32 (0x825A0FE0): r3 = set, r4 = track. The slot's mask
// (+20) = 0; then per channel: the mask gains the channel's component bit
// (none for a target with bit 32), the channel is sampled at the slot's time
// (+16, read afresh) and stored at its component. Components no channel
// names keep what they held.
PPC_FUNC_IMPL(__imp__sub_825A0FE0) {
    EnterScalar(ctx);
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + ts::kBlock);
    if (Low(ctx.r11) == 0) return;
    guest_frames::Open(ctx, base, kFrame, 4);
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r3) + ts::kSlots);
    ctx.r9 = Low(ctx.r4) << 5;
    ctx.r31 = Low(ctx.r10) + Low(ctx.r9);
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r3) + ts::kFirstTrack);
    ctx.r9 = Low(ctx.r4) * ts::kTrackSize;
    ctx.r30 = Low(ctx.r10) + Low(ctx.r9);
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r30) + ts::kTrackChannels);
    ctx.r29 = Low(ctx.r10) + Low(ctx.r11);
    ctx.r10 = 0;
    PPC_STORE_U32(Low(ctx.r31) + ts::kSlot32Mask, Low(ctx.r10));
    ctx.r28 = 0;
    for (;;) {
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r30) + ts::kTrackChannelCount);
        if (static_cast<int32_t>(Low(ctx.r28)) >= static_cast<int32_t>(Low(ctx.r11))) break;
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r29) + ts::kChannelTarget);
        // qel-fix: a 32-byte slot has eight components; the title stores a
        // channel aimed at 8 or more past the slot (and sets a mask bit for
        // it). Such a channel stores nothing and sets no bit.
        const bool inside = Low(ctx.r11) < ts::kSlot32Components;
        if (inside && (Low(ctx.r11) & ts::kSlot32NoMaskBit) == 0) {
            ctx.r10 = PPC_LOAD_U32(Low(ctx.r31) + ts::kSlot32Mask);
            ctx.r9 = 1u << (Low(ctx.r11) & 31u);  // slw r9,r9,r11
            ctx.r10 = Low(ctx.r10) | Low(ctx.r9);
            PPC_STORE_U32(Low(ctx.r31) + ts::kSlot32Mask, Low(ctx.r10));
        }
        ctx.f1 = Lfs(base, Low(ctx.r31) + ts::kSlot32Time);
        ctx.r4 = PPC_LOAD_U32(Low(ctx.r29) + ts::kChannelKeyCount);
        ctx.r3 = Low(ctx.r29) + ts::kChannelKeys;
        Call(ctx, base, &sub_825A1F98, 0x825A1070);
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r29) + ts::kChannelTarget);
        if (Low(ctx.r11) < ts::kSlot32Components) Stfs(base, Low(ctx.r31) + (Low(ctx.r11) << 2), ctx.f1);
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r29) + ts::kChannelKeyCount);
        ctx.r11 = Low(ctx.r11) * ts::kKeySize;
        ctx.r29 = Low(ctx.r29) + Low(ctx.r11) + ts::kChannelKeys;
        ctx.r28 = Low(ctx.r28) + 1;
    }
    guest_frames::Close(ctx, base, kFrame, 4);
}

// TrackSet::Advance (0x825A1D68) and TrackSet::Advance32 (0x825A10A8): r3 =
// set, r4 = track, f1 = dt. The slot's time += dt, stored; past the track's
// end it lands on the start, below the start on the end (the overshoot
// dropped). r3 = 1 when it wrapped, else 0 (0 when empty).
namespace {
void AdvanceTime(PPCContext& ctx, uint8_t* base, uint32_t shift, uint32_t time_field, uint32_t site) {
    EnterScalar(ctx);
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + ts::kBlock);
    if (Low(ctx.r11) == 0) {
        ctx.r3 = 0;
        return;
    }
    guest_frames::Open(ctx, base, kFrame, 3, 2);
    ctx.r31 = Low(ctx.r3);
    ctx.r30 = Low(ctx.r4);
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + ts::kSlots);
    ctx.r10 = Low(ctx.r30) << shift;
    ctx.r29 = Low(ctx.r11) + Low(ctx.r10) + time_field;  // the time
    ctx.f0 = Lfs(base, Low(ctx.r29));
    ctx.f31 = Fadds(ctx.f0, ctx.f1);
    Stfs(base, Low(ctx.r29), ctx.f31);
    Call(ctx, base, &sub_825A1F50, site);  // r3, r4 as they came: the end
    ctx.f30 = ctx.f1;
    ctx.r3 = ctx.r31;
    ctx.r4 = ctx.r30;
    Call(ctx, base, &sub_825A1F08, site + 16);  // the start
    if (ctx.f31 > ctx.f30) {
        Stfs(base, Low(ctx.r29), ctx.f1);
        ctx.r3 = 1;
    } else if (ctx.f1 > ctx.f31) {
        Stfs(base, Low(ctx.r29), ctx.f30);
        ctx.r3 = 1;
    } else {
        ctx.r3 = 0;
    }
    guest_frames::Close(ctx, base, kFrame, 3, 2);
}
}  // namespace

PPC_FUNC_IMPL(__imp__sub_825A1D68) { AdvanceTime(ctx, base, 4, ts::kFloat4Time, 0x825A1DA8); }

PPC_FUNC_IMPL(__imp__sub_825A10A8) { AdvanceTime(ctx, base, 5, ts::kSlot32Time, 0x825A10E8); }

// TrackSet::CopyMasked32 (0x825A1148): r3 = set, r4 = destination (16 bytes),
// r5 = track. By the slot's mask: bits 0 to 2 copy components 0 to 2, bit 3
// writes F30 minus component 3; the other words stay.
PPC_FUNC_IMPL(__imp__sub_825A1148) {
    EnterScalar(ctx);
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + ts::kBlock);
    if (Low(ctx.r11) == 0) return;
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + ts::kSlots);
    ctx.r10 = Low(ctx.r5) << 5;
    ctx.r11 = Low(ctx.r11) + Low(ctx.r10);
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r11) + ts::kSlot32Mask);
    for (uint32_t k = 0; k < 3; ++k) {
        if ((Low(ctx.r10) & (1u << k)) == 0) continue;
        ctx.f0 = Lfs(base, Low(ctx.r11) + 4 * k);
        Stfs(base, Low(ctx.r4) + 4 * k, ctx.f0);
    }
    if ((Low(ctx.r10) & 8u) != 0) {
        ctx.r9 = kConstants;
        ctx.f0 = Lfs(base, Low(ctx.r9) + ts::kOneLow);
        ctx.f13 = Lfs(base, Low(ctx.r11) + 12);
        ctx.f0 = Fsubs(ctx.f0, ctx.f13);
        Stfs(base, Low(ctx.r4) + 12, ctx.f0);
    }
}

// Model::Animate (0x82594B60): r3 = model. Every track of the float4 set at
// +304 is sampled, then stepped by F30; then every track of the 32-byte set
// at +364 alike. The counts are read again before each track; r3 = the last
// count read.
namespace {
void AnimateSet(PPCContext& ctx, uint8_t* base, uint32_t set, PPCFunc* sample, PPCFunc* advance, uint32_t site) {
    ctx.r30 = 0;
    for (;;) {
        ctx.r3 = Low(ctx.r31) + set;
        Call(ctx, base, &sub_825A66D8, site);
        if (Low(ctx.r30) >= Low(ctx.r3)) break;
        ctx.r3 = Low(ctx.r31) + set;
        ctx.r4 = ctx.r30;
        Call(ctx, base, sample, site + 16);
        ctx.r11 = kConstants;
        ctx.r3 = Low(ctx.r31) + set;
        ctx.r4 = ctx.r30;
        ctx.f1 = Lfs(base, Low(ctx.r11) + ts::kOneLow);
        Call(ctx, base, advance, site + 36);
        ctx.r30 = Low(ctx.r30) + 1;
    }
}
}  // namespace

PPC_FUNC_IMPL(__imp__sub_82594B60) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kFrame, 2);
    ctx.r31 = Low(ctx.r3);
    AnimateSet(ctx, base, model::kFloat4Tracks, &sub_825A1C88, &sub_825A1D68, 0x82594B84);
    AnimateSet(ctx, base, model::kTracks32, &sub_825A0FE0, &sub_825A10A8, 0x82594BC4);
    guest_frames::Close(ctx, base, kFrame, 2);
}

// TrackSet::TrackSet (0x825A1B70): r3 = set. The clear, then no slots. r3 =
// the set.
PPC_FUNC_IMPL(__imp__sub_825A1B70) {
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = Low(ctx.r3);
    Call(ctx, base, &sub_825A6670, 0x825A1B88);
    ctx.r11 = 0;
    PPC_STORE_U32(Low(ctx.r31) + ts::kSlots, Low(ctx.r11));
    ctx.r3 = ctx.r31;
    guest_frames::Close(ctx, base, kFrame, 1);
}
