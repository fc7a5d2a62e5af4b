// Translated functions: the animation track sets' set-ups, the 208-byte
// slots' fill from their records, and the releases. A set-up frees the old
// slots, views the new block and takes one slot per track from the title's
// operator new[]; the kinds of 16, 32 and 208 bytes have a 16-byte header
// whose first word is the count, the float kind none. Every new slot's time
// is the block's start time. The releases free through operator delete[].
#include "guest_frames.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/guest_call.h"
#include "records/track_sets.h"

namespace ts = track_sets;

using namespace ppc_ops;
using game_core::Call;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

constexpr uint32_t kFrame = 112;
constexpr uint64_t kConstants = kConstantsHigh;

// The kinds a set-up builds.
struct SlotKind {
    uint32_t size;
    uint32_t largest;  // the largest count asked for; above it 0xFFFFFFFF bytes
    bool header;
    uint32_t time;         // the time field
    uint32_t fourths;      // how many 16-byte vectors' fourth floats get F30 (0: none)
    uint32_t site;         // the guest address of the set-up, for the return addresses
    bool fill208 = false;  // each slot then filled from its 352-byte record
};

constexpr SlotKind kFloat4{ts::kFloat4SlotSize, ts::kLargestFloat4, true, ts::kFloat4Time, 1, 0x825A1E08u};
constexpr SlotKind k32{ts::kSlot32Size, ts::kLargest32, true, ts::kSlot32Time, 1, 0x825A1218u};
constexpr SlotKind kFloat{ts::kFloatSlotSize, ts::kLargestFloat, false, ts::kFloatTime, 0, 0x825A1BE8u};
constexpr SlotKind k208{ts::kSlot208Size,    ts::kLargest208, true, ts::kSlot208Time,
                        ts::kSlot208Vectors, 0x825A1A38u,     true};

// r3 = set, r4 = block: the old slots freed, +16 = 0, the view, then the new
// slots. r31 = set, r30 = count, r29 = the new slots, r28 = the slot index.
void Setup(PPCContext& ctx, uint8_t* base, const SlotKind& kind) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kFrame, 4);
    ctx.r31 = Low(ctx.r3);
    ctx.r30 = Low(ctx.r4);
    ctx.r3 = PPC_LOAD_U32(Low(ctx.r31) + ts::kSlots);
    if (Low(ctx.r3) != 0) {
        if (kind.header) ctx.r3 = Low(ctx.r3) - ts::kArrayHeader;
        Call(ctx, base, &sub_825A71C0, kind.site + 0x28);
    }
    ctx.r11 = 0;
    PPC_STORE_U32(Low(ctx.r31) + ts::kSlots, Low(ctx.r11));
    ctx.r3 = ctx.r31;
    ctx.r4 = ctx.r30;
    Call(ctx, base, &sub_825A6690, kind.site + 0x3C);
    ctx.r3 = ctx.r31;
    Call(ctx, base, &sub_825A66D8, kind.site + 0x44);
    ctx.r30 = Low(ctx.r3);
    if (Low(ctx.r30) == 0) {
        guest_frames::Close(ctx, base, kFrame, 4);
        return;
    }
    // cmplw r30,largest; bgt: li r3,-1; else the slots' bytes (and the header).
    if (Low(ctx.r30) > kind.largest) {
        ctx.r3 = ts::kRefusedRequest;
    } else {
        ctx.r3 = Low(ctx.r30) * kind.size;
        if (kind.header) ctx.r3 = Low(ctx.r3) + ts::kArrayHeader;
    }
    Call(ctx, base, &sub_825A6940, kind.site + 0x60);
    if (Low(ctx.r3) == 0) {
        guest_frames::Close(ctx, base, kFrame, 4);
        return;
    }
    ctx.r29 = Low(ctx.r3);
    if (kind.header) {
        PPC_STORE_U32(Low(ctx.r29), Low(ctx.r30));
        ctx.r29 = Low(ctx.r29) + ts::kArrayHeader;
    }
    if (kind.fourths != 0) {
        ctx.r11 = kConstants;
        ctx.f0 = Lfs(base, Low(ctx.r11) + ts::kOneLow);
        ctx.r10 = ctx.r29;
        for (ctx.r9 = Low(ctx.r30); Low(ctx.r9) != 0; ctx.r9 = Low(ctx.r9) - 1) {
            for (uint32_t v = 0; v < kind.fourths; ++v) Stfs(base, Low(ctx.r10) + 16 * v + ts::kSlotFourth, ctx.f0);
            ctx.r10 = Low(ctx.r10) + kind.size;
        }
    }
    PPC_STORE_U32(Low(ctx.r31) + ts::kSlots, Low(ctx.r29));
    for (ctx.r28 = 0; Low(ctx.r28) < Low(ctx.r30); ctx.r28 = Low(ctx.r28) + 1) {
        ctx.r3 = ctx.r31;
        ctx.r4 = 0xFFFFFFFFu;  // li r4,-1: the block's start
        Call(ctx, base, &sub_825A1F08, kind.site + 0xB0);
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + ts::kSlots);
        ctx.r10 = Low(ctx.r28) * kind.size;
        Stfs(base, Low(ctx.r11) + Low(ctx.r10) + kind.time, ctx.f1);
        if (kind.fill208) {
            ctx.r3 = ctx.r31;
            ctx.r4 = ctx.r28;
            Call(ctx, base, &sub_825A1938, kind.site + 0xCC);
        }
    }
    guest_frames::Close(ctx, base, kFrame, 4);
}

// r3 = set: the slots (the block 16 bytes before them when `header`) freed
// when there are any; +16 = 0 either way.
void Release(PPCContext& ctx, uint8_t* base, bool header, uint32_t site) {
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = Low(ctx.r3);
    ctx.r3 = PPC_LOAD_U32(Low(ctx.r31) + ts::kSlots);
    if (Low(ctx.r3) != 0) {
        if (header) ctx.r3 = Low(ctx.r3) - ts::kArrayHeader;
        Call(ctx, base, &sub_825A71C0, site);
    }
    ctx.r11 = 0;
    PPC_STORE_U32(Low(ctx.r31) + ts::kSlots, Low(ctx.r11));
    guest_frames::Close(ctx, base, kFrame, 1);
}

}  // namespace

// TrackSet::SetupFloat4 (0x825A1E08): r3 = set, r4 = block (may be 0).
// 16-byte slots, +12 the time.
PPC_FUNC_IMPL(__imp__sub_825A1E08) { Setup(ctx, base, kFloat4); }

// TrackSet::Setup32 (0x825A1218): r3 = set, r4 = block. 32-byte slots, +16
// the time.
PPC_FUNC_IMPL(__imp__sub_825A1218) { Setup(ctx, base, k32); }

// TrackSet::SetupFloat (0x825A1BE8): r3 = set, r4 = block. A plain array of
// 4-byte times.
PPC_FUNC_IMPL(__imp__sub_825A1BE8) { Setup(ctx, base, kFloat); }

// TrackSet::Setup208 (0x825A1A38): r3 = set, r4 = block. 208-byte slots, each
// vector's fourth float F30, +196 the time, then the fill from the track's
// record.
PPC_FUNC_IMPL(__imp__sub_825A1A38) { Setup(ctx, base, k208); }

// TrackSet::Init208 (0x825A1938): r3 = set, r4 = track. The slot's +64..+191
// from the 352-byte record's +64..+191, +192 from its +212, +200 from its
// +216. Nothing when empty.
PPC_FUNC_IMPL(__imp__sub_825A1938) {
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + ts::kBlock);
    if (Low(ctx.r11) == 0) return;
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + ts::kSlots);
    ctx.r10 = Low(ctx.r4) * ts::kSlot208Size;
    ctx.r31 = Low(ctx.r11) + Low(ctx.r10);
    Call(ctx, base, &sub_825A6648, 0x825A1964);
    for (uint32_t k = 0; k < ts::kTrack352CopiedBytes; k += 4) {
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + ts::kTrack352Copied + k);
        PPC_STORE_U32(Low(ctx.r31) + ts::kSlot208Copied + k, Low(ctx.r11));
    }
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + ts::kTrack352First);
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r3) + ts::kTrack352Second);
    PPC_STORE_U32(Low(ctx.r31) + ts::kSlot208First, Low(ctx.r11));
    PPC_STORE_U32(Low(ctx.r31) + ts::kSlot208Second, Low(ctx.r10));
    guest_frames::Close(ctx, base, kFrame, 1);
}

// TrackSet::ReleaseArray (0x825A11D0): r3 = set. Slots with a header freed;
// +16 = 0.
PPC_FUNC_IMPL(__imp__sub_825A11D0) { Release(ctx, base, true, 0x825A11F4u); }

// TrackSet::Release (0x825A1BA8): r3 = set. A plain slot array freed; +16 = 0.
PPC_FUNC_IMPL(__imp__sub_825A1BA8) { Release(ctx, base, false, 0x825A1BC8u); }
