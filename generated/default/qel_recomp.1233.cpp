// Translated functions: list C's life outside its tick and its draw: the
// constructor (the Overlay base, the class table, ONE in every w word), Init
// (count and parameter record, then a reset through slot 3), the reset,
// SetPosition (the point and the speed), the emission at the point itself
// (no random step) and the deleting destructor.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/particle_lists.h).
#include <cstdint>

#include "guest_frames.h"
#include "overlay_sprite_steps.h"
#include "particle_list_steps.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/particle_lists.h"
#include "sprite_object_steps.h"
#include "title_word_loads.h"

namespace pl = particle_lists;
namespace lc = particle_lists::c;
namespace ce = particle_lists::c::entry;
namespace pp = particle_lists::params;
namespace frames = particle_lists::frames;
namespace sites = particle_lists::sites;

using namespace ppc_ops;
using overlay_sprite_steps::StoreClassTable;
using particle_list_steps::StoreResetVector;
using particle_list_steps::UnsignedRemainder;
using title_word_loads::LoadK;

static_assert(pl::fn::kOverlayConstruct == 0x82126498u && pl::fn::kFree == 0x825A9B58u);

// sub_8212CAF8 ParticlesC::ParticlesC(r3 list): the Overlay base, the class
// table, ONE in the five w words of each of the 20 entries and in the
// position's. r31 the list; r3 keeps it.
PPC_FUNC_IMPL(__imp__sub_8212CAF8) {
    guest_frames::Open(ctx, base, frames::kCConstruct, frames::kCConstructSaved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    Call(ctx, base, &sub_82126498, sites::kCConstructOverlay);                // bl Overlay::Overlay
    StoreClassTable(ctx, base, U32(ctx.r31), lc::kClassTable);                // lis; addi; stw r11,0(r31)
    ctx.f0 = LoadK(ctx, base, pl::kOneWord);                                  // lis r11,-32256; lfs f0,2608(r11)
    ctx.r11 = U32(ctx.r31 + lc::kEntries);                                    // addi r11,r31,112
    ctx.r10 = lc::kEntryCount;                                                // li r10,20
    do {
        for (const uint32_t v : ce::kVectors) Stfs(base, U32(ctx.r11) + v + pl::kW, ctx.f0);  // stfs f0,v+12(r11)
        ctx.r10 = U32(ctx.r10 - 1);                                           // addi r10,r10,-1
        ctx.r11 = U32(ctx.r11 + lc::kEntrySize);                              // addi r11,r11,128
    } while (U32(ctx.r10) != 0);                                              // cmpwi r10,0; bne
    Stfs(base, U32(ctx.r31) + lc::kPosition + pl::kW, ctx.f0);                // stfs f0,2684(r31)
    ctx.r3 = ctx.r31;                                                         // mr r3,r31
    guest_frames::Close(ctx, base, frames::kCConstruct, frames::kCConstructSaved);
}

// sub_8212C0C0 ParticlesC::Init(r3 list, r4 descriptor, r5 count): the count
// and the descriptor's word 2, then a tail call of slot 3 (the reset).
PPC_FUNC_IMPL(__imp__sub_8212C0C0) {
    PPC_STORE_U32(U32(ctx.r3) + lc::kCount, U32(ctx.r5));                     // stw r5,2700(r3)
    sprite_object_steps::StoreParamsThenReset(ctx, base, lc::kParams);        // lwz r11,8(r4); stw r11,108(r3); slot 3
}

// sub_8212C0E8 ParticlesC::Reset(r3 list): the speed ZERO, the indices 0, the
// position (ZERO, ZERO, ZERO, ONE); then each entry below the count (read
// each time, unsigned) cleared. A leaf: f0 ZERO, f13 ONE, r11 0, r10 1.
PPC_FUNC_IMPL(__imp__sub_8212C0E8) {
    ctx.f0 = LoadK(ctx, base, pl::kZeroWord);                                 // lis r11,-32256; lfs f0,2612(r11)
    ctx.f13 = LoadK(ctx, base, pl::kOneWord);                                 // lfs f13,2608(r11)
    ctx.r11 = 0;                                                              // li r11,0
    ctx.r10 = 1;                                                              // li r10,1
    Stfs(base, U32(ctx.r3) + lc::kSpeed, ctx.f0);                             // stfs f0,2704(r3)
    PPC_STORE_U32(U32(ctx.r3) + lc::kFirst, U32(ctx.r11));                    // stw r11,2688(r3)
    PPC_STORE_U32(U32(ctx.r3) + lc::kNext, U32(ctx.r11));                     // stw r11,2692(r3)
    PPC_STORE_U32(U32(ctx.r3) + lc::kLive, U32(ctx.r11));                     // stw r11,2696(r3)
    StoreResetVector(ctx, base, U32(ctx.r3) + lc::kPosition);                 // stfs at 2672(r3)
    ctx.r9 = 0;                                                               // li r9,0
    while (U32(ctx.r9) < PPC_LOAD_U32(U32(ctx.r3) + lc::kCount)) {            // lwz r8,2700(r3); cmplw r9,r8; bge
        const uint32_t e = U32(Mulli(ctx.r9, lc::kEntrySize) + ctx.r3 + lc::kEntries);  // mulli; add; addi
        for (const uint32_t v : {ce::kPoint, ce::kListAt, ce::kOffset, ce::kRight, ce::kUp}) {
            StoreResetVector(ctx, base, e + v);                               // stfs f0 x3, f13 at v(rE)
        }
        PPC_STORE_U32(e + ce::kRed, U32(ctx.r11));                            // stw r11,80(rE)
        PPC_STORE_U32(e + ce::kGreen, U32(ctx.r11));                          // stw r11,84(rE)
        PPC_STORE_U32(e + ce::kBlue, U32(ctx.r11));                           // stw r11,88(rE)
        PPC_STORE_U32(e + ce::kAlphaWord, U32(ctx.r10));                      // stw r10,92(rE)
        Stfs(base, e + ce::kSize, ctx.f0);                                    // stfs f0,100(rE)
        Stfs(base, e + ce::kAlpha, ctx.f0);                                   // stfs f0,104(rE)
        PPC_STORE_U32(e + ce::kLife, U32(ctx.r11));                           // stw r11,108(rE)
        PPC_STORE_U32(e + ce::kLiveFlag, U32(ctx.r11));                       // stw r11,96(rE)
        PPC_STORE_U32(e + ce::kZeroWord112, U32(ctx.r11));                    // stw r11,112(rE)
        ctx.r9 = U32(ctx.r9 + 1);                                             // addi r9,r9,1
    }
}

// sub_8212C6A8 ParticlesC::SetPosition(r3 list, r4 position, f1 speed): the
// four words to the position, the speed rounded to single. A leaf.
PPC_FUNC_IMPL(__imp__sub_8212C6A8) {
    guest_frames::CopyWords(ctx, base, U32(ctx.r3) + lc::kPosition, U32(ctx.r4));  // lwz x4; stw x4 at 2672(r3)
    ctx.f0 = Frsp(ctx.f1);                                                    // frsp f0,f1
    Stfs(base, U32(ctx.r3) + lc::kSpeed, ctx.f0);                             // stfs f0,2704(r3)
}

// sub_8212C1C0 ParticlesC::Emit(r3 list, r4 position): nothing when count <=
// live (unsigned). Otherwise entry next gets the point and the list's
// position, their difference (w ONE), life L, size S, alpha A with its word,
// live 1 and the colour 255 0 0; next advances (unsigned remainder), live +
// 1. A leaf.
PPC_FUNC_IMPL(__imp__sub_8212C1C0) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + lc::kCount);                         // lwz r11,2700(r3)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r3) + lc::kLive);                          // lwz r10,2696(r3)
    if (U32(ctx.r11) <= U32(ctx.r10)) return;                                 // cmplw r11,r10; blelr
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r3) + lc::kNext);                           // lwz r9,2692(r3)
    const uint32_t e = U32(Mulli(ctx.r9, lc::kEntrySize) + ctx.r3 + lc::kEntries);  // mulli; add; addi r8
    ctx.r7 = PPC_LOAD_U32(U32(ctx.r3) + lc::kParams);                         // lwz r7,108(r3)
    const uint32_t position = U32(ctx.r3) + lc::kPosition;
    guest_frames::CopyWords(ctx, base, e + ce::kPoint, U32(ctx.r4));          // lwz x4 at 0(r4); stw x4 at 48(r8)
    guest_frames::CopyWords(ctx, base, e + ce::kListAt, position);            // at 2672(r3) to 64(r8)
    for (uint32_t k = 0; k < 12; k += 4) {
        ctx.f0 = Lfs(base, U32(ctx.r4) + k);                                  // lfs f0,k(r4)
        ctx.f13 = Lfs(base, position + k);                                    // lfs f13,2672+k(r3)
        Stfs(base, e + ce::kOffset + k, Fsubs(ctx.f0, ctx.f13));              // fsubs f0,f0,f13; stfs f0,32+k(r8)
    }
    ctx.f0 = LoadK(ctx, base, pl::kOneWord);                                  // lis r11,-32256; lfs f0,2608(r11)
    Stfs(base, e + ce::kOffset + pl::kW, ctx.f0);                             // stfs f0,44(r8)
    const uint32_t prm = U32(ctx.r7);
    ctx.r6 = PPC_LOAD_U32(prm + pp::kLife);                                   // lwz r6,0(r7)
    PPC_STORE_U32(e + ce::kLife, U32(ctx.r6));                                // stw r6,108(r8)
    ctx.r6 = PPC_LOAD_U32(prm + pp::kSize);                                   // lwz r6,4(r7)
    PPC_STORE_U32(e + ce::kSize, U32(ctx.r6));                                // stw r6,100(r8)
    ctx.r6 = 0;                                                               // li r6,0
    PPC_STORE_U32(e + ce::kZeroWord112, U32(ctx.r6));                         // stw r6,112(r8)
    ctx.r5 = PPC_LOAD_U32(prm + pp::kAlpha);                                  // lwz r5,8(r7)
    PPC_STORE_U32(e + ce::kAlpha, U32(ctx.r5));                               // stw r5,104(r8)
    ctx.f0 = Fctiwz(Lfs(base, prm + pp::kAlpha));                             // lfs f0,8(r7); fctiwz f0,f0
    Stfiwx(base, e + ce::kAlphaWord, ctx.f0);                                 // addi r5,r8,92; stfiwx f0,0,r5
    ctx.r5 = 1;                                                               // li r5,1
    PPC_STORE_U32(e + ce::kLiveFlag, U32(ctx.r5));                            // stw r5,96(r8)
    ctx.r5 = lc::kRed;                                                        // li r5,255
    PPC_STORE_U32(e + ce::kRed, U32(ctx.r5));                                 // stw r5,80(r8)
    PPC_STORE_U32(e + ce::kGreen, U32(ctx.r6));                               // stw r6,84(r8)
    PPC_STORE_U32(e + ce::kBlue, U32(ctx.r6));                                // stw r6,88(r8)
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r3) + lc::kNext);                           // lwz r9,2692(r3)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + lc::kCount);                         // lwz r11,2700(r3)
    ctx.r9 = UnsignedRemainder(U32(ctx.r9 + 1), ctx.r11);                     // addi; divwu; mullw; subf
    PPC_STORE_U32(U32(ctx.r3) + lc::kNext, U32(ctx.r9));                      // stw r9,2692(r3)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r3) + lc::kLive);                          // lwz r10,2696(r3)
    PPC_STORE_U32(U32(ctx.r3) + lc::kLive, U32(ctx.r10 + 1));                 // addi r10,r10,1; stw r10,2696(r3)
}

// sub_8212CB70 ParticlesC::~ParticlesC (deleting)(r3 list, r4 flags): the
// class table, the Overlay base table; with bit 0 of the flags the block
// goes to the title's free. r3 keeps the list.
PPC_FUNC_IMPL(__imp__sub_8212CB70) {
    overlay_sprite_steps::DeletingDestructor(ctx, base, lc::kClassTable, frames::kCDeleting, frames::kCDeletingSaved,
                                             sites::kCDeletingFree);
}
