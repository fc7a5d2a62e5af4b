// Translated functions: what the pool-A kind-2 object offers its owner and
// the car model once its requests are made. The finishing step, which
// reports 1 once no block is reading and binds the package's texture vector
// (and, for model numbers below 18, its named entry) to the six part
// models; the paint and colour-table iterators over the loaded part models;
// and the binding of the kind-0 object's two dynamic textures to every part
// model.
//
// The blocks' states are published by the completion on the archive's
// streaming thread and read here with acquire order (guest_publish.h).
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/pool_a.h, pool_a::kind2_sites).
#include <cstdint>

#include "guest_frames.h"
#include "guest_publish.h"
#include "pool_a_kind_steps.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/pool_a.h"
#include "records/scene.h"

namespace k2 = pool_a::kind2;
namespace fn = pool_a::kind2_fn;
namespace sites = pool_a::kind2_sites;
namespace head = pool_a::head;
namespace title = pool_a::title;
namespace rb = scene_core::resource_block;

using namespace ppc_ops;

namespace {

constexpr uint32_t kFrame = 112;
// The finishing step's frame: the name buffer, room for the formats' own
// text and two %s of at most 255 bytes (the print's bound) and a number.
constexpr uint32_t kName = 80;
constexpr uint32_t kNameBytes = 800;
constexpr unsigned kFinishSaved = 4;  // r31 object, r30 entry index, r29 model, r28 count
constexpr uint32_t kFinishFrame = 928;
static_assert(kName + kNameBytes + 8 + 8 * kFinishSaved <= kFinishFrame && kFinishFrame % 16 == 0);

static_assert(pool_a::kinds34_fn::kApplyColourTable == 0x820D2EA8u && pool_a::kinds34_fn::kPaintEntries == 0x820D0EA8u);
static_assert(scene_core::fn::kGameModelSetPair444 == 0x820CE9F8u && pool_a::body::fn::kFindNamedEntry == 0x820D09B8u);
static_assert(pool_a::body::fn::kEntryAddress == 0x82597118u && pool_a::fn::kFormat == 0x825A93D0u);

// Whether block `offset` is still reading (state 2).
bool Reading(uint8_t* base, uint32_t object, uint32_t offset) {
    return guest_publish::ReadPublished(base, object + offset + rb::kState) == rb::kReading;
}

// ResourcePackage::EntryAddress(package 0, r30) -> r3, a draw step of its
// own address (its override).
void EntryAddress(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ctx.r4 = ctx.r30;                          // mr r4,r30
    ctx.r3 = U32(ctx.r31 + k2::Package(0));    // addi r3,r31,448
    Call(ctx, base, &sub_82597118, site);      // bl ResourcePackage::EntryAddress
}

}  // namespace

// sub_820D5F88 PoolA2::BindTextures(r3 object): GameModel::SetPair444 on
// each of the six part models, loaded or not, with the headers of the
// kind-0 object's two dynamic textures (+6684, +6692).
PPC_FUNC_IMPL(__imp__sub_820D5F88) {
    guest_frames::Open(ctx, base, kFrame, 3);
    ctx.r31 = U32(ctx.r3);                  // mr r31,r3
    ctx.r29 = U32(ctx.r31 + k2::Model(0));  // addi r29,r31,688
    for (uint32_t k = 0; k < k2::kPartCount; ++k) {
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + head::kKindZero);                  // lwz r11,24(r31)
        ctx.r5 = PPC_LOAD_U32(U32(ctx.r11 + k2::kKindZeroSecondHeader));    // lwz r5,6692(r11)
        ctx.r4 = PPC_LOAD_U32(U32(ctx.r11 + k2::kKindZeroFirstHeader));     // lwz r4,6684(r11)
        ctx.r3 = ctx.r29;                                                   // mr r3,r29
        Call(ctx, base, &sub_820CE9F8, sites::kBindPair);                   // bl GameModel::SetPair444
        ctx.r29 = U32(ctx.r29 + scene_core::game_model::kSize);             // addi r29,r29,464
    }
    guest_frames::Close(ctx, base, kFrame, 3);
}

// sub_820D5FC8 PoolA2::ApplyColourTable(r3 object): the scene's colour table
// into every loaded part model.
PPC_FUNC_IMPL(__imp__sub_820D5FC8) {
    guest_frames::Open(ctx, base, kFrame, 3);
    ctx.r31 = U32(ctx.r3);  // mr r31,r3
    pool_a_kind_steps::ForLoadedModels(ctx, base, k2::PartBlock(0), k2::Model(0), k2::kPartCount, [&] {
        Call(ctx, base, &sub_820D2EA8, sites::kApplyTable);  // bl ModelDraw::ApplyColourTable
    });
    guest_frames::Close(ctx, base, kFrame, 3);
}

// sub_820D6108 PoolA2::Finish(r3 object) -> r3: 0 while any part block,
// package block or the skeleton's block is reading (state 2); else the
// texture name printed (p5 chooses the format), and for a model number
// below 18 package 0's entry of that name (entry 0 when none) into +3504;
// every part model's texture source becomes vector 0 and, below 18, its
// word +452 the entry (looked up again for each); then 1.
PPC_FUNC_IMPL(__imp__sub_820D6108) {
    const uint32_t object = U32(ctx.r3);
    for (uint32_t k = 0; k < k2::kPartCount; ++k) {
        if (Reading(base, object, k2::PartBlock(k))) {  // lwz r11,556+24k(r3); cmpwi r11,2; beq pending
            ctx.r3 = 0;                                 // li r3,0
            return;                                     // blr
        }
    }
    if (Reading(base, object, k2::PackageBlock(0)) || Reading(base, object, k2::PackageBlock(1)) ||
        Reading(base, object, k2::kSkeletonBlock)) {    // lwz 420, 444, 196; cmpwi 2; beq pending
        ctx.r3 = 0;                                     // li r3,0
        return;                                         // blr
    }
    guest_frames::Open(ctx, base, kFinishFrame, kFinishSaved);
    ctx.r31 = object;                                                   // mr r31,r3
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + head::kKindZero);                  // lwz r11,24(r31)
    // qel-fix: the title took entry n of the name table whatever n was (the
    // car configuration's, save data) and printed the string there; a
    // number outside 0..44 (whose set-up requested nothing) formats no name
    // and binds no package entry, as for n of 18 or more.
    const auto n = pool_a::model_number::Read(base, U32(ctx.r11) + head::kParamsLong);
    const bool named_entry = n && *n < k2::kNamedEntryFloor;
    if (n) {
        ctx.r10 = Lis(title::kModelNames);                              // lis r10,-32160
        ctx.r10 = Join(ctx.r10, Low(title::kModelNames));               // addi r10,r10,6344
        ctx.r5 = PPC_LOAD_U32(U32(ctx.r10 + (*n << 2)));                // slwi r11,r11,2; lwzx r5,r10,r11
        ctx.r7 = PPC_LOAD_U32(ctx.r31 + k2::kNamedVariant);             // lwz r7,48(r31)
        if (U32(ctx.r7) != 0) {                                         // cmplwi r7,0; beq
            ctx.r6 = Lis(title::kRaceVariantSuffix);                    // lis r6,-32256
            ctx.r6 = Join(ctx.r6, Low(title::kRaceVariantSuffix));      // addi r6,r6,20476
            ctx.r4 = Lis(title::kVariantFormat);                        // lis r4,-32256
            ctx.r4 = Join(ctx.r4, Low(title::kVariantFormat));          // addi r4,r4,20388
        } else {
            ctx.r6 = Lis(title::kRaceTextureSuffix);                    // lis r6,-32256
            ctx.r6 = Join(ctx.r6, Low(title::kRaceTextureSuffix));      // addi r6,r6,20488
            ctx.r4 = Lis(title::kTextureFormat);                        // lis r4,-32256
            ctx.r4 = Join(ctx.r4, Low(title::kTextureFormat));          // addi r4,r4,20456
        }
        ctx.r3 = U32(ctx.r1 + kName);                                   // addi r3,r1,80
        Call(ctx, base, &sub_825A93D0, sites::kFinishPrint);            // bl the formatted print
    }
    if (named_entry) {                                                  // cmplwi n,18; bge
        ctx.r4 = U32(ctx.r1 + kName);                                   // addi r4,r1,80
        ctx.r3 = U32(ctx.r31 + k2::Package(0));                         // addi r3,r31,448
        Call(ctx, base, &sub_820D09B8, sites::kFinishFind);             // bl ModelDraw::FindNamedEntry
        ctx.r30 = ctx.r3;                                               // mr r30,r3
        EntryAddress(ctx, base, sites::kFinishEntry);
        PPC_STORE_U32(ctx.r31 + k2::kBoundTexture, U32(ctx.r3));        // stw r3,3504(r31)
    }
    ctx.r29 = U32(ctx.r31 + k2::Model(0));                              // addi r29,r31,688
    for (ctx.r28 = 0; U32(ctx.r28) < k2::kPartCount; ctx.r28 = U32(ctx.r28 + 1)) {
        ctx.r11 = U32(ctx.r31 + k2::Vector(0));                         // addi r11,r31,496
        PPC_STORE_U32(ctx.r29 + k2::kModelTextureSource, U32(ctx.r11)); // stw r11,48(r29)
        if (named_entry) {
            EntryAddress(ctx, base, sites::kFinishModelEntry);
            PPC_STORE_U32(ctx.r29 + k2::kModelEntryTexture, U32(ctx.r3));  // stw r3,452(r29)
        }
        ctx.r29 = U32(ctx.r29 + scene_core::game_model::kSize);         // addi r29,r29,464
    }
    ctx.r3 = 1;                                                         // li r3,1
    guest_frames::Close(ctx, base, kFinishFrame, kFinishSaved);
}

// sub_820D6328 PoolA2::PaintModels(r3 object, three colour triples by value
// in r4/r5, r6/r7, r8/r9): ModelDraw::PaintEntries with the same triples on
// every loaded part model.
PPC_FUNC_IMPL(__imp__sub_820D6328) {
    pool_a_kind_steps::PaintLoadedModels(ctx, base, k2::PartBlock(0), k2::Model(0), k2::kPartCount, sites::kPaint);
}
