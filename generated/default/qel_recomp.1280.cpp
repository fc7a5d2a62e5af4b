// Translated functions: the sparks' life outside their tick and draw: the
// constructor (the Overlay base, the class table, ONE in every w word), the
// deleting destructor, the reset (the ring empty, the streak cleared, every
// entry below the capacity cleared) and SetPosition.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/sparks.h).
#include <cstdint>

#include "guest_frames.h"
#include "overlay_sprite_steps.h"
#include "particle_list_steps.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/sparks.h"
#include "title_word_loads.h"

namespace sp = sparks;
namespace se = sparks::entry;
namespace frames = sparks::frames;
namespace sites = sparks::sites;

using namespace ppc_ops;
using overlay_sprite_steps::StoreClassTable;
using particle_list_steps::StoreResetVector;
using title_word_loads::LoadK;

namespace {

static_assert(sp::fn::kOverlayConstruct == 0x82126498u && sp::fn::kFree == 0x825A9B58u);

}  // namespace

// sub_8212E9A0 Sparks::Sparks(r3 sparks): the Overlay base, the class table,
// then ONE in the six w words of each of the 200 entries, in the w words of
// the last position, the previous and the current streak point, and in the
// w words of the 50 streak offsets. r31 the sparks; r3 keeps them.
PPC_FUNC_IMPL(__imp__sub_8212E9A0) {
    guest_frames::Open(ctx, base, frames::kConstruct, frames::kConstructSaved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    Call(ctx, base, &sub_82126498, sites::kConstructOverlay);                 // bl Overlay::Overlay
    StoreClassTable(ctx, base, U32(ctx.r31), sp::kClassTable);                // lis; addi; stw r11,0(r31)
    ctx.f0 = LoadK(ctx, base, sp::kOneWord);                                  // lis r11,-32256; lfs f0,2608(r11)
    ctx.r11 = U32(ctx.r31 + sp::kEntries);                                    // addi r11,r31,128
    ctx.r10 = sp::kEntryCount;                                                // li r10,200
    do {
        for (const uint32_t v : se::kVectors) Stfs(base, U32(ctx.r11) + v + sp::kW, ctx.f0);  // stfs f0,v+12(r11)
        ctx.r11 = U32(ctx.r11 + se::kSizeOf);                                 // addi r11,r11,144
        ctx.r10 = U32(ctx.r10 - 1);                                           // addi r10,r10,-1
    } while (U32(ctx.r10) != 0);                                              // cmpwi r10,0; bne
    Stfs(base, U32(ctx.r31) + sp::kLast + sp::kW, ctx.f0);                    // stfs f0,28972(r31)
    Stfs(base, U32(ctx.r31) + sp::kPrevious + sp::kW, ctx.f0);                // stfs f0,29004(r31)
    Stfs(base, U32(ctx.r31) + sp::kCurrent + sp::kW, ctx.f0);                 // stfs f0,29020(r31)
    ctx.r11 = U32(ctx.r31 + sp::kRays);                                       // addi r11,r31,29024
    for (uint32_t k = 0; k < sp::kRayCount; ++k) {
        Stfs(base, U32(ctx.r11) + sp::kW, ctx.f0);                            // stfs f0,12(r11)
        ctx.r11 = U32(ctx.r11 + sp::kVecSize);                                // addi r11,r11,16
    }
    ctx.r3 = ctx.r31;                                                         // mr r3,r31
    guest_frames::Close(ctx, base, frames::kConstruct, frames::kConstructSaved);
}

// sub_8212EA40 Sparks::~Sparks (deleting)(r3 sparks, r4 flags): the class
// table, then the Overlay base table; with bit 0 of the flags the block goes
// to the title's free. r3 keeps the sparks.
PPC_FUNC_IMPL(__imp__sub_8212EA40) {
    overlay_sprite_steps::DeletingDestructor(ctx, base, sp::kClassTable, frames::kDeleting, frames::kDeletingSaved,
                                             sites::kDeletingFree);
}

// sub_8212D6E0 Sparks::Reset(r3 sparks): first, next, live and the idle
// count 0; the last position, the previous and the current streak point
// (ZERO, ZERO, ZERO, ONE); the streak inactive and its 50 offsets (ZERO,
// ZERO, ZERO, ONE); then each entry while its index is below the capacity
// (read after each entry, signed) cleared in the title's order. A leaf; f0
// ZERO, f13 ONE, r10 0, r9 1.
PPC_FUNC_IMPL(__imp__sub_8212D6E0) {
    const uint32_t s = U32(ctx.r3);
    ctx.r10 = 0;                                                              // li r10,0
    PPC_STORE_U32(s + sp::kFirst, U32(ctx.r10));                              // stw r10,28932(r3)
    PPC_STORE_U32(s + sp::kNext, U32(ctx.r10));                               // stw r10,28936(r3)
    PPC_STORE_U32(s + sp::kLive, U32(ctx.r10));                               // stw r10,28940(r3)
    PPC_STORE_U32(s + sp::kIdle, U32(ctx.r10));                               // stw r10,28928(r3)
    ctx.f0 = LoadK(ctx, base, sp::kZeroWord);                                 // lis r11,-32256; lfs f0,2612(r11)
    ctx.f13 = LoadK(ctx, base, sp::kOneWord);                                 // lfs f13,2608(r11)
    StoreResetVector(ctx, base, s + sp::kLast);                               // stfs at 28960(r3)
    StoreResetVector(ctx, base, s + sp::kPrevious);                           // stfs at 28992(r3)
    StoreResetVector(ctx, base, s + sp::kCurrent);                            // stfs at 29008(r3)
    PPC_STORE_U32(s + sp::kActive, U32(ctx.r10));                             // stw r10,28976(r3)
    for (uint32_t k = 0; k < sp::kRayCount; ++k) StoreResetVector(ctx, base, s + sp::Ray(k));  // stfs at 29024+16k(r3)
    ctx.r9 = 1;                                                               // li r9,1
    ctx.r8 = 0;                                                               // li r8,0
    ctx.r11 = PPC_LOAD_U32(s + sp::kCapacity);                                // lwz r11,104(r3)
    while (S32(ctx.r8) < S32(ctx.r11)) {                                      // cmpw r8,r11; bge
        ctx.r7 = U32(Mulli(ctx.r8, se::kSizeOf) + ctx.r3 + sp::kEntries);     // mulli; add; addi r7,r7,128
        for (const sp::ResetRow& row : sp::kResetRows) {
            const uint32_t at = U32(ctx.r7) + row.offset;
            switch (row.kind) {
                case 'v': StoreResetVector(ctx, base, at); break;             // stfs f0 x3, f13
                case 'z': Stfs(base, at, ctx.f0); break;                      // stfs f0,off(r7)
                case '1': PPC_STORE_U32(at, U32(ctx.r9)); break;              // stw r9,off(r7)
                default: PPC_STORE_U32(at, U32(ctx.r10)); break;              // stw r10,off(r7)
            }
        }
        ctx.r8 = U32(ctx.r8 + 1);                                             // addi r8,r8,1
        ctx.r11 = PPC_LOAD_U32(s + sp::kCapacity);                            // lwz r11,104(r3)
    }
}

// sub_8212DF90 Sparks::SetPosition(r3 sparks, r4 position): the four words
// to the last position. A leaf.
PPC_FUNC_IMPL(__imp__sub_8212DF90) {
    guest_frames::CopyWords(ctx, base, U32(ctx.r3) + sp::kLast, U32(ctx.r4)); // lwz x4; stw x4 at 28960(r3)
}
