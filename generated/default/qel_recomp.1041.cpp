// Translated functions: Scenery::DrawEntry, one scenery entry into one
// view, and PostEffects::Get, the post effects' table read it asks for the
// glow copies. The entry draw gates the entry by the three pass masks, sets
// the view up (Scenery::DrawView), then records each model of the area: in
// passes of type 10, 13 and 16 through the engine's reduced draw; otherwise
// with the course's animation set and packages bound into the scenery's
// pointer vector and the type's draw arguments, plus a copy into the glow
// pass of its type while that effect wants one. Last come the area's lights.
//
// Return addresses the title's layout does not fix are chosen inside the
// function, increasing with the call's place in it (records/scenery_views.h).
// Scenery::ResetModelDrawState, BeginLights and DrawLights are the course
// objects' and are reached through the unbuilt-call path until they land.
#include <cstdint>

#include "guest_frames.h"
#include "matrix_product_steps.h"
#include "ppc_address_ops.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/scenery_views.h"
#include "title_word_loads.h"

namespace sv = scenery_views;
namespace ef = scenery_views::entry_frame;
namespace es = scenery_views::entry_sites;

using namespace ppc_ops;

namespace {

uint32_t Low32(uint64_t reg) { return static_cast<uint32_t>(reg); }
int32_t Signed(uint64_t reg) { return static_cast<int32_t>(static_cast<uint32_t>(reg)); }

// r31 scenery, r30 view, r29 entry, r28 camera pass, r27 course area model,
// r26 pass type, r25 object index, r24 model, r23 part index, r22 object.

// `draw` for every part r23 of the model r24, the part count read anew
// before each part; r3 = the model, r4 = V, r5 = W and r6 = the part.
template <class Draw>
void ForEachPart(PPCContext& ctx, uint8_t* base, Draw&& draw) {
    for (ctx.r23 = 0;
         Signed(ctx.r23) < Signed(PPC_LOAD_U32(Low32(ctx.r24) + sv::model::kPartCount));  // lwz r11,412(r24); cmpw
         ctx.r23 = Low32(ctx.r23) + 1) {                                                 // addi r23,r23,1
        ctx.r3 = Low32(ctx.r24);          // mr r3,r24
        ctx.r4 = Low32(ctx.r1) + ef::kV;  // addi r4,r1,160
        ctx.r5 = Low32(ctx.r1) + ef::kW;  // addi r5,r1,96
        ctx.r6 = Low32(ctx.r23);          // mr r6,r23
        draw();
    }
}

// Model::RecordSimple (r24, V, W, part, x, y, z) for every part of r24.
void RecordSimpleParts(PPCContext& ctx, uint8_t* base, uint32_t x, uint32_t y, uint32_t z, uint32_t site) {
    ForEachPart(ctx, base, [&] {
        ctx.r7 = x;                            // li r7,x
        ctx.r8 = y;                            // li r8,y
        ctx.r9 = z;                            // li r9,z
        Call(ctx, base, &sub_82596D48, site);  // Model::RecordSimple
    });
}

// Both reduced-draw keys.
void SimpleKeys(PPCContext& ctx, uint8_t* base, uint32_t key_a, uint32_t key_b) {
    ctx.r11 = Lis(sv::global::kSimpleKeyA);                                 // lis r11,-32106
    PPC_STORE_U32(Join(ctx.r11, Low(sv::global::kSimpleKeyA)), key_a);      // stw r10,-18180(r11)
    PPC_STORE_U32(Join(ctx.r11, Low(sv::global::kSimpleKeyB)), key_b);      // stw r9,-18184(r11)
}
static_assert(Lis(sv::global::kSimpleKeyA) == Lis(sv::global::kSimpleKeyB));

// The pointer vector's slot 4: (index, package).
void Bind(PPCContext& ctx, uint8_t* base, uint32_t index, uint32_t package, uint32_t site) {
    ctx.r3 = Low32(Low32(ctx.r31) + sv::scenery::kPointerVector);  // addi r3,r31,228
    ctx.r4 = index;                                               // li r4,index
    ctx.r5 = package;                                             // mr r5,...
    guest_frames::CallSlot(ctx, base, sv::scenery::kBindSlot, site);
}

// One model object r22 with its model r24 in a pass of type r26.
void DrawObject(PPCContext& ctx, uint8_t* base) {
    const uint32_t type = Low32(ctx.r26);
    if (sv::pass_type::Plain(type)) {
        ctx.r10 = PPC_LOAD_U32(Low32(ctx.r30) + sv::view::kKeyA);  // lwz r10,24(r30)
        ctx.r9 = PPC_LOAD_U32(Low32(ctx.r30) + sv::view::kKeyB);   // lwz r9,28(r30)
        SimpleKeys(ctx, base, Low32(ctx.r10), Low32(ctx.r9));
        RecordSimpleParts(ctx, base, 0, 1, 1, es::kSimple);
        return;
    }
    ctx.r3 = Low32(ctx.r24);                                       // mr r3,r24
    Call(ctx, base, &sub_82146AA8, es::kReset);                    // Scenery::ResetModelDrawState
    ctx.r21 = 1;                                                   // li r21,1 (the next index)
    ctx.r20 = PPC_LOAD_U32(Low32(ctx.r27) + sv::course_model::kAnimationSet);  // lwz r20,1060(r27)
    if (Low32(ctx.r20) != 0) {                                     // cmpwi r20,0; beq
        Bind(ctx, base, 1, Low32(Low32(ctx.r27) + sv::course_model::kPackage), es::kBindCourse);
        ctx.r21 = 2;                                               // li r21,2
        ctx.r20 = PPC_LOAD_U32(Low32(ctx.r27) + sv::course_model::kAnimationSet);  // lwz r20,1060(r27)
    }
    PPC_STORE_U32(Low32(ctx.r24) + sv::model::kAnimationSet, Low32(ctx.r20));     // stw r20,436(r24)
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r22) + sv::area_model::kPackage);             // lwz r11,60(r22)
    if (Low32(ctx.r11) != 0) Bind(ctx, base, Low32(ctx.r21), Low32(ctx.r11), es::kBindObject);
    ctx.r11 = Low32(Low32(ctx.r31) + sv::scenery::kPointerVector);                 // addi r11,r31,228
    PPC_STORE_U32(Low32(ctx.r24) + sv::model::kTextureSource, Low32(ctx.r11));     // stw r11,48(r24)

    const bool main = type == sv::pass_type::kMain;
    const bool glow_pass = type <= sv::pass_type::kSecond;
    const uint32_t plain = main ? 1 : 0;                                           // li r7,1 / li r7,0
    const uint32_t offset = glow_pass ? 0 : sv::pass_type::kOtherOffset;           // li r10,0 / li r10,28
    ForEachPart(ctx, base, [&] {
        ctx.r7 = plain;                                  // li r7,plain
        ctx.r8 = 0;                                      // li r8,0
        ctx.r9 = 0;                                      // li r9,0
        ctx.r10 = offset;                                // li r10,b
        Call(ctx, base, &sub_82147D88, es::kDrawModel);  // Scenery::DrawModel
    });
    if (!glow_pass) return;                   // cmplwi r26,2; bgt

    ctx.r3 = sv::glow::kEffect[type];         // li r3,3 / 7 / 11
    Call(ctx, base, &sub_82133AE8, es::kGetEffect);  // PostEffects::Get
    if (Low32(ctx.r3) == 0) return;           // cmpwi r3,0; beq
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r3) + sv::glow::kOff);  // lwz r11,52(r3)
    if (Low32(ctx.r11) != 0) return;          // cmpwi r11,0; bne
    ctx.r10 = sv::glow::kKey[type];           // li r10,116 / 119
    SimpleKeys(ctx, base, Low32(ctx.r10), Low32(ctx.r10));
    RecordSimpleParts(ctx, base, 0, 0, 1, es::kGlowSimple);
}

// The area's lights, when the scenery's pass mask has 0x400, the pass is not
// a plain one and the area's lights object has a light table.
void DrawAreaLights(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + sv::scenery::kPassMask);       // lwz r11,196(r31)
    if ((Low32(ctx.r11) & sv::scenery::kLightsMask) == 0) return;          // rlwinm. r11,r11,0,21,21; beq
    if (sv::pass_type::Plain(Low32(ctx.r26))) return;                      // cmpwi r26,10/13/16; beq
    ctx.r22 = PPC_LOAD_U32(Low32(ctx.r29) + sv::entry::kLights);           // lwz r22,12(r29)
    // qel-fix: the title reads the light table through the entry's lights
    // object unchecked; an entry without one (0) records no lights instead
    // of reading the table word at guest address 80.
    if (Low32(ctx.r22) == 0) return;
    ctx.r22 = PPC_LOAD_U32(Low32(ctx.r22) + sv::area_lights::kTable);      // lwz r22,80(r22)
    if (Low32(ctx.r22) == 0) return;                                       // cmpwi r22,0; beq
    ctx.r3 = Low32(ctx.r30);                                               // mr r3,r30
    ctx.r4 = PPC_LOAD_U32(Low32(ctx.r30) + sv::view::kPass);               // lwz r4,8(r30)
    ctx.r5 = PPC_LOAD_U32(Low32(ctx.r30) + sv::view::kKeyA);               // lwz r5,24(r30)
    ctx.r6 = PPC_LOAD_U32(Low32(ctx.r30) + sv::view::kKeyB);               // lwz r6,28(r30)
    Call(ctx, base, &sub_82148650, es::kBeginLights);                       // Scenery::BeginLights
    for (ctx.r23 = 0;; ctx.r23 = Low32(ctx.r23) + 1) {                     // addi r23,r23,1
        ctx.r11 = __builtin_bswap32(PPC_LOAD_U32(Low32(ctx.r22)));         // lwbrx r11,0,r22
        if (Low32(ctx.r23) >= Low32(ctx.r11)) break;                       // cmplw r23,r11; bge
        ctx.r3 = Low32(ctx.r22);                                           // mr r3,r22
        ctx.r4 = Low32(ctx.r23);                                           // mr r4,r23
        ctx.r5 = 0;                                                        // li r5,0
        Call(ctx, base, &sub_82294730, es::kPackedEntry);                  // PackedTable::Entry
        ctx.r4 = Low32(ctx.r3);                                            // mr r4,r3
        ctx.r3 = Low32(ctx.r30);                                           // mr r3,r30
        ctx.r5 = Low32(Low32(ctx.r27) + sv::course_model::kPackage);       // addi r5,r27,64
        ctx.r6 = PPC_LOAD_U32(Low32(ctx.r27) + sv::course_model::kAnimationSet);  // lwz r6,1060(r27)
        Call(ctx, base, &sub_82148658, es::kDrawLights);                     // Scenery::DrawLights
    }
}

}  // namespace

// sub_820F3B70 Scenery::DrawEntry(r3 scenery, r4 view record, r5 entry).
PPC_FUNC_IMPL(__imp__sub_820F3B70) {
    guest_frames::Open(ctx, base, ef::kSize, ef::kSaved);
    ctx.r31 = Low32(ctx.r3);                                              // mr r31,r3
    ctx.r30 = Low32(ctx.r4);                                              // mr r30,r4
    ctx.r29 = Low32(ctx.r5);                                              // mr r29,r5
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + sv::scenery::kPassMask);      // lwz r11,196(r31)
    ctx.r10 = PPC_LOAD_U32(Low32(ctx.r30) + sv::view::kPassMask);         // lwz r10,32(r30)
    ctx.r11 = Low32(ctx.r11) & Low32(ctx.r10);                            // and r11,r11,r10
    ctx.r10 = PPC_LOAD_U32(Low32(ctx.r29) + sv::entry::kFlags);           // lwz r10,0(r29)
    ctx.r11 = Low32(ctx.r11) & Low32(ctx.r10);                            // and. r11,r11,r10
    if (Low32(ctx.r11) != 0) {                                            // beq
        ctx.r3 = Low32(ctx.r31);                                          // mr r3,r31
        ctx.r4 = Low32(ctx.r30);                                          // mr r4,r30
        Call(ctx, base, &sub_820F34C8, es::kDrawView);                    // Scenery::DrawView
        const uint32_t frame = Low32(ctx.r1);
        matrix_product_steps::StoreIdentity(base, frame + ef::kW, ctx.r11, ctx.r10);  // W = I
        ctx.r28 = PPC_LOAD_U32(Low32(ctx.r30) + sv::view::kPass);         // lwz r28,8(r30)
        matrix_product_steps::SetRowsW(ctx, base, frame + ef::kV);
        matrix_product_steps::CopyMatrix(ctx, base, frame + ef::kV,
                                         Low32(Low32(ctx.r28) + camera_pass::kViewProjection), es::kCopyView);
        ctx.r11 = sv::global::kPlainKeyValue;                             // li r11,163
        PPC_STORE_U32(sv::global::kKeyPlain, Low32(ctx.r11));             // stw r11,-18168(r10)
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r30) + sv::view::kKeyA);         // lwz r11,24(r30)
        PPC_STORE_U32(sv::global::kKeyA, Low32(ctx.r11));                 // stw r11,-18164(r10)
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r30) + sv::view::kKeyB);         // lwz r11,28(r30)
        PPC_STORE_U32(sv::global::kKeyB, Low32(ctx.r11));                 // stw r11,-18176(r10)
        matrix_product_steps::CopyMatrix(ctx, base, sv::global::kPassMatrix,
                                         Low32(Low32(ctx.r28) + camera_pass::kView), es::kCopyPass);
        ctx.r27 = PPC_LOAD_U32(Low32(ctx.r31) + sv::scenery::kCourseModel);  // lwz r27,112(r31)
        ctx.r26 = PPC_LOAD_U32(Low32(ctx.r28) + camera_pass::kNumber);       // lwz r26,584(r28)
        for (ctx.r25 = 0;
             Signed(ctx.r25) < Signed(PPC_LOAD_U32(Low32(ctx.r29) + sv::entry::kCount));  // lwz r11,4(r29); cmpw
             ctx.r25 = Low32(ctx.r25) + 1) {                                             // addi r25,r25,1
            ctx.r11 = Low32(Low32(ctx.r25) << 2);                                        // rlwinm r11,r25,2,0,29
            ctx.r22 = PPC_LOAD_U32(Low32(Low32(ctx.r29) + sv::entry::kObjects + Low32(ctx.r11)));  // lwzx r22
            ctx.r24 = PPC_LOAD_U32(Low32(ctx.r22) + sv::area_model::kModel);             // lwz r24,56(r22)
            if (Low32(ctx.r24) == 0) continue;                                           // cmpwi r24,0; beq
            DrawObject(ctx, base);
        }
        DrawAreaLights(ctx, base);
    }
    guest_frames::Close(ctx, base, ef::kSize, ef::kSaved);
}

// sub_82133AE8 PostEffects::Get(r3 n) -> r3 the effect, 0 for none. A leaf.
PPC_FUNC_IMPL(__imp__sub_82133AE8) {
    ctx.r11 = Lis(sv::post_effects::kTable);                     // lis r11,-32148
    ctx.r11 = Join(ctx.r11, Low(sv::post_effects::kTable));      // addi r11,r11,23936
    ctx.r10 = Low32(Low32(ctx.r3) << 2);                         // rlwinm r10,r3,2,0,29
    ctx.r3 = PPC_LOAD_U32(Low32(Low32(ctx.r11) + Low32(ctx.r10)));  // lwzx r3,r11,r10
}

static_assert(sv::fn::kRecordSimple == 0x82596D48u && sv::fn::kDrawModel == 0x82147D88u);
static_assert(sv::fn::kPackedEntry == 0x82294730u && sv::fn::kPostEffectsGet == 0x82133AE8u);
static_assert(sv::glow::kEffect.size() == sv::pass_type::kSecond + 1);
