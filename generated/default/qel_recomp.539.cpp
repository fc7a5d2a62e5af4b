// Translated functions: following a point along the route and the point of a
// route position. Follow keeps its working words in its 176-byte frame: the
// current position at +80 (s16 section, s16 offset), the best shoulder
// position at +84, the best squared distance at +88 (f32) and the branch
// counter at +92 (s32), whose address it hands to TakeBranch. NoteShoulder
// (128-byte frame) tests one position with LocateShoulder and keeps the
// nearest shoulder slice; Point normalises a copy of the position in its
// 112-byte frame at +80 and copies that slice's centre out. Follow's
// callees open their frames below its own: NoteShoulder's at r1 - 128,
// FullSearch's at r1 - 192.
#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"

using namespace ppc_ops;

namespace {

using guest_frames::Close;
using guest_frames::Open;

constexpr int32_t kFileSections = 12;  // the file's section table
constexpr int32_t kSlices = 124;       // a section's first slice
constexpr int32_t kSliceSize = 84;
constexpr int32_t kX = 0;
constexpr int32_t kY = 4;
constexpr int32_t kZ = 8;
constexpr int32_t kLinkNegativeSide = 28 + 4 * 6;  // link 6's section
constexpr int32_t kLinkPositiveSide = 28 + 4 * 8;  // link 8's section
// The title's words below 0x82000000 + 0x8000.
constexpr int32_t kFarDistance = 10260;   // 0x82002814: the first best squared distance
constexpr int32_t kHeightBound = 10764;   // 0x82002A0C: bound on a search result's squared height gap

constexpr uint32_t kFollowFrame = 176;
constexpr int32_t kCurrent = 80;
constexpr int32_t kBest = 84;
constexpr int32_t kBestDistance = 88;
constexpr int32_t kBranchCounter = 92;
constexpr uint32_t kNoteFrame = 128;
constexpr uint32_t kPointFrame = 112;
constexpr int32_t kPointCopy = 80;

constexpr int kPasses = 6;

uint64_t SignHalf(uint64_t half) {
    return static_cast<uint64_t>(static_cast<int64_t>(static_cast<int16_t>(static_cast<uint16_t>(half))));
}
int32_t S32(uint64_t reg) { return static_cast<int32_t>(static_cast<uint32_t>(reg)); }

// lwz r11,0(route); lwz r11,12(r11); lhz r10,0(pos); rlwinm r10,r10,2,14,29;
// lwzx r11,r11,r10: the section record of the position at `position`, in r11.
void SectionOf(PPCContext& ctx, uint8_t* base, uint64_t route, uint64_t position) {
    ctx.r11 = PPC_LOAD_U32(route + 0);
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kFileSections);
    ctx.r10 = PPC_LOAD_U16(position + 0);
    ctx.r10 = Rlwinm(ctx.r10, 2, 14, 29);
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + ctx.r10);
}

// The above, then lha r9,2(pos); mulli r9,r9,84; add r11,r11,r9: the slice
// of the position less 124, in r11, the position not normalised.
void SliceOf(PPCContext& ctx, uint8_t* base, uint64_t route, uint64_t position) {
    SectionOf(ctx, base, route, position);
    ctx.r9 = SignHalf(PPC_LOAD_U16(position + 2));
    ctx.r9 = ctx.r9 * kSliceSize;
    ctx.r11 = ctx.r11 + ctx.r9;
}

}  // namespace

// sub_820FA860 TrackRoute::Point(r3 route, r4 out, r5 position): out = the
// centre of the normalised copy's slice and the one word, unless Normalize
// answers 0 (then nothing is written). The position word is not changed.
PPC_FUNC_IMPL(__imp__sub_820FA860) {
    Open(ctx, base, kPointFrame, 2);
    ctx.r31 = ctx.r4;
    ctx.r30 = ctx.r3;
    ctx.r11 = PPC_LOAD_U32(ctx.r5 + 0);
    PPC_STORE_U32(ctx.r1 + kPointCopy, static_cast<uint32_t>(ctx.r11));
    ctx.r4 = static_cast<uint32_t>(ctx.r1 + kPointCopy);
    ctx.r5 = 0;
    ctx.lr = 0x820FA888;
    sub_820F9FE8(ctx, base);  // TrackRoute::Normalize
    if (static_cast<uint32_t>(ctx.r3) != 0) {
        SliceOf(ctx, base, ctx.r30, ctx.r1 + kPointCopy);
        ctx.r10 = PPC_LOAD_U32(ctx.r11 + kSlices + kX);
        ctx.r9 = PPC_LOAD_U32(ctx.r11 + kSlices + kY);
        ctx.r8 = PPC_LOAD_U32(ctx.r11 + kSlices + kZ);
        ctx.r7 = kConstantsHigh;
        ctx.r7 = PPC_LOAD_U32(ctx.r7 + kOne);
        PPC_STORE_U32(ctx.r31 + 0, static_cast<uint32_t>(ctx.r10));
        PPC_STORE_U32(ctx.r31 + 4, static_cast<uint32_t>(ctx.r9));
        PPC_STORE_U32(ctx.r31 + 8, static_cast<uint32_t>(ctx.r8));
        PPC_STORE_U32(ctx.r31 + 12, static_cast<uint32_t>(ctx.r7));
    }
    Close(ctx, base, kPointFrame, 2);
}
PPC_FORWARD(sub_820FA860)
