// Translated function: the merge of a course query's hit records. The
// records are copied into the merge buffer; records with one merge key are
// folded into the first (points and normals averaged, push vectors summed
// and split into a unit direction and a depth); the kept ones are packed to
// the front and, when two or more are kept, summed into the summary record.
// A 304-byte frame keeps r22 to r31 and f31 below the LR word; S+80 the count's
// conversion, S+96 to S+159 vector temporaries.
#include "qel_pch.h"

#include "car_physics/collision_step.h"
#include "car_physics/collision_world.h"
#include "guest_frames.h"
#include "ppc_float_ops.h"

using namespace ppc_ops;

namespace {

namespace cs = car_physics::step;
namespace cw = car_physics::world;

using guest_frames::Close;
using guest_frames::CopyWords;
using guest_frames::Open;

constexpr unsigned kSaved = 10;

// CollisionRecord::Copy(r3 destination, r4 source).
void CopyRecord(PPCContext& ctx, uint8_t* base, uint64_t to, uint64_t from, uint32_t return_address) {
    ctx.r3 = static_cast<uint32_t>(to);
    ctx.r4 = static_cast<uint32_t>(from);
    ctx.lr = return_address;
    sub_820B7D78(ctx, base);
}

// x, y, z of `to` = the push direction of the record at `from` times its
// depth (lfs, fmuls, stfs; the w word is not written).
void ScaledPush(PPCContext& ctx, uint8_t* base, uint64_t to, uint64_t from) {
    ctx.f13 = Lfs(base, from + cs::kDepth);
    for (int32_t k = 0; k < 12; k += 4) {
        ctx.f0 = Lfs(base, from + cs::kDirection + k);
        ctx.f0 = Fmuls(ctx.f0, ctx.f13);
        Stfs(base, to + k, ctx.f0);
    }
}

// f1 = one over the unsigned count: std at S+80 (high word 0), lfd, fcfid,
// frsp, fdivs with the one word.
void OneOver(PPCContext& ctx, uint8_t* base, uint32_t count) {
    ctx.r10 = 0;
    PPC_STORE_U32(ctx.r1 + 80, ctx.r10);
    PPC_STORE_U32(ctx.r1 + 84, count);
    ctx.f0 = Frsp(static_cast<double>(static_cast<int64_t>(PPC_LOAD_U64(ctx.r1 + 80))));
    ctx.r11 = kConstantsHigh;
    ctx.f13 = Lfs(base, ctx.r11 + kOne);
    ctx.f1 = Fdivs(ctx.f13, ctx.f0);
}

// The push vector at r3 + 32 into a unit direction and its depth at r3 + 48:
// a zero squared length leaves the depth Z and the direction as it is.
void SplitPush(PPCContext& ctx, uint8_t* base, uint64_t record, uint32_t return_address) {
    ctx.r4 = static_cast<uint32_t>(record + cs::kDirection);
    ctx.r3 = ctx.r4;
    ctx.lr = return_address;
    sub_82294170(ctx, base);  // Vec3::Dot
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kZero);
    if (ctx.f1 == ctx.f0) {
        Stfs(base, record + cs::kDepth, ctx.f0);
        return;
    }
    ctx.f13 = Frsp(std::sqrt(ctx.f1));
    Stfs(base, record + cs::kDepth, ctx.f13);
    for (int32_t k = 0; k < 16; k += 4) {
        ctx.f12 = Lfs(base, record + cs::kDirection + k);
        ctx.f12 = Fdivs(ctx.f12, ctx.f13);
        Stfs(base, record + cs::kDirection + k, ctx.f12);
    }
}

// Vec4::ScaleTo(r3 = r4 = v, f1) on the record's three vectors (count 3) or
// on one.
void ScaleVectors(PPCContext& ctx, uint8_t* base, uint64_t record, int count, uint32_t return_address) {
    ctx.f31 = ctx.f1;
    for (int k = 0; k < count; ++k) {
        ctx.r4 = static_cast<uint32_t>(record + 16 * k);
        ctx.r3 = ctx.r4;
        ctx.f1 = ctx.f31;
        ctx.lr = return_address + 12 * k;
        sub_822940A8(ctx, base);  // Vec4::ScaleTo
    }
}

}  // namespace

// sub_820B7ED0 CollisionRecords::Merge(r3 destination, r4 summary, r5 source,
// r6 n) -> r3 the number of records kept at the destination.
PPC_FUNC_IMPL(__imp__sub_820B7ED0) {
    EnterScalar(ctx);
    Open(ctx, base, cs::kMergeFrame, kSaved, 1);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    ctx.r28 = ctx.r6;
    // qel-fix: n is the course query's count, which the title never checks
    // against the buffers of +60 records: it is cut to them (one error line).
    ctx.r11 = 0x826C0000;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + (cw::kWorldGlobal & 0xFFFF));
    if (static_cast<uint32_t>(ctx.r11) != 0)
        ctx.r28 = car_physics::ClampTrackHits(static_cast<uint32_t>(ctx.r28),
                                              PPC_LOAD_U32(ctx.r11 + cw::kHitRecords));
    if (static_cast<uint32_t>(ctx.r28) == 0) {
        CopyRecord(ctx, base, ctx.r30, ctx.r31, 0x820B7F10);
        ctx.r3 = 0;
        Close(ctx, base, cs::kMergeFrame, kSaved, 1);
        return;
    }
    for (ctx.r27 = 0; static_cast<uint32_t>(ctx.r27) < static_cast<uint32_t>(ctx.r28);
         ctx.r27 = static_cast<uint32_t>(ctx.r27 + 1)) {
        ctx.r11 = static_cast<uint32_t>(ctx.r27 * cw::kRecordSize);
        CopyRecord(ctx, base, static_cast<uint32_t>(ctx.r31 + ctx.r11), static_cast<uint32_t>(ctx.r29 + ctx.r11),
                   0x820B7F40);
    }
    ctx.r26 = 0;  // m
    for (ctx.r27 = 0; static_cast<uint32_t>(ctx.r27) < static_cast<uint32_t>(ctx.r28);
         ctx.r27 = static_cast<uint32_t>(ctx.r27 + 1)) {
        ctx.r24 = static_cast<uint32_t>(ctx.r31 + ctx.r27 * cw::kRecordSize);  // R
        ctx.r11 = PPC_LOAD_U32(ctx.r24 + cs::kKey);
        if (static_cast<uint32_t>(ctx.r11) == cs::kMerged) continue;
        ctx.r23 = 0;  // c
        for (ctx.r25 = static_cast<uint32_t>(ctx.r27 + 1); static_cast<uint32_t>(ctx.r25) < static_cast<uint32_t>(ctx.r28);
             ctx.r25 = static_cast<uint32_t>(ctx.r25 + 1)) {
            ctx.r3 = static_cast<uint32_t>(ctx.r31 + ctx.r25 * cw::kRecordSize);  // Q
            ctx.r10 = PPC_LOAD_U32(ctx.r3 + cs::kKey);
            ctx.r11 = PPC_LOAD_U32(ctx.r24 + cs::kKey);
            if (static_cast<uint32_t>(ctx.r10) != static_cast<uint32_t>(ctx.r11)) continue;
            ctx.r22 = ctx.r3;
            ctx.r5 = ctx.r22 + cs::kPoint, ctx.r4 = ctx.r24 + cs::kPoint, ctx.r3 = ctx.r24 + cs::kPoint;
            ctx.lr = 0x820B7FB0;
            sub_82294028(ctx, base);  // Vec3::Add
            ctx.r5 = ctx.r22 + cs::kNormal, ctx.r4 = ctx.r24 + cs::kNormal, ctx.r3 = ctx.r24 + cs::kNormal;
            ctx.lr = 0x820B7FC4;
            sub_82294028(ctx, base);
            if (static_cast<uint32_t>(ctx.r23) == 0) {
                ScaledPush(ctx, base, ctx.r1 + 112, ctx.r22);
                ScaledPush(ctx, base, ctx.r1 + 128, ctx.r24);
                ctx.r5 = ctx.r1 + 112, ctx.r4 = ctx.r1 + 128, ctx.r3 = ctx.r1 + 144;
                ctx.lr = 0x820B8014;
                sub_822942A0(ctx, base);  // Vec3::Sum
                CopyWords(ctx, base, ctx.r24 + cs::kDirection, ctx.r1 + 144);
            } else {
                ctx.r11 = kConstantsHigh;
                ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
                PPC_STORE_U32(ctx.r1 + 108, ctx.r10);
                ScaledPush(ctx, base, ctx.r1 + 96, ctx.r22);
                ctx.r5 = ctx.r1 + 96, ctx.r4 = ctx.r24 + cs::kDirection, ctx.r3 = ctx.r24 + cs::kDirection;
                ctx.lr = 0x820B8064;
                sub_82294028(ctx, base);  // Vec3::Add
            }
            ctx.r10 = cs::kMerged;
            PPC_STORE_U32(ctx.r22 + cs::kKey, ctx.r10);
            ctx.r23 = static_cast<uint32_t>(ctx.r23 + 1);
        }
        if (static_cast<uint32_t>(ctx.r23) != 0) {
            OneOver(ctx, base, static_cast<uint32_t>(ctx.r23 + 1));
            ScaleVectors(ctx, base, ctx.r24, 3, 0x820B80B0);
            SplitPush(ctx, base, ctx.r24, 0x820B80D0);
        }
        if (static_cast<uint32_t>(ctx.r27) != static_cast<uint32_t>(ctx.r26))
            CopyRecord(ctx, base, static_cast<uint32_t>(ctx.r31 + ctx.r26 * cw::kRecordSize), ctx.r24, 0x820B8110);
        ctx.r26 = static_cast<uint32_t>(ctx.r26 + 1);
    }
    if (static_cast<uint32_t>(ctx.r26) < 2) {
        CopyRecord(ctx, base, ctx.r30, ctx.r31, 0x820B8134);
        ctx.r3 = ctx.r26;
        Close(ctx, base, cs::kMergeFrame, kSaved, 1);
        return;
    }
    ctx.r10 = 0;
    for (int32_t k = 0; k < static_cast<int32_t>(cw::kRecordSize); k += 4) PPC_STORE_U32(ctx.r30 + k, ctx.r10);
    for (ctx.r27 = 0; static_cast<uint32_t>(ctx.r27) < static_cast<uint32_t>(ctx.r26);
         ctx.r27 = static_cast<uint32_t>(ctx.r27 + 1)) {
        ctx.r24 = static_cast<uint32_t>(ctx.r31 + ctx.r27 * cw::kRecordSize);
        ctx.r11 = PPC_LOAD_U32(ctx.r24 + cs::kKind);
        if ((static_cast<uint32_t>(ctx.r11) & cs::kGroupBits) == 0) continue;
        ctx.r4 = ctx.r24 + cs::kPoint, ctx.r3 = ctx.r30 + cs::kPoint;
        ctx.lr = 0x820B8180;
        sub_82294320(ctx, base);  // Vec3::AddTo
        ctx.r4 = ctx.r24 + cs::kNormal, ctx.r3 = ctx.r30 + cs::kNormal;
        ctx.lr = 0x820B818C;
        sub_82294320(ctx, base);
        ScaledPush(ctx, base, ctx.r1 + 144, ctx.r24);
        ctx.r4 = ctx.r1 + 144, ctx.r3 = ctx.r30 + cs::kDirection;
        ctx.lr = 0x820B81A8;
        sub_82294320(ctx, base);
        ctx.r11 = PPC_LOAD_U32(ctx.r24 + cs::kKind);
        PPC_STORE_U32(ctx.r30 + cs::kKind, ctx.r11);
        ctx.r11 = PPC_LOAD_U32(ctx.r24 + cs::kKey);
        PPC_STORE_U32(ctx.r30 + cs::kKey, ctx.r11);
    }
    OneOver(ctx, base, static_cast<uint32_t>(ctx.r26));
    ScaleVectors(ctx, base, ctx.r30, 1, 0x820B8200);
    ctx.r3 = ctx.r30 + cs::kNormal;
    ctx.lr = 0x820B8210;
    sub_82294298(ctx, base);  // Vec3::NormalizeSelf
    SplitPush(ctx, base, ctx.r30, 0x820B8220);
    ctx.r3 = ctx.r26;
    Close(ctx, base, cs::kMergeFrame, kSaved, 1);
}

