// Translated functions: the ground under a wheel's probe point from its track
// position (sub_820FE8F8), and the collision world's ground callback that
// asks it (sub_820FEAB0). Scalar floating-point code: each clears the flush
// bits on entry.
#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_float_ops.h"
#include "track_collision/course_files_ready.h"

using namespace ppc_ops;

// The ground height and the vector copy.
PPC_FUNC(sub_820F7AA0);
PPC_FUNC(sub_822940E0);

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }
int32_t Signed(uint64_t reg) { return static_cast<int32_t>(static_cast<uint32_t>(reg)); }

// Words of the constant page at 0x82000000.
constexpr int32_t kProbeLift = 7140;     // 0x82001BE4, added to the probe's y
constexpr int32_t kRaisedGround = 10760; // 0x82002A08, raises kinds 4 and 20
// lis r11,-32157; addi r11,r11,-32128: the no-ground normal at 0x82638280.
constexpr uint64_t kNoGroundNormalHigh = 0xFFFFFFFF82640000ull;
constexpr int32_t kNoGroundNormal = -32128;
// lis r11,-32660: the mesh record at 0x826C5B1C.
constexpr uint64_t kMeshRecordHigh = 0xFFFFFFFF826C0000ull;
constexpr int32_t kMeshRecord = 23324;

// Ground's frame (144 bytes, r29..r31 saved at its top): the probe's copy.
constexpr uint32_t kGroundFrame = 144;
constexpr uint32_t kProbe = 80;
// The callback's frame (96 bytes, r31 saved).
constexpr uint32_t kCallbackFrame = 96;

// The answer's fields and a track position's.
constexpr int32_t kClearance = 0, kNormal = 16, kVector = 32, kKind = 48, kPosition = 52;
constexpr int32_t kPoint = 16, kPositionNormal = 48, kGroundKind = 80;

// The no-ground normal's 16 bytes into the answer's normal and vector (r31).
void NoGroundVectors(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = kNoGroundNormalHigh;
    ctx.r11 = ctx.r11 + kNoGroundNormal;
    guest_frames::CopyWords(ctx, base, ctx.r31 + kNormal, ctx.r11);
    ctx.r11 = kNoGroundNormalHigh;
    ctx.r11 = ctx.r11 + kNoGroundNormal;
    guest_frames::CopyWords(ctx, base, ctx.r31 + kVector, ctx.r11);
}

}  // namespace

// sub_820FE8F8 TrackCollision::Ground(r3 hit, r4 probe point, r5 track
// position or 0; r6 not read): r3 = 1.
PPC_FUNC_IMPL(__imp__sub_820FE8F8) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kGroundFrame, 3);
    ctx.r31 = ctx.r3;  // the answer
    ctx.r30 = ctx.r4;  // the probe point
    ctx.r29 = ctx.r5;  // the track position
    if (Low(ctx.r29) == 0) {
        ctx.r11 = 0;
        PPC_STORE_U32(ctx.r31 + kPosition, ctx.r11);
        NoGroundVectors(ctx, base);
        ctx.r10 = PPC_LOAD_U32(ctx.r30 + 4);
        PPC_STORE_U32(ctx.r31 + kClearance, ctx.r10);
        ctx.r11 = 0x04000000;
        PPC_STORE_U32(ctx.r31 + kKind, ctx.r11);
        ctx.r3 = 1;
        guest_frames::Close(ctx, base, kGroundFrame, 3);
        return;
    }

    ctx.r4 = ctx.r30;
    ctx.r3 = Low(ctx.r1 + kProbe);
    ctx.lr = 0x820FE944;
    sub_822940E0(ctx, base);  // Vec4::Copy
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r30 + 4);
    ctx.f13 = Lfs(base, ctx.r11 + kProbeLift);
    ctx.f0 = Fadds(ctx.f0, ctx.f13);
    Stfs(base, ctx.r1 + kProbe + 4, ctx.f0);

    ctx.f13 = Lfs(base, ctx.r29 + kPoint + 0);
    ctx.f12 = Lfs(base, ctx.r30 + 0);
    bool same = ctx.f13 == ctx.f12;
    if (same) {
        ctx.f13 = Lfs(base, ctx.r29 + kPoint + 8);
        ctx.f12 = Lfs(base, ctx.r30 + 8);
        same = ctx.f13 == ctx.f12;
    }
    if (same) {
        ctx.f0 = Lfs(base, ctx.r29 + kPoint + 4);
        Stfs(base, ctx.r1 + kProbe + 4, ctx.f0);
        ctx.r3 = static_cast<int64_t>(static_cast<int16_t>(PPC_LOAD_U16(ctx.r29 + kGroundKind)));  // lha
    } else {
        ctx.r7 = ctx.r29 + kPositionNormal;
        ctx.r6 = 0;
        ctx.r5 = ctx.r29;
        ctx.r4 = Low(ctx.r1 + kProbe);
        ctx.r11 = kMeshRecordHigh;
        ctx.r3 = ctx.r11 + kMeshRecord;
        ctx.lr = 0x820FE9A4;
        sub_820F7AA0(ctx, base);  // TrackMesh::GroundHeight
        ctx.r11 = PPC_LOAD_U32(ctx.r1 + kProbe + 0);
        ctx.r10 = PPC_LOAD_U32(ctx.r1 + kProbe + 4);
        ctx.r9 = PPC_LOAD_U32(ctx.r1 + kProbe + 8);
        PPC_STORE_U32(ctx.r29 + kPoint + 0, ctx.r11);
        PPC_STORE_U32(ctx.r29 + kPoint + 4, ctx.r10);
        PPC_STORE_U32(ctx.r29 + kPoint + 8, ctx.r9);
    }

    if (Signed(ctx.r3) < 0) {
        PPC_STORE_U32(ctx.r31 + kPosition, ctx.r29);
        NoGroundVectors(ctx, base);
        ctx.r11 = kConstantsHigh;
        ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
        PPC_STORE_U32(ctx.r31 + kClearance, ctx.r10);
        ctx.r11 = 0x04000000;
        PPC_STORE_U32(ctx.r31 + kKind, ctx.r11);
        ctx.r11 = PPC_LOAD_U32(ctx.r30 + 0);
        ctx.r10 = PPC_LOAD_U32(ctx.r30 + 4);
        ctx.r9 = PPC_LOAD_U32(ctx.r30 + 8);
        PPC_STORE_U32(ctx.r29 + kPoint + 0, ctx.r11);
        PPC_STORE_U32(ctx.r29 + kPoint + 4, ctx.r10);
        PPC_STORE_U32(ctx.r29 + kPoint + 8, ctx.r9);
        ctx.r3 = 1;
        guest_frames::Close(ctx, base, kGroundFrame, 3);
        return;
    }

    ctx.r8 = ctx.r3;  // the kind
    PPC_STORE_U16(ctx.r29 + kGroundKind, static_cast<uint16_t>(ctx.r8));
    PPC_STORE_U32(ctx.r31 + kPosition, ctx.r29);
    ctx.r11 = PPC_LOAD_U32(ctx.r29 + kPositionNormal + 0);
    ctx.r10 = PPC_LOAD_U32(ctx.r29 + kPositionNormal + 4);
    ctx.r9 = PPC_LOAD_U32(ctx.r29 + kPositionNormal + 8);
    PPC_STORE_U32(ctx.r31 + kNormal + 0, ctx.r11);
    PPC_STORE_U32(ctx.r31 + kNormal + 4, ctx.r10);
    PPC_STORE_U32(ctx.r31 + kNormal + 8, ctx.r9);
    PPC_STORE_U32(ctx.r31 + kKind, ctx.r8);
    ctx.r4 = ctx.r31 + kNormal;
    ctx.r3 = ctx.r31 + kVector;
    ctx.lr = 0x820FEA44;
    sub_822940E0(ctx, base);  // Vec4::Copy

    ctx.f0 = Lfs(base, ctx.r1 + kProbe + 4);
    ctx.r8 = PPC_LOAD_U32(ctx.r31 + kKind);
    ctx.r8 = Low(ctx.r8) & ~16u;  // rlwinm r8,r8,0,28,26
    if (Low(ctx.r8) == 4) {
        ctx.r11 = kConstantsHigh;
        ctx.f13 = Lfs(base, ctx.r11 + kRaisedGround);
        ctx.f0 = Fadds(ctx.f0, ctx.f13);
    }
    ctx.f13 = Lfs(base, ctx.r30 + 4);
    ctx.f13 = Fsubs(ctx.f13, ctx.f0);
    Stfs(base, ctx.r31 + kClearance, ctx.f13);
    ctx.r3 = 1;
    guest_frames::Close(ctx, base, kGroundFrame, 3);
}

// sub_820FEAB0 TrackCollision::GroundCallback(r3 hit, r4 probe point, r5
// track position or 0): Ground, then the kind's bits 24-30 cleared; r3 = 1.
PPC_FUNC_IMPL(__imp__sub_820FEAB0) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kCallbackFrame, 1);
    ctx.r31 = ctx.r3;
    // qel-fix: a query while the course's mesh or route is not relocated (one
    // after the course's unload) reads no mesh: it answers as without a
    // track position.
    if (!track_collision::CourseFilesReady(base)) {
        track_collision::WarnCourseFilesNotReady(base, "TrackCollision::GroundCallback");
        ctx.r5 = 0;
    }
    ctx.r6 = 1;
    ctx.lr = 0x820FEAD0;
    sub_820FE8F8(ctx, base);  // TrackCollision::Ground
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kKind);
    ctx.r11 = Low(ctx.r11) & 0x80FFFFFFu;  // rlwinm r11,r11,0,8,0
    PPC_STORE_U32(ctx.r31 + kKind, ctx.r11);
    ctx.r3 = 1;
    guest_frames::Close(ctx, base, kCallbackFrame, 1);
}
