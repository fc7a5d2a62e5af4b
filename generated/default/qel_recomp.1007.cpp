// Translated functions: what the owners of a pool-A kind-5 object run on it
// every frame or once it has loaded: the copy of its 156-byte parameters,
// the texture numbers of its M1 and M3 models, the paint of its M1 and M2
// models, the per-frame colour step (the scene's colour table on all six
// models, then two override walks with the side's floats on each M1 and
// M2) and the finishing step that binds the models' texture sources.
//
// The finishing step reads side 1's M3 state as its completion publishes it
// (acquire order).
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/pool_a.h, pool_a::kind5_sites).
#include <cstdint>

#include "guest_frames.h"
#include "guest_publish.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/model_part.h"
#include "records/model_draw.h"
#include "records/pool_a.h"
#include "records/scene.h"

namespace k5 = pool_a::kind5;
namespace fn = pool_a::kind5_fn;
namespace sites = pool_a::kind5_sites;
namespace rb = scene_core::resource_block;

using namespace ppc_ops;

namespace {

static_assert(fn::kApplyNodeBlock == mesh_entry::fn::kApplyNodeBlock && fn::kSetEntryWords144 == 0x820D17D8u);
static_assert(fn::kPaintEntriesBase == mesh_entry::fn::kPaintEntriesBase);
static_assert(pool_a::kinds34_fn::kApplyColourTable == mesh_entry::fn::kApplyColourTable);

// A parameter slot of the caller's argument list (the doubleword k at
// r1 + 16 + 8k; slots 1 to 7 travel in r4 to r10).
constexpr uint32_t Slot(uint32_t k) { return 16 + 8 * k; }
constexpr uint32_t kFirstStackSlot = 8;

// ApplyNodeBlock's frame: the outgoing slots up to 14 (r1 + 136), then the
// flags (six words) and the override (sixteen words) it is handed by value.
constexpr uint32_t kFlags = 144;
constexpr uint32_t kOverride = 176;
constexpr uint32_t kOverrideWords = 16;
constexpr uint32_t kBlockFrame = 272;
constexpr unsigned kBlockSaved = 2;
static_assert(Slot(15) <= kFlags && kFlags + 24 <= kOverride);
static_assert(kOverride + 4 * kOverrideWords <= kBlockFrame - 8 - 8 * kBlockSaved);
// The flags' and the override's float words (F1, F2).
constexpr uint32_t kFlagF1 = 12, kFlagF2 = 16;
constexpr uint32_t kOverF1 = 48, kOverF2 = 52;

// The flags: F1 and F2 set when `f1` is, F2 alone otherwise; the others 0.
void StoreFlags(PPCContext& ctx, uint8_t* base, bool f1) {
    const uint32_t r1 = U32(ctx.r1);
    ctx.r11 = 0;  // li r11,0
    ctx.r10 = 1;  // li r10,1
    for (uint32_t k = 0; k < 6; ++k) PPC_STORE_U32(r1 + kFlags + 4 * k, U32(ctx.r11));  // stw r11,144+4k(r1)
    if (f1) PPC_STORE_U32(r1 + kFlags + kFlagF1, U32(ctx.r10));                          // stw r10,156(r1)
    PPC_STORE_U32(r1 + kFlags + kFlagF2, U32(ctx.r10));                                  // stw r10,160(r1)
}

// ModelDraw::ApplyNodeBlock(r3 = model, the flags and override by value,
// selector -1, the id key, kind key -1).
void ApplyNodeBlock(PPCContext& ctx, uint8_t* base, uint32_t model, int32_t id_key, uint32_t site) {
    const uint32_t r1 = U32(ctx.r1);
    for (uint32_t k = 0; k < 4; ++k) {  // ld r11,208+8k(r1); std r11,80+8k(r1)
        ctx.r11 = PPC_LOAD_U64(r1 + kOverride + 32 + 8 * k);
        PPC_STORE_U64(r1 + Slot(kFirstStackSlot + k), ctx.r11);
    }
    ctx.r11 = ~0ull;                                                      // li r11,-1
    ctx.r10 = static_cast<uint64_t>(static_cast<int64_t>(id_key));        // li r10,id
    PPC_STORE_U64(r1 + Slot(12), ctx.r11);                                // std r11,112(r1): selector
    PPC_STORE_U64(r1 + Slot(13), ctx.r10);                                // std r10,120(r1): id key
    PPC_STORE_U64(r1 + Slot(14), ctx.r11);                                // std r11,128(r1): kind key
    ctx.r4 = PPC_LOAD_U64(r1 + kFlags + 0);                               // ld r4,144(r1)
    ctx.r5 = PPC_LOAD_U64(r1 + kFlags + 8);                               // ld r5,152(r1)
    ctx.r6 = PPC_LOAD_U64(r1 + kFlags + 16);                              // ld r6,160(r1)
    ctx.r7 = PPC_LOAD_U64(r1 + kOverride + 0);                            // ld r7,176(r1)
    ctx.r8 = PPC_LOAD_U64(r1 + kOverride + 8);                            // ld r8,184(r1)
    ctx.r9 = PPC_LOAD_U64(r1 + kOverride + 16);                           // ld r9,192(r1)
    ctx.r10 = PPC_LOAD_U64(r1 + kOverride + 24);                          // ld r10,200(r1)
    ctx.r3 = model;                                                       // addi r3,r31,model
    Call(ctx, base, &sub_820D3318, site);                                 // bl ModelDraw::ApplyNodeBlock
}

// SetEntryWords144(r31 + model, the word at r31 + number, every part).
void SetEntryWords(PPCContext& ctx, uint8_t* base, uint32_t model, uint32_t number, uint32_t site) {
    ctx.r5 = ~0ull;                                           // li r5,-1
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r31) + number);             // lwz r4,number(r31)
    ctx.r3 = U32(ctx.r31 + model);                            // addi r3,r31,model
    Call(ctx, base, &sub_820D17D8, site);                     // bl ModelDraw::SetEntryWords144
}

constexpr uint32_t kWordsFrame = 96;

}  // namespace

// sub_820D8EC0 ModelDraw::CopyParams156(r3 object, r4 source): the 156
// bytes to +28 through the title's memcpy (a tail branch).
PPC_FUNC_IMPL(__imp__sub_820D8EC0) {
    ctx.r5 = pool_a::kinds::kParamsSize[5];  // li r5,156
    ctx.r3 = U32(ctx.r3 + k5::kParams);      // addi r3,r3,28
    sub_825A7410(ctx, base);                 // b memcpy
}

// sub_820D8ED0 ModelDraw::UpdatePart2336(r3 object): both M3 models' texture
// number p22 on every part.
PPC_FUNC_IMPL(__imp__sub_820D8ED0) {
    guest_frames::Open(ctx, base, kWordsFrame, 1);
    ctx.r31 = U32(ctx.r3);  // mr r31,r3
    SetEntryWords(ctx, base, k5::M3(0), k5::kEntryWordM3, sites::kEntryWordsM3[0]);
    SetEntryWords(ctx, base, k5::M3(1), k5::kEntryWordM3, sites::kEntryWordsM3[1]);
    guest_frames::Close(ctx, base, kWordsFrame, 1);
}

// sub_820D8F18 PoolA5::SetEntryWordsA(r3 object): M1a's texture number p3
// and M1b's p7, on every part.
PPC_FUNC_IMPL(__imp__sub_820D8F18) {
    guest_frames::Open(ctx, base, kWordsFrame, 1);
    ctx.r31 = U32(ctx.r3);  // mr r31,r3
    SetEntryWords(ctx, base, k5::M1(0), k5::kEntryWordA, sites::kEntryWordsM1[0]);
    SetEntryWords(ctx, base, k5::M1(1), k5::kEntryWordB, sites::kEntryWordsM1[1]);
    guest_frames::Close(ctx, base, kWordsFrame, 1);
}

// sub_820D91E0 PoolA5::PaintBase(r3 object, six colour triples t1 .. t6 by
// value: slots 1 to 12, r4 to r10 and the caller's r1 + 80 on):
// ModelDraw::PaintEntriesBase on M1a with (t2, t1, t3), on M1b with (t5, t4,
// t6), on M2a with (t1, t2, t3) and on M2b with (t4, t5, t6), in this order.
PPC_FUNC_IMPL(__imp__sub_820D91E0) {
    for (uint32_t k = 1; k < kFirstStackSlot; ++k) PPC_STORE_U64(U32(ctx.r1) + Slot(k), ctx.gpr(3 + k));  // std r4,24(r1) ..
    constexpr uint32_t kFrame = 112;
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = U32(ctx.r3);                        // mr r31,r3
    const uint32_t args = U32(ctx.r1) + kFrame;   // the caller's r1
    // Triple t (1 .. 6) lies in slots 2t - 1 and 2t.
    const auto paint = [&](uint32_t model, uint32_t a, uint32_t b, uint32_t c, uint32_t site) {
        ctx.r4 = PPC_LOAD_U64(args + Slot(2 * a - 1));  // ld r4,..(r1)
        ctx.r5 = PPC_LOAD_U64(args + Slot(2 * a));      // ld r5
        ctx.r6 = PPC_LOAD_U64(args + Slot(2 * b - 1));  // ld r6
        ctx.r7 = PPC_LOAD_U64(args + Slot(2 * b));      // ld r7
        ctx.r8 = PPC_LOAD_U64(args + Slot(2 * c - 1));  // ld r8
        ctx.r9 = PPC_LOAD_U64(args + Slot(2 * c));      // ld r9
        ctx.r3 = U32(ctx.r31 + model);                  // addi r3,r31,model
        Call(ctx, base, &sub_820D1378, site);           // bl ModelDraw::PaintEntriesBase
    };
    paint(k5::M1(0), 2, 1, 3, sites::kPaint[0]);
    paint(k5::M1(1), 5, 4, 6, sites::kPaint[1]);
    paint(k5::M2(0), 1, 2, 3, sites::kPaint[2]);
    paint(k5::M2(1), 4, 5, 6, sites::kPaint[3]);
    guest_frames::Close(ctx, base, kFrame, 1);
}

// sub_820D92A0 ModelDraw::DrawStepPosed(r3 object): the scene's colour table
// on M1a, M1b, M2a, M2b, M3a and M3b; then on M1a and M2a with side 0's
// floats (p5, p6) and on M1b and M2b with side 1's (p9, p10), two override
// walks each, the first over the entries of id 1, the second over those of
// id 2, each writing F1 and F2 only. Reached through its draw-step override
// (src/debug/posed_draw_step.cpp).
PPC_FUNC_IMPL(__imp__sub_820D92A0) {
    guest_frames::Open(ctx, base, kBlockFrame, kBlockSaved);
    ctx.r31 = U32(ctx.r3);  // mr r31,r3
    const uint32_t tables[6] = {k5::M1(0), k5::M1(1), k5::M2(0), k5::M2(1), k5::M3(0), k5::M3(1)};
    for (uint32_t k = 0; k < 6; ++k) {
        ctx.r3 = U32(ctx.r31 + tables[k]);                        // addi r3,r31,model
        Call(ctx, base, &sub_820D2EA8, sites::kPosedTable[k]);    // bl ModelDraw::ApplyColourTable
    }
    const uint32_t r1 = U32(ctx.r1);
    StoreFlags(ctx, base, true);
    uint32_t walk = 0;
    for (uint32_t j = 0; j < k5::kSides; ++j) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + k5::Floats(j));        // lwz r11,48+16j(r31)
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + k5::Floats(j) + 4);    // lwz r10,52+16j(r31)
        PPC_STORE_U32(r1 + kOverride + kOverF1, U32(ctx.r11));       // stw r11,224(r1)
        PPC_STORE_U32(r1 + kOverride + kOverF2, U32(ctx.r10));       // stw r10,228(r1)
        for (const uint32_t model : {k5::M1(j), k5::M2(j)}) {
            for (const int32_t id_key : {1, 2}) {
                ApplyNodeBlock(ctx, base, U32(ctx.r31 + model), id_key, sites::kPosedBlock[walk++]);
            }
        }
    }
    guest_frames::Close(ctx, base, kBlockFrame, kBlockSaved);
}

// sub_820D9638 CarModel::UpdatePart2324(r3 object) -> r3: 0 while side 1's
// M3 is still reading (its block in state 2); otherwise the models' texture
// sources (M1 the scene's +208, M2 its side's package vector, M3 the
// scene's +296), M1a's and M1b's texture numbers (p3, p7), an override walk
// over all their entries writing F2 = the title's float at 0x82000A34 alone,
// and 1.
PPC_FUNC_IMPL(__imp__sub_820D9638) {
    ctx.r11 = guest_publish::ReadPublished(base, U32(ctx.r3) + k5::kLastState);  // lwz r11,2324(r3)
    if (U32(ctx.r11) == rb::kReading) {                                         // cmpwi r11,2; bne
        ctx.r3 = 0;                                                             // li r3,0
        return;                                                                 // blr
    }
    guest_frames::Open(ctx, base, kBlockFrame, kBlockSaved);
    ctx.r31 = U32(ctx.r3);                                                      // mr r31,r3
    ctx.r30 = Lis(scene_core::global::kScene);                                  // lis r30,-32148
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r30 + Low(scene_core::global::kScene)));     // lwz r30,11844(r30)
    constexpr uint32_t source = model_draw::model::kTextureSource;
    ctx.r11 = U32(ctx.r30 + k5::kSceneM1Textures);                  // addi r11,r30,208
    PPC_STORE_U32(U32(ctx.r31) + k5::M1(0) + source, U32(ctx.r11)); // stw r11,288(r31)
    PPC_STORE_U32(U32(ctx.r31) + k5::M1(1) + source, U32(ctx.r11)); // stw r11,752(r31)
    ctx.r11 = U32(ctx.r31 + k5::Vector(0));                         // addi r11,r31,2240
    PPC_STORE_U32(U32(ctx.r31) + k5::M2(0) + source, U32(ctx.r11)); // stw r11,1264(r31)
    ctx.r11 = U32(ctx.r31 + k5::Vector(1));                         // addi r11,r31,2260
    PPC_STORE_U32(U32(ctx.r31) + k5::M2(1) + source, U32(ctx.r11)); // stw r11,1728(r31)
    ctx.r11 = U32(ctx.r30 + k5::kSceneM3Textures);                  // addi r11,r30,296
    PPC_STORE_U32(U32(ctx.r31) + k5::M3(0) + source, U32(ctx.r11)); // stw r11,2384(r31)
    PPC_STORE_U32(U32(ctx.r31) + k5::M3(1) + source, U32(ctx.r11)); // stw r11,2848(r31)
    SetEntryWords(ctx, base, k5::M1(0), k5::kEntryWordA, sites::kFinishWords[0]);
    SetEntryWords(ctx, base, k5::M1(1), k5::kEntryWordB, sites::kFinishWords[1]);
    StoreFlags(ctx, base, false);
    ctx.r11 = Lis(fn::kFinishF2);                                   // lis r11,-32256
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + Low(fn::kFinishF2)));      // lwz r11,2612(r11)
    PPC_STORE_U32(U32(ctx.r1) + kOverride + kOverF2, U32(ctx.r11)); // stw r11,228(r1)
    ApplyNodeBlock(ctx, base, U32(ctx.r31 + k5::M1(0)), -1, sites::kFinishBlock[0]);
    ApplyNodeBlock(ctx, base, U32(ctx.r31 + k5::M1(1)), -1, sites::kFinishBlock[1]);
    ctx.r3 = 1;                                                     // li r3,1
    guest_frames::Close(ctx, base, kBlockFrame, kBlockSaved);
}
