// Translated functions: the collision world's wall hook (sub_820FF1B0) with
// its query record in the hook's frame, the loop over the gathered cells
// (sub_820FDF38), the cells' gathering (sub_820FC188, sub_820FC110), the hit
// records (sub_820FC2E0), and which walls the race leaves out (sub_820FD6D8,
// sub_820FC870). The hook and AddHit are scalar floating-point code: each
// clears the flush bits on entry; the others do integer work only.
#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "track_collision/course_files_ready.h"
#include "track_collision/wall_hit_buffer.h"

using namespace ppc_ops;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// Words of the constant page at 0x82000000.
constexpr int32_t kHitParam = 8680;      // 0x820021E8, every hit's param
constexpr int32_t kDepthFactor = 10716;  // 0x820029DC, scales both depths
// lis r11,-32148: the course's globals page at 0x826C0000, with the mesh
// record at 0x5B1C and the race data's pointer at 0x5B2C.
constexpr uint64_t kCourseHigh = 0xFFFFFFFF826C0000ull;
constexpr int32_t kMeshRecord = 23324;
constexpr int32_t kRaceData = 23340;
// lis r11,-32146; lwz r11,-32024(r11): the session record's pointer at 0x826D82E8.
constexpr uint64_t kSessionHigh = 0xFFFFFFFF826E0000ull;
constexpr int32_t kSession = -32024;

// The frames: the hook's (the query at +80), the cell loop's, the
// gathering's, IgnoresWall's and AddHit's.
constexpr uint32_t kHookFrame = 1584;
constexpr int32_t kQuery = 80;
constexpr uint32_t kLoopFrame = 128;
constexpr uint32_t kGatherFrame = 192;
constexpr uint32_t kIgnoresFrame = 96;
constexpr uint32_t kAddHitFrame = 112;
// The gathering's words: slice + 1's cell, slice - 1's, a link's; AddCell's
// copy of its cell in its caller's frame.
constexpr int32_t kUpCell = 80, kDownCell = 84, kLinkCell = 88, kCellCopy = 28;
constexpr int32_t kModeCopy = 80;  // IgnoresWall's copy of m, a word

// The query record's fields.
constexpr int32_t kHitCount = 0, kHitParamField = 4, kHits = 8, kShape = 12;
constexpr int32_t kHitPoint = 48, kHitNormal = 64, kHitVector = 80, kHitDepth = 96, kHitDepth2 = 100, kHitWall = 104;
constexpr int32_t kCellCount = 108, kCells = 112, kTestedCount = 624;
// The w lanes the hook sets: the wall ends' to the zero word, the staged
// hit's and the wall frame's vectors to the one word.
constexpr int32_t kZeroLanes[] = {28, 44};
constexpr int32_t kOneLanes[] = {60, 76, 92, 1420, 1436, 1452};
// A hit record's fields (80 bytes).
constexpr int32_t kRecordSize = 80;
constexpr int32_t kRecordDepth = 48, kRecordDepth2 = 52, kRecordKind = 56, kRecordWall = 60, kRecordParam = 64;

// The race data's words: the layout variant, the barrier bits, the gate bits
// (+24), the rule bits (addis 6, -25884: +367332) and the mode (addis 10,
// 15092: +670452); the session record's word at +6100.
constexpr int32_t kVariant = 4, kBarrierBits = 20, kGateBits = 24;
constexpr int32_t kRuleBitsHigh = 6, kRuleBitsLow = -25884;
constexpr int32_t kModeHigh = 10, kModeLow = 15092;
constexpr int32_t kSessionWord = 6100;

// A section's fields and a link's.
constexpr int32_t kSectionSliceCount = 0, kSectionLinks = 4, kLinkSize = 6;

// The box's slots: the corner count (11) and a cache word (21).
constexpr uint32_t kCornerCountSlot = 11, kCacheWordSlot = 21;

// The three xyz words at r31 + from to r10 + to, through r9, r8 and r7.
void CopyXyz(PPCContext& ctx, uint8_t* base, int32_t to, int32_t from) {
    ctx.r9 = PPC_LOAD_U32(ctx.r31 + from + 0);
    ctx.r8 = PPC_LOAD_U32(ctx.r31 + from + 4);
    ctx.r7 = PPC_LOAD_U32(ctx.r31 + from + 8);
    PPC_STORE_U32(ctx.r10 + to + 0, ctx.r9);
    PPC_STORE_U32(ctx.r10 + to + 4, ctx.r8);
    PPC_STORE_U32(ctx.r10 + to + 8, ctx.r7);
}

// r11 := the race data.
void LoadRaceData(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = kCourseHigh;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kRaceData);
}

// r11 := the race data's rule bits; r3 := 1 when neither 0x20 nor 0x40 is set
// (andi. r11,r11,0x60; cntlzw r11,r11; rlwinm r3,r11,27,31,31).
void NoRuleBits(PPCContext& ctx, uint8_t* base) {
    LoadRaceData(ctx, base);
    ctx.r11 = ctx.r11 + (static_cast<uint64_t>(kRuleBitsHigh) << 16);
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kRuleBitsLow);
    ctx.r11 = Low(ctx.r11) & 0x60u;
    ctx.r11 = Cntlzw(ctx.r11);
    ctx.r3 = Rlwinm(ctx.r11, 27, 31, 31);
}

// qel-fix: the title takes a wheel's cell and a link's cell as they stand
// (-1 for a wheel off the mesh; a link the mesh's load logs as taken as no
// link) and its cell test then reads walls from the wrong records. A cell
// counts only when 0 <= section < the file's section count (an s32, compared
// signed) and 0 <= slice < that section's slice count. The cell word is in
// r4; the mesh record in r30. Uses r7 to r11.
bool CellInMesh(PPCContext& ctx, uint8_t* base) {
    ctx.r10 = PPC_LOAD_U32(ctx.r30 + 4);  // the mesh file
    ctx.r9 = PPC_LOAD_U32(ctx.r10 + 0);   // its section count
    uint8_t unused_carry = 0;
    ctx.r8 = Srawi(ctx.r4, 16, unused_carry);  // the section
    if (S32(ctx.r8) < 0 || S32(ctx.r8) >= S32(ctx.r9)) return false;
    ctx.r11 = PPC_LOAD_U32(ctx.r10 + 4);  // the section table
    ctx.r8 = Rlwinm(ctx.r8, 2, 0, 29);
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + ctx.r8);  // lwzx: the section
    ctx.r9 = SignHalf(PPC_LOAD_U16(ctx.r11 + kSectionSliceCount));
    ctx.r7 = SignHalf(ctx.r4);  // the slice
    return S32(ctx.r7) >= 0 && S32(ctx.r7) < S32(ctx.r9);
}

}  // namespace

// sub_820FF1B0 TrackCollision::WallHits(r3 hit buffer, r4 collision shape):
// r3 = the hit count.
PPC_FUNC_IMPL(__imp__sub_820FF1B0) {
    EnterScalar(ctx);
    // qel-fix: the title queries the mesh whatever the course files' states
    // (after the course's unload its mesh file is 0); unless the mesh and
    // the route are both loaded the hook writes nothing and answers 0 hits.
    if (!track_collision::CourseFilesReady(base)) {
        track_collision::WarnCourseFilesNotReady(base, "TrackCollision::WallHits");
        ctx.r3 = 0;
        return;
    }
    guest_frames::Open(ctx, base, kHookFrame, 2);
    ctx.r31 = ctx.r3;  // the hit buffer
    ctx.r30 = ctx.r4;  // the shape
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kZero);
    for (const int32_t lane : kZeroLanes) Stfs(base, ctx.r1 + kQuery + lane, ctx.f0);
    ctx.f13 = Lfs(base, ctx.r11 + kOne);
    for (const int32_t lane : kOneLanes) Stfs(base, ctx.r1 + kQuery + lane, ctx.f13);
    ctx.r3 = ctx.r30;
    ctx.lr = 0x820FF1FC;
    sub_820BAC00(ctx, base);  // CollisionShape::UpdateBounds
    PPC_STORE_U32(ctx.r1 + kQuery + kHits, ctx.r31);
    PPC_STORE_U32(ctx.r1 + kQuery + kShape, ctx.r30);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kHitParam);
    Stfs(base, ctx.r31 + kRecordParam, ctx.f0);
    Stfs(base, ctx.r1 + kQuery + kHitParamField, ctx.f0);
    ctx.r10 = 0;
    PPC_STORE_U32(ctx.r1 + kQuery + kHitCount, ctx.r10);
    ctx.r11 = kCourseHigh;
    ctx.r4 = ctx.r11 + kMeshRecord;
    ctx.r3 = Low(ctx.r1 + kQuery);
    ctx.lr = 0x820FF22C;
    sub_820FDF38(ctx, base);  // TrackCollision::QueryWalls
    ctx.r3 = PPC_LOAD_U32(ctx.r1 + kQuery + kHitCount);
    guest_frames::Close(ctx, base, kHookFrame, 2);
}

// sub_820FDF38 TrackCollision::QueryWalls(r3 query, r4 mesh record): the
// cells gathered, then each tested.
PPC_FUNC_IMPL(__imp__sub_820FDF38) {
    guest_frames::Open(ctx, base, kLoopFrame, 3);
    ctx.r31 = ctx.r3;  // the query
    ctx.r30 = ctx.r4;  // the mesh record
    ctx.r11 = 0;
    PPC_STORE_U32(ctx.r31 + kTestedCount, ctx.r11);
    ctx.lr = 0x820FDF5C;
    sub_820FC188(ctx, base);  // WallQuery::GatherCells
    ctx.r29 = 0;
    for (;;) {
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + kCellCount);
        if (S32(ctx.r29) >= S32(ctx.r11)) break;
        ctx.r11 = Rlwinm(ctx.r29, 2, 0, 29);
        ctx.r10 = ctx.r31 + kCells;
        ctx.r5 = PPC_LOAD_U32(ctx.r10 + ctx.r11);  // lwzx
        ctx.r4 = ctx.r30;
        ctx.r3 = ctx.r31;
        ctx.lr = 0x820FDF88;
        sub_820FDC18(ctx, base);  // WallQuery::TestCell
        ctx.r29 = Low(ctx.r29 + 1);
    }
    guest_frames::Close(ctx, base, kLoopFrame, 3);
}

// sub_820FC188 WallQuery::GatherCells(r3 query, r4 mesh record): r3 = the
// cell count.
PPC_FUNC_IMPL(__imp__sub_820FC188) {
    guest_frames::Open(ctx, base, kGatherFrame, 9);
    ctx.r31 = ctx.r3;  // the query
    ctx.r30 = ctx.r4;  // the mesh record
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + kShape);
    ctx.lr = 0x820FC1A8;
    sub_820BAE38(ctx, base);  // CollisionShape::Current
    ctx.r29 = ctx.r3;         // the box
    guest_frames::CallSlot(ctx, base, kCornerCountSlot, 0x820FC1B8);
    uint8_t carry = 0;
    ctx.r11 = Srawi(ctx.r3, 1, carry);
    ctx.r28 = Low(ctx.r11 + carry);  // addze: the corner pairs
    ctx.r11 = 0;
    PPC_STORE_U32(ctx.r31 + kCellCount, ctx.r11);
    for (ctx.r27 = 0; S32(ctx.r27) < S32(ctx.r28); ctx.r27 = Low(ctx.r27 + 1)) {
        ctx.r4 = ctx.r27;
        ctx.r3 = ctx.r29;
        guest_frames::CallSlot(ctx, base, kCacheWordSlot, 0x820FC1E0);  // the wheel's track position
        // qel-fix: the title reads the cell at guest 0 for a cache word of
        // 0; such a corner adds no cell.
        if (Low(ctx.r3) == 0) continue;
        ctx.r26 = PPC_LOAD_U32(ctx.r3 + 0);  // the cell, as one word
        ctx.r4 = ctx.r26;
        // qel-fix: a wheel's cell outside the mesh adds no cell and so no walls.
        if (!CellInMesh(ctx, base)) continue;
        ctx.r3 = ctx.r31;
        ctx.lr = 0x820FC1F0;
        sub_820FC110(ctx, base);  // WallQuery::AddCell
        if (Low(ctx.r3) == 0) continue;  // the cell and its neighbours are in already

        ctx.r10 = PPC_LOAD_U32(ctx.r30 + 4);
        ctx.r11 = PPC_LOAD_U32(ctx.r10 + 4);
        uint8_t unused_carry = 0;
        ctx.r9 = Srawi(ctx.r26, 16, unused_carry);
        ctx.r9 = Rlwinm(ctx.r9, 2, 0, 29);
        ctx.r25 = PPC_LOAD_U32(ctx.r11 + ctx.r9);  // lwzx: the cell's section
        PPC_STORE_U32(ctx.r1 + kUpCell, ctx.r26);
        PPC_STORE_U32(ctx.r1 + kDownCell, ctx.r26);
        ctx.r11 = SignHalf(ctx.r26);
        ctx.r10 = Low(ctx.r11 + 1);
        PPC_STORE_U16(ctx.r1 + kUpCell + 2, static_cast<uint16_t>(ctx.r10));
        ctx.r9 = Low(ctx.r11 - 1);
        PPC_STORE_U16(ctx.r1 + kDownCell + 2, static_cast<uint16_t>(ctx.r9));
        ctx.r10 = SignHalf(ctx.r10);
        ctx.r8 = SignHalf(PPC_LOAD_U16(ctx.r25 + kSectionSliceCount));
        if (S32(ctx.r10) < S32(ctx.r8)) {
            ctx.r4 = PPC_LOAD_U32(ctx.r1 + kUpCell);
            ctx.r3 = ctx.r31;
            ctx.lr = 0x820FC244;
            sub_820FC110(ctx, base);  // WallQuery::AddCell
        }
        ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r1 + kDownCell + 2));
        if (S32(ctx.r11) >= 0) {
            ctx.r4 = PPC_LOAD_U32(ctx.r1 + kDownCell);
            ctx.r3 = ctx.r31;
            ctx.lr = 0x820FC25C;
            sub_820FC110(ctx, base);  // WallQuery::AddCell
        }
        ctx.r24 = Low(ctx.r25 + kSectionLinks);
        for (ctx.r23 = 0; Low(ctx.r23) < 6; ctx.r23 = Low(ctx.r23 + 1), ctx.r24 = Low(ctx.r24 + kLinkSize)) {
            ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r24 + 0));  // the link's from_slice
            if (S32(ctx.r11) == -1) continue;
            ctx.r10 = SignHalf(ctx.r26);
            ctx.r9 = SignHalf(PPC_LOAD_U16(ctx.r1 + kUpCell + 2));
            ctx.r8 = SignHalf(PPC_LOAD_U16(ctx.r1 + kDownCell + 2));
            if (S32(ctx.r11) != S32(ctx.r10) && S32(ctx.r11) != S32(ctx.r9) && S32(ctx.r11) != S32(ctx.r8)) continue;
            ctx.r10 = PPC_LOAD_U16(ctx.r24 + 2);
            PPC_STORE_U16(ctx.r1 + kLinkCell + 0, static_cast<uint16_t>(ctx.r10));
            ctx.r9 = PPC_LOAD_U16(ctx.r24 + 4);
            PPC_STORE_U16(ctx.r1 + kLinkCell + 2, static_cast<uint16_t>(ctx.r9));
            ctx.r4 = PPC_LOAD_U32(ctx.r1 + kLinkCell);
            // qel-fix: a link's cell outside the mesh (one the mesh's load
            // logs as taken as no link) adds no cell.
            if (!CellInMesh(ctx, base)) continue;
            ctx.r3 = ctx.r31;
            ctx.lr = 0x820FC2B0;
            sub_820FC110(ctx, base);  // WallQuery::AddCell
        }
    }
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + kCellCount);
    guest_frames::Close(ctx, base, kGatherFrame, 9);
}

// sub_820FC110 WallQuery::AddCell(r3 query, r4 cell as one word): r3 = 1
// when added, 0 when the query holds it already. A leaf: the cell goes to
// +28 of its caller's frame, whose halves it compares.
PPC_FUNC_IMPL(__imp__sub_820FC110) {
    PPC_STORE_U32(ctx.r1 + kCellCopy, ctx.r4);
    ctx.r8 = PPC_LOAD_U32(ctx.r3 + kCellCount);
    ctx.r11 = 0;
    if (S32(ctx.r8) > 0) {
        ctx.r10 = ctx.r3 + kCells;
        ctx.r9 = SignHalf(PPC_LOAD_U16(ctx.r1 + kCellCopy + 0));
        ctx.r7 = SignHalf(PPC_LOAD_U16(ctx.r1 + kCellCopy + 2));
        do {
            ctx.r6 = SignHalf(PPC_LOAD_U16(ctx.r10 + 0));
            if (S32(ctx.r6) == S32(ctx.r9)) {
                ctx.r6 = SignHalf(PPC_LOAD_U16(ctx.r10 + 2));
                if (S32(ctx.r6) == S32(ctx.r7)) {
                    ctx.r3 = 0;
                    return;
                }
            }
            ctx.r11 = Low(ctx.r11 + 1);
            ctx.r10 = Low(ctx.r10 + 4);
        } while (S32(ctx.r11) < S32(ctx.r8));
    }
    ctx.r10 = Rlwinm(ctx.r8, 2, 0, 29);
    ctx.r10 = Low(ctx.r10 + ctx.r3);
    PPC_STORE_U32(ctx.r10 + kCells, ctx.r4);
    ctx.r8 = Low(ctx.r8 + 1);
    PPC_STORE_U32(ctx.r3 + kCellCount, ctx.r8);
    ctx.r3 = 1;
}

// sub_820FC2E0 WallQuery::AddHit(r3 query, r4 kind): the staged hit into the
// next record of the buffer, or over the last one when the buffer is full.
PPC_FUNC_IMPL(__imp__sub_820FC2E0) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kAddHitFrame, 2);
    ctx.r31 = ctx.r3;  // the query
    ctx.r30 = ctx.r4;  // the kind
    ctx.lr = 0x820FC2F8;
    sub_820B8C90(ctx, base);  // CollisionWorld::Word60: the buffer's records
    // qel-fix: the title writes record capacity - 1 whatever the capacity,
    // so a buffer of 0 or fewer records takes a hit before its start; with
    // none, nothing is written or counted (an error line says so).
    if (!track_collision::WallHitBufferHasRoom(S32(ctx.r3))) {
        guest_frames::Close(ctx, base, kAddHitFrame, 2);
        return;
    }
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kHitCount);
    if (S32(ctx.r11) < S32(ctx.r3)) {
        ctx.r10 = Low(ctx.r11 + 1);
        PPC_STORE_U32(ctx.r31 + kHitCount, ctx.r10);
    } else {
        ctx.r11 = Low(ctx.r3 - 1);  // the last record again
    }
    ctx.r10 = Low(static_cast<uint64_t>(static_cast<int64_t>(S32(ctx.r11)) * kRecordSize));  // mulli
    ctx.r9 = PPC_LOAD_U32(ctx.r31 + kHits);
    ctx.r10 = Low(ctx.r10 + ctx.r9);  // the record
    CopyXyz(ctx, base, 0, kHitPoint);
    CopyXyz(ctx, base, 16, kHitNormal);
    CopyXyz(ctx, base, 32, kHitVector);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kDepthFactor);
    ctx.f13 = Lfs(base, ctx.r31 + kHitDepth);
    ctx.f13 = Fmuls(ctx.f13, ctx.f0);
    Stfs(base, ctx.r10 + kRecordDepth, ctx.f13);
    ctx.f12 = Lfs(base, ctx.r31 + kHitDepth2);
    ctx.f12 = Fmuls(ctx.f0, ctx.f12);
    Stfs(base, ctx.r10 + kRecordDepth2, ctx.f12);
    PPC_STORE_U32(ctx.r10 + kRecordKind, ctx.r30);
    ctx.r9 = PPC_LOAD_U32(ctx.r31 + kHitWall);
    PPC_STORE_U32(ctx.r10 + kRecordWall, ctx.r9);
    ctx.r9 = PPC_LOAD_U32(ctx.r31 + kHitParamField);
    PPC_STORE_U32(ctx.r10 + kRecordParam, ctx.r9);
    guest_frames::Close(ctx, base, kAddHitFrame, 2);
}

// sub_820FC870 WallQuery::ModeSkips(r3 address of a u32 m): r3 = 1 when the
// walls that ask for the mode are left out. A leaf.
PPC_FUNC_IMPL(__imp__sub_820FC870) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0);
    if (Low(ctx.r11) == 2) {
        ctx.r3 = 1;
        return;
    }
    LoadRaceData(ctx, base);
    ctx.r11 = ctx.r11 + (static_cast<uint64_t>(kModeHigh) << 16);
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kModeLow);  // the race's mode
    if (S32(ctx.r10) <= 2) {
        ctx.r3 = 1;
        return;
    }
    if (S32(ctx.r10) < 5) {
        NoRuleBits(ctx, base);
        return;
    }
    if (S32(ctx.r10) == 5) {
        ctx.r11 = kSessionHigh;
        ctx.r11 = PPC_LOAD_U32(ctx.r11 + kSession);
        ctx.r9 = PPC_LOAD_U32(ctx.r11 + kSessionWord);
        if (S32(ctx.r9) == 1 || S32(ctx.r9) == 3) {
            NoRuleBits(ctx, base);
            return;
        }
        ctx.r3 = 1;
        return;
    }
    ctx.r10 = Low(ctx.r10 - 7);
    if (Low(ctx.r10) <= 1) {  // cmplwi: 7 or 8
        NoRuleBits(ctx, base);
        return;
    }
    ctx.r3 = 1;
}

namespace {

// IgnoresWall's steps on its registers (r4 m's address, r5 h's; no callee
// but ModeSkips, which keeps them): ModeSkips for m through the word at r1 +
// 80, answering r3.
void ModeSkipsForM(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U16(ctx.r4 + 0);
    PPC_STORE_U32(ctx.r1 + kModeCopy, ctx.r11);
    ctx.r3 = Low(ctx.r1 + kModeCopy);
    ctx.lr = 0x820FD71C;
    sub_820FC870(ctx, base);  // WallQuery::ModeSkips
}

// r3 := 1 unless the race's mode word is 2 (r10 keeps the mode).
void ModeNotTwo(PPCContext& ctx, uint8_t* base) {
    LoadRaceData(ctx, base);
    ctx.r11 = ctx.r11 + (static_cast<uint64_t>(kModeHigh) << 16);
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kModeLow);
    ctx.r3 = S32(ctx.r10) != 2 ? 1 : 0;
}

// r3 := 1 when ModeSkips answers for m or the layout variant is none of `want`.
template <size_t N>
void SkipsOrVariantNot(PPCContext& ctx, uint8_t* base, const int32_t (&want)[N]) {
    ModeSkipsForM(ctx, base);
    if (Low(ctx.r3) != 0) {
        ctx.r3 = 1;
        return;
    }
    LoadRaceData(ctx, base);
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kVariant);
    ctx.r3 = 1;
    for (const int32_t w : want)
        if (S32(ctx.r10) == w) ctx.r3 = 0;
}

}  // namespace

// sub_820FD6D8 WallQuery::IgnoresWall(r3 wall kind's u16, r4 m's u16, r5 h's
// u16): r3 = 1 when the wall is left out. The title's jump table over the
// kind, 0 to 61; 62 and up are left out. Its frame keeps only the return
// address: m's copy at +80 lies where a saved register would.
PPC_FUNC_IMPL(__imp__sub_820FD6D8) {
    guest_frames::Open(ctx, base, kIgnoresFrame, 0);
    ctx.r11 = PPC_LOAD_U16(ctx.r3 + 0);  // the kind
    if (Low(ctx.r11) > 61) {
        ctx.r3 = 1;
        guest_frames::Close(ctx, base, kIgnoresFrame, 0);
        return;
    }
    const uint32_t kind = Low(ctx.r11);
    switch (kind) {
    case 2:
        ctx.r11 = PPC_LOAD_U16(ctx.r4 + 0);
        ctx.r3 = Low(ctx.r11) == 2 ? 1 : 0;
        break;
    case 3:
        ctx.r3 = 0;
        ctx.r11 = PPC_LOAD_U16(ctx.r4 + 0);
        if (Low(ctx.r11) != 0) break;
        ModeNotTwo(ctx, base);
        if (Low(ctx.r3) != 0) {
            ctx.r3 = 0;
            break;
        }
        NoRuleBits(ctx, base);
        if (Low(ctx.r3) == 0) break;
        ctx.r11 = PPC_LOAD_U16(ctx.r5 + 0);
        ctx.r3 = Low(ctx.r11) == 0 ? 1 : 0;
        break;
    case 8:
    case 9:
    case 10: {
        ctx.r11 = PPC_LOAD_U16(ctx.r4 + 0);
        if (Low(ctx.r11) == 2) {
            ctx.r3 = 1;
            break;
        }
        ModeNotTwo(ctx, base);
        if (Low(ctx.r3) != 0) break;
        LoadRaceData(ctx, base);
        ctx.r10 = PPC_LOAD_U32(ctx.r11 + kBarrierBits);
        if (kind == 8) {
            ctx.r3 = Rlwinm(ctx.r10, 28, 31, 31);  // bit 0x10
        } else if (kind == 9) {
            ctx.r9 = Low(ctx.r10) & 0x0Cu;
            ctx.r3 = Low(ctx.r9) == 0x0Cu ? 1 : 0;
        } else {
            ctx.r3 = Rlwinm(ctx.r10, 27, 31, 31);  // bit 0x20
        }
        break;
    }
    case 16: case 17: case 18: case 19: case 20: case 21: case 22: {
        const int32_t want[] = {static_cast<int32_t>(kind) - 16};
        SkipsOrVariantNot(ctx, base, want);
        break;
    }
    case 23: {
        static constexpr int32_t kWant[] = {4, 5, 7};
        SkipsOrVariantNot(ctx, base, kWant);
        break;
    }
    case 30: case 31: case 32: case 33: case 34: case 35: case 36: case 37: {
        const int32_t want[] = {static_cast<int32_t>(kind) - 19};
        SkipsOrVariantNot(ctx, base, want);
        break;
    }
    case 38: { static constexpr int32_t kWant[] = {21}; SkipsOrVariantNot(ctx, base, kWant); break; }
    case 39: { static constexpr int32_t kWant[] = {22}; SkipsOrVariantNot(ctx, base, kWant); break; }
    case 40: { static constexpr int32_t kWant[] = {19}; SkipsOrVariantNot(ctx, base, kWant); break; }
    case 41: { static constexpr int32_t kWant[] = {20}; SkipsOrVariantNot(ctx, base, kWant); break; }
    case 50: case 51: case 52: case 53: case 54: case 55:
    case 56: case 57: case 58: case 59: case 60: case 61:
        ctx.r9 = Low(ctx.r11 - 50);  // the gate's bit
        LoadRaceData(ctx, base);
        ctx.r10 = PPC_LOAD_U32(ctx.r11 + kGateBits);
        ctx.r10 = Srw(ctx.r10, ctx.r9);
        ctx.r10 = Low(ctx.r10) & 1u;
        ctx.r3 = Low(ctx.r10) ^ 1u;  // xori: a clear bit leaves the wall out
        break;
    default:  // 0, 1, 4-7, 11-15, 24-29, 42-49
        ctx.r3 = 1;
        break;
    }
    guest_frames::Close(ctx, base, kIgnoresFrame, 0);
}
