// Translated functions: the model parts record's named points 4..21, the
// front end's parameter change, the model set's draw entry, and the car
// model's named-point queries (points 0..3 from the body's pool-A object,
// the others answered by the model parts record).
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/car_body.h"
#include "records/car_model.h"
#include "records/model_parts.h"
#include "title_word_loads.h"

namespace cm = car_model;
namespace mps = model_parts;
namespace pts = model_parts_points;
namespace k = model_parts_k;
namespace fn = model_parts_fn;

using namespace ppc_ops;
using title_word_loads::LoadK;

namespace {

constexpr uint32_t kFrame = 96;
constexpr unsigned kSavedOne = 1;
constexpr uint32_t kSetParamsAfterCopy = fn::kSetParams + 0x38;
constexpr uint32_t kSetParamsAfterRebuild = fn::kSetParams + 0x40;
static_assert(kSetParamsAfterRebuild < fn::kDrawPoolObject);
constexpr uint32_t kPositionAfterParts = fn::kModelPointPosition + 0x7C;
static_assert(fn::kMemcpy == 0x825A7410u && fn::kRebuild == 0x820E05E0u && fn::kObjectDraw == 0x820D7388u);
static_assert(fn::kHasPoint == 0x820DF2A0u && fn::kPointPosition == 0x820E0910u);

// The part of a point (signed) in r11: mulli r11,r4,240; add r11,r11,r3;
// addis/addi the set's base. False for a point outside 4..21, which reads
// nothing.
bool PointPart(PPCContext& ctx, uint64_t record, uint64_t point) {
    const int32_t p = S32(point);
    uint32_t set_base;
    if (p < pts::kSlot15From || p > pts::kLast) return false;  // cmpwi r4,4; blt; cmpwi r4,21; bgt
    if (p < pts::kSlot10From) {                                 // cmpwi r4,8; bge
        set_base = pts::kSlot15Base;
    } else if (p < pts::kSlot11From) {                          // cmpwi r4,14; bge
        set_base = pts::kSlot10Base;
    } else {
        set_base = pts::kSlot11Base;
    }
    ctx.r11 = U32(point * model_part::kSize);                   // mulli r11,r4,240
    ctx.r11 = U32(ctx.r11 + record);                            // add r11,r11,r3
    ctx.r11 = Addis(ctx.r11, set_base);                         // addis r11,r11,hi
    ctx.r11 = U32(ctx.r11 + static_cast<uint32_t>(Low(set_base)));  // addi r11,r11,lo
    return true;
}

// The car model's four words, in the order the title tests them: the body,
// its ready word, the model parts, its ready word. False at the first 0.
bool PartsReady(PPCContext& ctx, uint8_t* base, uint64_t car) {
    for (uint32_t word : {cm::kBody, cm::kBodyReady, cm::kModelParts, cm::kModelPartsReady}) {
        ctx.r11 = PPC_LOAD_U32(U32(car + word));  // lwz r11,word(rN)
        if (U32(ctx.r11) == 0) return false;      // cmplwi cr6,r11,0; beq cr6
    }
    return true;
}

// (F0, F0, F0, F0) at r31, stored +12, +8, +4, +0; F0 the float at guest
// 0x82000A34.
void StoreAbsent(PPCContext& ctx, uint8_t* base) {
    ctx.f0 = LoadK(ctx, base, k::kZero);  // lis r11; lfs f0,K34(r11)
    for (uint32_t at : {12u, 8u, 4u, 0u}) Stfs(base, U32(ctx.r31 + at), ctx.f0);  // stfs f0,at(r31)
}

}  // namespace

// sub_820DF2A0 ModelParts::HasPoint(r3 record, r4 point) -> r3: 1 when the
// point's part (points 4..7 slot 15's parts 0..3, 8..13 slot 10's parts 1..6,
// 14..21 slot 11's parts 0..7) has a bound model (+4), else 0; 0 for every
// other point, read nothing.
PPC_FUNC_IMPL(__imp__sub_820DF2A0) {
    if (!PointPart(ctx, ctx.r3, ctx.r4)) {
        ctx.r3 = 0;  // li r3,0; blr
        return;
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + model_part::kModel));  // lwz r11,4(r11)
    ctx.r3 = U32(ctx.r11) != 0 ? 1 : 0;                      // cntlzw; rlwinm; xori r3,r11,1
}

// sub_820E0910 ModelParts::PointPosition(r3 out, r4 record, r5 point): the
// 16 bytes at the point's part +144 copied to r3 as two doublewords; nothing
// written for a point outside 4..21.
PPC_FUNC_IMPL(__imp__sub_820E0910) {
    if (!PointPart(ctx, ctx.r4, ctx.r5)) return;  // blr
    ctx.r10 = PPC_LOAD_U64(U32(ctx.r11 + model_part::kPosition + 0));  // ld r10,144(r11)
    ctx.r9 = PPC_LOAD_U64(U32(ctx.r11 + model_part::kPosition + 8));   // ld r9,152(r11)
    PPC_STORE_U64(U32(ctx.r3 + 0), ctx.r10);                        // std r10,0(r3)
    PPC_STORE_U64(U32(ctx.r3 + 8), ctx.r9);                         // std r9,8(r3)
}

// sub_820E08B0 ModelParts::SetParams(r3 record, r4 the 60-byte parameter
// block): in a scene of mode 1 nothing; otherwise the block copied to +108
// and the record rebuilt.
PPC_FUNC_IMPL(__imp__sub_820E08B0) {
    guest_frames::Open(ctx, base, kFrame, kSavedOne);
    ctx.r31 = ctx.r3;                                           // mr r31,r3
    ctx.r11 = Addis(ctx.r31, mps::kScene);                      // addis r11,r31,1
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + static_cast<uint32_t>(Low(mps::kScene))));  // lwz r11,-28252(r11)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + mps::kSceneMode));     // lwz r11,4(r11)
    if (U32(ctx.r11) != mps::kRaceMode) {                       // cmpwi cr6,r11,1; beq cr6
        ctx.r5 = mps::kParamsSize;                              // li r5,60
        ctx.r3 = U32(ctx.r31 + mps::kParams);                   // addi r3,r31,108
        Call(ctx, base, &sub_825A7410, kSetParamsAfterCopy);    // memcpy(+108, r4, 60)
        ctx.r3 = ctx.r31;                                       // mr r3,r31
        Call(ctx, base, &sub_820E05E0, kSetParamsAfterRebuild); // ModelParts::Rebuild
    }
    guest_frames::Close(ctx, base, kFrame, kSavedOne);
}

// sub_820E0908 ModelParts::DrawPoolObject(r3 record, r4.. the draw's
// arguments): r3 = the model set (+104), then the model set's draw with every
// other register as it came.
PPC_FUNC_IMPL(__imp__sub_820E0908) {
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r3 + mps::kObject));  // lwz r3,104(r3)
    // qel-fix: a record whose model set could not be claimed has none to
    // draw; the title would hand the draw a model set of 0.
    if (U32(ctx.r3) == 0) return;
    sub_820D7388(ctx, base);                            // b sub_820D7388
}


// sub_820D9DB0 Model::HasPoint(r3 car model, r4 point, signed) -> r3: 0
// unless the body, its ready word, the model parts and its ready word are all
// set; points of 4 and above answered by ModelParts::HasPoint (tail call),
// points 0..3 present.
PPC_FUNC_IMPL(__imp__sub_820D9DB0) {
    if (!PartsReady(ctx, base, ctx.r3)) {
        ctx.r3 = 0;  // li r3,0; blr
        return;
    }
    if (S32(ctx.r4) >= pts::kFirst) {                             // cmpwi cr6,r4,4; blt cr6
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r3 + cm::kModelParts));     // lwz r3,5060(r3)
        sub_820DF2A0(ctx, base);                                  // b ModelParts::HasPoint
        return;
    }
    // qel-fix: the title takes a negative point for one of 0..3; callers
    // pass 0..21, and a negative one has no point.
    if (S32(ctx.r4) < 0) {
        ctx.r3 = 0;
        return;
    }
    // qel-fix: a body whose own claim failed has no pool-A object and so
    // no point table; its points 0..3 are absent.
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3 + cm::kBody));              // the body
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + car_body::kObject));     // its pool-A object
    ctx.r3 = U32(ctx.r11) != 0 ? 1 : 0;                           // li r3,1; blr
}

// sub_820DA988 Model::PointPosition(r3 out, r4 car model, r5 point) -> r3
// out: (F0, F0, F0, F0) unless the four words are set; points of 4 and above
// from ModelParts::PointPosition; points 0..3 the 16 bytes at the body's
// pool-A object +6976 + 16 x point, copied as two doublewords.
PPC_FUNC_IMPL(__imp__sub_820DA988) {
    guest_frames::Open(ctx, base, kFrame, kSavedOne);
    ctx.r31 = ctx.r3;                                             // mr r31,r3
    if (!PartsReady(ctx, base, ctx.r4)) {
        StoreAbsent(ctx, base);
    } else if (S32(ctx.r5) >= pts::kFirst) {                      // cmpwi cr6,r5,4; blt cr6
        ctx.r4 = PPC_LOAD_U32(U32(ctx.r4 + cm::kModelParts));     // lwz r4,5060(r4)
        ctx.r3 = ctx.r31;                                         // mr r3,r31
        Call(ctx, base, &sub_820E0910, kPositionAfterParts);      // ModelParts::PointPosition
    } else if (S32(ctx.r5) < 0) {
        // qel-fix: a negative point would read before the body's point
        // table; it has no position.
        StoreAbsent(ctx, base);
    } else {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r4 + cm::kBody));          // lwz r11,5048(r4)
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + car_body::kObject)); // lwz r11,24(r11)
        if (U32(ctx.r11) == 0) {
            // qel-fix: a body without its pool-A object has no point table.
            StoreAbsent(ctx, base);
        } else {
            ctx.r10 = U32(ctx.r5 << 4);                           // rlwinm r10,r5,4,0,27
            ctx.r11 = U32(ctx.r11 + ctx.r10);                     // add r11,r11,r10
            ctx.r11 = U32(ctx.r11 + pts::kBodyPointTable);        // addi r11,r11,6976
            ctx.r10 = PPC_LOAD_U64(U32(ctx.r11 + 0));             // ld r10,0(r11)
            ctx.r9 = PPC_LOAD_U64(U32(ctx.r11 + 8));              // ld r9,8(r11)
            PPC_STORE_U64(U32(ctx.r31 + 0), ctx.r10);             // std r10,0(r31)
            PPC_STORE_U64(U32(ctx.r31 + 8), ctx.r9);              // std r9,8(r31)
        }
    }
    ctx.r3 = ctx.r31;                                             // mr r3,r31
    guest_frames::Close(ctx, base, kFrame, kSavedOne);
}
