// Translated functions: the skeleton's lifetime and loading. The base part's
// and the animated skeleton's constructors, destructors and frees, the data
// view, SkeletonBase::Init with its per-instance arrays (cursors, pose
// records, node matrices, soft-node records), the node times' allocation,
// count and seeding from an animation block through the first cursor, and
// the cursor's clear and view. The animation and the matrix composition are
// in qel_recomp.751.cpp.
#include "guest_frames.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/guest_call.h"
#include "records/skeleton.h"
#include "skeleton_steps.h"

namespace sk = skeleton;

using namespace ppc_ops;
using game_core::Call;
using skeleton_steps::InNodes;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }
int32_t Signed(uint64_t reg) { return static_cast<int32_t>(static_cast<uint32_t>(reg)); }

constexpr uint32_t kFrame = 112;
constexpr uint64_t kConstants = kConstantsHigh;  // lis r11,-32256
constexpr uint32_t kOneLow = sk::kOneWord - kConstantsHigh;
constexpr uint32_t kZeroLow = sk::kZeroWord - kConstantsHigh;
constexpr uint32_t kFloatOne = 0x3F800000u;  // lis r10,16256

// A deleting destructor: r3 = skeleton, r4 = flags. The class table word
// stored first when `vtable` is not 0, then `destroy` (called from
// `destroy_site`), then operator delete on the object (from `delete_site`)
// when bit 0 of the flags is set; r3 = the skeleton.
void DestroyAndDelete(PPCContext& ctx, uint8_t* base, uint32_t vtable, PPCFunc* destroy, uint32_t destroy_site,
                      uint32_t delete_site) {
    guest_frames::Open(ctx, base, kFrame, 2);
    ctx.r31 = Low(ctx.r3);
    ctx.r30 = Low(ctx.r4);
    if (vtable != 0) {
        ctx.r11 = vtable;
        PPC_STORE_U32(Low(ctx.r31) + sk::kVtable, Low(ctx.r11));
    }
    Call(ctx, base, destroy, destroy_site);
    if ((Low(ctx.r30) & 1) != 0) {
        ctx.r3 = ctx.r31;
        Call(ctx, base, &sub_825A70E8, delete_site);  // operator delete
    }
    ctx.r3 = ctx.r31;
    guest_frames::Close(ctx, base, kFrame, 2);
}

}  // namespace

// SkeletonBase::SkeletonBase (0x8259A140): r3 = skeleton. The base vtable;
// the base matrix the identity; the data view's first word 0; the nine words
// +128..+160 (arrays, flag, root, cursor count) 0. r3 = the skeleton.
PPC_FUNC_IMPL(__imp__sub_8259A140) {
    ctx.r11 = sk::kBaseVtable;
    ctx.r10 = 0;
    ctx.r9 = kFloatOne;
    PPC_STORE_U32(Low(ctx.r3) + sk::kVtable, Low(ctx.r11));
    for (uint32_t row = 0; row < 4; ++row) {
        for (uint32_t column = 0; column < 4; ++column) {
            PPC_STORE_U32(Low(ctx.r3) + sk::kBaseMatrix + sk::kRowSize * row + 4 * column,
                          row == column ? Low(ctx.r9) : Low(ctx.r10));
        }
    }
    PPC_STORE_U32(Low(ctx.r3) + sk::kHeader, Low(ctx.r10));
    for (uint32_t k = 0; k < sk::kZeroedWords; ++k) PPC_STORE_U32(Low(ctx.r3) + sk::kZeroedFirst + 4 * k, Low(ctx.r10));
}

// Skeleton::Skeleton (0x82599758): r3 = skeleton. The base constructor, the
// node times 0, the skeleton's vtable. r3 = the skeleton.
PPC_FUNC_IMPL(__imp__sub_82599758) {
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = Low(ctx.r3);
    Call(ctx, base, &sub_8259A140, 0x8259976C);
    ctx.r11 = 0;
    ctx.r10 = sk::kSkeletonVtable;
    PPC_STORE_U32(Low(ctx.r31) + sk::kNodeTimes, Low(ctx.r11));
    PPC_STORE_U32(Low(ctx.r31) + sk::kVtable, Low(ctx.r10));
    ctx.r3 = ctx.r31;
    guest_frames::Close(ctx, base, kFrame, 1);
}

// SkeletonBase::Free (0x8259A228): r3 = skeleton. The cursor array (a plain
// block), then the blocks 16 bytes before the pose records, the soft-node
// records and the owned node matrices, each when its word is not 0; then the
// four words 0. The node matrices in use (+148) are not touched: a caller's
// array is never freed here.
PPC_FUNC_IMPL(__imp__sub_8259A228) {
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = Low(ctx.r3);
    ctx.r3 = PPC_LOAD_U32(Low(ctx.r31) + sk::kCursors);
    if (Low(ctx.r3) != 0) Call(ctx, base, &sub_825A71C0, 0x8259A248);
    ctx.r3 = PPC_LOAD_U32(Low(ctx.r31) + sk::kPoses);
    if (Low(ctx.r3) != 0) {
        ctx.r3 = Low(ctx.r3) - sk::kArrayHeader;
        Call(ctx, base, &sub_825A71C0, 0x8259A25C);
    }
    ctx.r3 = PPC_LOAD_U32(Low(ctx.r31) + sk::kSoftNodes);
    if (Low(ctx.r3) != 0) {
        ctx.r3 = Low(ctx.r3) - sk::kArrayHeader;
        Call(ctx, base, &sub_825A71C0, 0x8259A270);
    }
    ctx.r3 = PPC_LOAD_U32(Low(ctx.r31) + sk::kOwnedMatrices);
    if (Low(ctx.r3) != 0) {
        ctx.r3 = Low(ctx.r3) - sk::kArrayHeader;
        Call(ctx, base, &sub_825A71C0, 0x8259A284);
    }
    ctx.r11 = 0;
    PPC_STORE_U32(Low(ctx.r31) + sk::kCursors, Low(ctx.r11));
    PPC_STORE_U32(Low(ctx.r31) + sk::kPoses, Low(ctx.r11));
    PPC_STORE_U32(Low(ctx.r31) + sk::kSoftNodes, Low(ctx.r11));
    PPC_STORE_U32(Low(ctx.r31) + sk::kOwnedMatrices, Low(ctx.r11));
    guest_frames::Close(ctx, base, kFrame, 1);
}

// SkeletonBase::~SkeletonBase (0x8259A9D0): r3 = skeleton. The base vtable,
// then b SkeletonBase::Free.
PPC_FUNC_IMPL(__imp__sub_8259A9D0) {
    ctx.r11 = sk::kBaseVtable;
    PPC_STORE_U32(Low(ctx.r3) + sk::kVtable, Low(ctx.r11));
    sub_8259A228(ctx, base);
}

// Skeleton::~Skeleton (0x825999C8): r3 = skeleton. The skeleton's vtable;
// the node times freed when there are any, +176 = 0; then the base
// destructor.
PPC_FUNC_IMPL(__imp__sub_825999C8) {
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = Low(ctx.r3);
    ctx.r11 = sk::kSkeletonVtable;
    PPC_STORE_U32(Low(ctx.r31) + sk::kVtable, Low(ctx.r11));
    ctx.r3 = PPC_LOAD_U32(Low(ctx.r31) + sk::kNodeTimes);
    if (Low(ctx.r3) != 0) Call(ctx, base, &sub_825A71C0, 0x825999F0);
    ctx.r11 = 0;
    PPC_STORE_U32(Low(ctx.r31) + sk::kNodeTimes, Low(ctx.r11));
    ctx.r3 = ctx.r31;
    Call(ctx, base, &sub_8259A9D0, 0x82599A00);
    guest_frames::Close(ctx, base, kFrame, 1);
}

// Skeleton::DeletingDestructor (0x82599BE0): r3 = skeleton, r4 = flags. The
// destructor's steps; the object freed with operator delete when bit 0 of
// the flags is set. r3 = the skeleton.
PPC_FUNC_IMPL(__imp__sub_82599BE0) {
    DestroyAndDelete(ctx, base, 0, &sub_825999C8, 0x82599BF8, 0x82599C08);  // Skeleton::~Skeleton
}

// SkeletonBase::DeletingDestructor (0x8259B600): r3 = skeleton, r4 = flags.
// The base vtable, SkeletonBase::Free, then operator delete of the object
// when bit 0 of the flags is set. r3 = the skeleton.
PPC_FUNC_IMPL(__imp__sub_8259B600) {
    DestroyAndDelete(ctx, base, sk::kBaseVtable, &sub_8259A228, 0x8259B620, 0x8259B630);  // SkeletonBase::Free
}

// Skeleton::FreeNodeValues (0x825997A0): r3 = skeleton. The node times freed
// when there are any; +176 = 0.
PPC_FUNC_IMPL(__imp__sub_825997A0) {
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = Low(ctx.r3);
    ctx.r3 = PPC_LOAD_U32(Low(ctx.r31) + sk::kNodeTimes);
    if (Low(ctx.r3) != 0) Call(ctx, base, &sub_825A71C0, 0x825997C0);
    ctx.r11 = 0;
    PPC_STORE_U32(Low(ctx.r31) + sk::kNodeTimes, Low(ctx.r11));
    guest_frames::Close(ctx, base, kFrame, 1);
}

// SkeletonCursor::Clear (0x825A2068): r3 = cursor. Block, count word, first
// entry and +16 0; the start time c0.
PPC_FUNC_IMPL(__imp__sub_825A2068) {
    EnterScalar(ctx);
    ctx.r11 = kConstants;
    ctx.r10 = 0;
    ctx.f0 = Lfs(base, Low(ctx.r11) + kZeroLow);
    PPC_STORE_U32(Low(ctx.r3) + sk::kCursorBlock, Low(ctx.r10));
    PPC_STORE_U32(Low(ctx.r3) + sk::kCursorCountWord, Low(ctx.r10));
    PPC_STORE_U32(Low(ctx.r3) + sk::kCursorFirstEntry, Low(ctx.r10));
    Stfs(base, Low(ctx.r3) + sk::kCursorStart, ctx.f0);
    PPC_STORE_U32(Low(ctx.r3) + sk::kCursorWord16, Low(ctx.r10));
}

// SkeletonCursor::View (0x825A2090): r3 = cursor, r4 = animation block (may
// be 0). TrackSet::View, then +16 = 0.
PPC_FUNC_IMPL(__imp__sub_825A2090) {
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = Low(ctx.r3);
    Call(ctx, base, &sub_825A6690, 0x825A20A4);
    ctx.r11 = 0;
    PPC_STORE_U32(Low(ctx.r31) + sk::kCursorWord16, Low(ctx.r11));
    guest_frames::Close(ctx, base, kFrame, 1);
}

// SkeletonBase::BuildDataView (0x825A21A8): r3 = view (skeleton + 80), r4 =
// data block. +0 the block; +4..+28 the block plus its seven offsets at
// +16..+40; +32 the block plus the offset at +44, +36 that plus 16; +40 the
// block plus the offset at +48; +44 the node count less the second-pass
// count.
PPC_FUNC_IMPL(__imp__sub_825A21A8) {
    PPC_STORE_U32(Low(ctx.r3) + 0, Low(ctx.r4));
    for (uint32_t k = 0; k < sk::kViewOffsetCount; ++k) {
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r4) + sk::kViewOffsets + 4 * k);
        ctx.r11 = Low(ctx.r11) + Low(ctx.r4);
        PPC_STORE_U32(Low(ctx.r3) + 4 + 4 * k, Low(ctx.r11));
    }
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r4) + sk::kDataOffset112);
    ctx.r11 = Low(ctx.r11) + Low(ctx.r4);
    ctx.r10 = Low(ctx.r11) + sk::kView116Step;
    PPC_STORE_U32(Low(ctx.r3) + (sk::kView112 - sk::kView), Low(ctx.r11));
    PPC_STORE_U32(Low(ctx.r3) + (sk::kView116 - sk::kView), Low(ctx.r10));
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r4) + sk::kDataOffsetQuads);
    ctx.r11 = Low(ctx.r11) + Low(ctx.r4);
    PPC_STORE_U32(Low(ctx.r3) + (sk::kQuads - sk::kView), Low(ctx.r11));
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r4) + sk::kDataNodeCount);
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r4) + sk::kDataSecondCount);
    ctx.r11 = Low(ctx.r11) - Low(ctx.r10);
    PPC_STORE_U32(Low(ctx.r3) + (sk::kPlainCount - sk::kView), Low(ctx.r11));
}

namespace {

// Every row's w (+12, +28, +44, +60) of `count` 64-byte records from r10 on
// set to f0; with `state`, each record's +52 = 1 too.
void FillRows(PPCContext& ctx, uint8_t* base, uint32_t rows, bool state) {
    for (ctx.r9 = Low(ctx.r29); Low(ctx.r9) != 0; ctx.r9 = Low(ctx.r9) - 1) {
        for (uint32_t row = 0; row < rows; ++row) Stfs(base, Low(ctx.r10) + sk::kRowSize * row + sk::kRowW, ctx.f0);
        if (state) {
            ctx.r8 = sk::kSoftStateTakesForces;
            PPC_STORE_U32(Low(ctx.r10) + sk::kSoftState, Low(ctx.r8));
        }
        ctx.r10 = Low(ctx.r10) + sk::kMatrixSize;
    }
}

// li r3,-1 past the largest count; else count * size + 16.
void HeaderedRequest(PPCContext& ctx, uint32_t size, uint32_t largest) {
    if (Low(ctx.r29) > largest) {
        ctx.r3 = sk::kRefusedRequest;
        return;
    }
    ctx.r3 = Low(ctx.r29) * size;
    ctx.r3 = Low(ctx.r3) > sk::kHeaderedBytesBound ? sk::kRefusedRequest : Low(ctx.r3) + sk::kArrayHeader;
}

}  // namespace

// SkeletonBase::Init (0x8259A9E0): r3 = skeleton, r4 = data block, r5 = node
// matrices or 0, r6 = cursor count (s32). SkeletonBase::Free; the cursor
// count (at least 1) at +160; the cursors, each cleared; the data view; with
// nodes, the pose records and (unless the caller gave an array) the owned
// node matrices; with second-pass nodes, the soft-node records; +140 = the
// pose records + 144 * S. A refused request leaves its word 0 and its array
// uninitialised. r31 = skeleton, r30 = data, r28 = matrices, r29 = the count
// at hand, r27 = the new block, r26 = the cursor being cleared.
PPC_FUNC_IMPL(__imp__sub_8259A9E0) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kFrame, 6);
    ctx.r31 = Low(ctx.r3);
    ctx.r30 = Low(ctx.r4);
    ctx.r28 = Low(ctx.r5);
    ctx.r29 = Low(ctx.r6);
    Call(ctx, base, &sub_8259A228, 0x8259AA08);  // SkeletonBase::Free
    if (Signed(ctx.r29) < 1) ctx.r29 = 1;
    PPC_STORE_U32(Low(ctx.r31) + sk::kCursorCount, Low(ctx.r29));
    // The cursors: 20 bytes each, no header.
    ctx.r3 = Low(ctx.r29) > sk::kLargestCursorCount ? sk::kRefusedRequest : Low(ctx.r29) * sk::kCursorSize;
    Call(ctx, base, &sub_825A6940, 0x8259AA34);
    ctx.r27 = Low(ctx.r3);
    if (Low(ctx.r27) != 0) {
        ctx.r26 = Low(ctx.r27);
        for (ctx.r29 = PPC_LOAD_U32(Low(ctx.r31) + sk::kCursorCount); Signed(ctx.r29) > 0; ctx.r29 = Low(ctx.r29) - 1) {
            ctx.r3 = ctx.r26;
            Call(ctx, base, &sub_825A2068, 0x8259AA50);  // SkeletonCursor::Clear
            ctx.r26 = Low(ctx.r26) + sk::kCursorSize;
        }
    }
    PPC_STORE_U32(Low(ctx.r31) + sk::kCursors, Low(ctx.r27));
    ctx.r3 = Low(ctx.r31) + sk::kView;
    ctx.r4 = ctx.r30;
    Call(ctx, base, &sub_825A21A8, 0x8259AA68);  // SkeletonBase::BuildDataView
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + sk::kHeader);
    ctx.r29 = PPC_LOAD_U32(Low(ctx.r11) + sk::kDataNodeCount);
    if (Low(ctx.r29) != 0) {
        // The pose records.
        HeaderedRequest(ctx, sk::kPoseSize, sk::kLargestPoseCount);
        Call(ctx, base, &sub_825A6940, 0x8259AA9C);
        ctx.r27 = Low(ctx.r3);
        if (Low(ctx.r27) != 0) {
            PPC_STORE_U32(Low(ctx.r27), Low(ctx.r29));
            ctx.r27 = Low(ctx.r27) + sk::kArrayHeader;
            ctx.r11 = kConstants;
            ctx.f0 = Lfs(base, Low(ctx.r11) + kOneLow);
            ctx.r8 = 0;
            ctx.r10 = ctx.r27;
            for (ctx.r9 = Low(ctx.r29); Low(ctx.r9) != 0; ctx.r9 = Low(ctx.r9) - 1) {
                for (uint32_t row = 0; row < 4; ++row)
                    Stfs(base, Low(ctx.r10) + sk::kRowSize * row + sk::kRowW, ctx.f0);
                for (uint32_t k = 0; k < sk::kPoseComponents; ++k)
                    PPC_STORE_U32(Low(ctx.r10) + sk::kPoseKeyIndices + 4 * k, Low(ctx.r8));
                PPC_STORE_U32(Low(ctx.r10) + sk::kPoseWord132, Low(ctx.r8));
                ctx.r10 = Low(ctx.r10) + sk::kPoseSize;
            }
        }
        PPC_STORE_U32(Low(ctx.r31) + sk::kPoses, Low(ctx.r27));
        // The node matrices: the caller's, or an owned array.
        if (Low(ctx.r28) != 0) {
            PPC_STORE_U32(Low(ctx.r31) + sk::kMatrices, Low(ctx.r28));
        } else {
            HeaderedRequest(ctx, sk::kMatrixSize, sk::kLargestMatrixCount);
            Call(ctx, base, &sub_825A6940, 0x8259AB2C);
            ctx.r27 = Low(ctx.r3);
            if (Low(ctx.r27) != 0) {
                PPC_STORE_U32(Low(ctx.r27), Low(ctx.r29));
                ctx.r27 = Low(ctx.r27) + sk::kArrayHeader;
                ctx.r11 = kConstants;
                ctx.f0 = Lfs(base, Low(ctx.r11) + kOneLow);
                ctx.r10 = ctx.r27;
                FillRows(ctx, base, 4, false);
            }
            PPC_STORE_U32(Low(ctx.r31) + sk::kOwnedMatrices, Low(ctx.r27));
            PPC_STORE_U32(Low(ctx.r31) + sk::kMatrices, Low(ctx.r27));
        }
    }
    // The soft-node records, one per second-pass node.
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + sk::kHeader);
    ctx.r29 = PPC_LOAD_U32(Low(ctx.r11) + sk::kDataSecondCount);
    if (Low(ctx.r29) != 0) {
        HeaderedRequest(ctx, sk::kSoftNodeSize, sk::kLargestMatrixCount);
        Call(ctx, base, &sub_825A6940, 0x8259ABB0);
        ctx.r27 = Low(ctx.r3);
        if (Low(ctx.r27) != 0) {
            PPC_STORE_U32(Low(ctx.r27), Low(ctx.r29));
            ctx.r27 = Low(ctx.r27) + sk::kArrayHeader;
            ctx.r11 = kConstants;
            ctx.f0 = Lfs(base, Low(ctx.r11) + kOneLow);
            ctx.r10 = ctx.r27;
            FillRows(ctx, base, 3, true);
        }
        PPC_STORE_U32(Low(ctx.r31) + sk::kSoftNodes, Low(ctx.r27));
    }
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + sk::kHeader);
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r11) + sk::kDataSecondFirst);
    ctx.r9 = PPC_LOAD_U32(Low(ctx.r31) + sk::kPoses);
    ctx.r10 = Low(ctx.r10) * sk::kPoseSize;  // mulli r10,r10,144
    ctx.r10 = Low(ctx.r10) + Low(ctx.r9);
    PPC_STORE_U32(Low(ctx.r31) + sk::kSecondPoses, Low(ctx.r10));
    guest_frames::Close(ctx, base, kFrame, 6);
}

// Skeleton::NodeCount (0x82599880): r3 = skeleton. r3 = the header's node
// count when the skeleton has node times, else 0.
PPC_FUNC_IMPL(__imp__sub_82599880) {
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + sk::kNodeTimes);
    if (Low(ctx.r11) == 0) {
        ctx.r3 = 0;
        return;
    }
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + sk::kHeader);
    ctx.r3 = PPC_LOAD_U32(Low(ctx.r11) + sk::kDataNodeCount);
}

// Skeleton::AllocNodeMatrices (0x82599A20): r3 = skeleton, r4 = data block,
// r5 = node matrices or 0. SkeletonBase::Init with one cursor; the old node
// times freed; N * 16 bytes of new ones (none for N = 0; 0xFFFFFFFF asked
// for N of 0x10000000 or more), each node's start, end and current time c0.
PPC_FUNC_IMPL(__imp__sub_82599A20) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kFrame, 2);
    ctx.r31 = Low(ctx.r3);
    ctx.r6 = 1;
    Call(ctx, base, &sub_8259A9E0, 0x82599A40);  // SkeletonBase::Init
    ctx.r3 = PPC_LOAD_U32(Low(ctx.r31) + sk::kNodeTimes);
    if (Low(ctx.r3) != 0) Call(ctx, base, &sub_825A71C0, 0x82599A50);
    ctx.r11 = 0;
    PPC_STORE_U32(Low(ctx.r31) + sk::kNodeTimes, Low(ctx.r11));
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + sk::kHeader);
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r11) + sk::kDataNodeCount);
    if (Low(ctx.r11) != 0) {
        ctx.r3 = Low(ctx.r11) > sk::kLargestNodeTimeCount ? sk::kRefusedRequest : Low(ctx.r11) * sk::kNodeTimeSize;
        Call(ctx, base, &sub_825A6940, 0x82599A7C);
        PPC_STORE_U32(Low(ctx.r31) + sk::kNodeTimes, Low(ctx.r3));
    }
    for (ctx.r30 = 0;; ctx.r30 = Low(ctx.r30) + 1) {
        ctx.r3 = ctx.r31;
        Call(ctx, base, &sub_82599880, 0x82599A94);  // Skeleton::NodeCount
        if (Signed(ctx.r30) >= Signed(ctx.r3)) break;
        ctx.r11 = kConstants;
        ctx.f0 = Lfs(base, Low(ctx.r11) + kZeroLow);
        ctx.r10 = PPC_LOAD_U32(Low(ctx.r31) + sk::kNodeTimes);
        ctx.r9 = Low(ctx.r30) << 4;
        ctx.r10 = Low(ctx.r10) + Low(ctx.r9);
        Stfs(base, Low(ctx.r10) + sk::kTimeStart, ctx.f0);
        Stfs(base, Low(ctx.r10) + sk::kTimeEnd, ctx.f0);
        Stfs(base, Low(ctx.r10) + sk::kTimeCurrent, ctx.f0);
    }
    guest_frames::Close(ctx, base, kFrame, 2);
}

// Skeleton::LoadNodeValues (0x825997E0): r3 = skeleton, r4 = animation
// block. Nothing without node times. The first cursor views the block; each
// entry's node gets the entry's start and end times and, as its current
// time, the start just stored. r31 = skeleton, r30 = the cursor, r29 = the
// entry index.
PPC_FUNC_IMPL(__imp__sub_825997E0) {
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + sk::kNodeTimes);
    if (Low(ctx.r11) == 0) return;
    guest_frames::Open(ctx, base, kFrame, 3);
    ctx.r31 = Low(ctx.r3);
    ctx.r30 = PPC_LOAD_U32(Low(ctx.r31) + sk::kCursors);
    ctx.r3 = ctx.r30;
    Call(ctx, base, &sub_825A2090, 0x82599808);  // SkeletonCursor::View
    for (ctx.r29 = 0;; ctx.r29 = Low(ctx.r29) + 1) {
        // The entry count, read again each round (none for a null block).
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r30) + sk::kCursorBlock);
        if (Low(ctx.r11) == 0) break;
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r30) + sk::kCursorCountWord);
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r11));
        if (Signed(ctx.r29) >= Signed(ctx.r11)) break;
        ctx.r10 = PPC_LOAD_U32(Low(ctx.r30) + sk::kCursorFirstEntry);
        ctx.r9 = Low(ctx.r29) * sk::kEntrySize;
        ctx.r10 = Low(ctx.r10) + Low(ctx.r9);  // the entry
        ctx.r9 = PPC_LOAD_U32(Low(ctx.r10) + sk::kEntryNode);
        // qel-fix: the title takes the entry's node unchecked and writes its
        // times wherever the index points. An entry whose node lies outside
        // [0, N) is skipped.
        ctx.r8 = PPC_LOAD_U32(Low(ctx.r31) + sk::kHeader);
        ctx.r8 = PPC_LOAD_U32(Low(ctx.r8) + sk::kDataNodeCount);
        if (!InNodes(ctx.r9, ctx.r8)) continue;
        ctx.r8 = PPC_LOAD_U32(Low(ctx.r31) + sk::kNodeTimes);
        ctx.r9 = Low(ctx.r9) << 4;
        ctx.r8 = Low(ctx.r8) + Low(ctx.r9);  // the node's times
        ctx.r7 = PPC_LOAD_U32(Low(ctx.r10) + sk::kEntryStart);
        ctx.r6 = PPC_LOAD_U32(Low(ctx.r10) + sk::kEntryEnd);
        PPC_STORE_U32(Low(ctx.r8) + sk::kTimeStart, Low(ctx.r7));
        PPC_STORE_U32(Low(ctx.r8) + sk::kTimeEnd, Low(ctx.r6));
        ctx.r7 = PPC_LOAD_U32(Low(ctx.r8) + sk::kTimeStart);
        PPC_STORE_U32(Low(ctx.r8) + sk::kTimeCurrent, Low(ctx.r7));
    }
    guest_frames::Close(ctx, base, kFrame, 3);
}
