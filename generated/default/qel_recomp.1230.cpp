// Translated functions: list B's life outside its tick and its draw: the
// Particle's constructor, the list's constructor (the Overlay base, the class
// table, ONE in every w word, each entry's particle through the title's
// array-construction routine), Init (count, descriptor, then a reset through
// slot 3), the reset and the entry reset, SetPosition, and the destructor
// and the deleting destructor.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/particle_lists.h).
#include <cstdint>

#include "guest_frames.h"
#include "overlay_sprite_steps.h"
#include "particle_list_steps.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/particle_lists.h"
#include "sprite_object_steps.h"
#include "title_word_loads.h"

namespace pl = particle_lists;
namespace lb = particle_lists::b;
namespace be = particle_lists::b::entry;
namespace frames = particle_lists::frames;
namespace sites = particle_lists::sites;

using namespace ppc_ops;
using overlay_sprite_steps::StoreClassTable;
using particle_list_steps::StoreResetVector;
using title_word_loads::LoadK;

namespace {

static_assert(pl::fn::kOverlayConstruct == 0x82126498u && pl::fn::kVectorConstruct == 0x820911A8u);
static_assert(pl::fn::kVectorDestruct == 0x820900C0u && pl::fn::kEmptyDestructor == 0x82106540u);
static_assert(pl::fn::kFree == 0x825A9B58u && pl::fn::kParticle == 0x8212B3D0u);

// r3 := the address of a guest function (lis; addi).
uint32_t FunctionWord(PPCContext& ctx, uint32_t address) {
    ctx.r11 = Lis(address);                                                   // lis r11,fn@ha
    return U32(Join(ctx.r11, Low(address)));                                  // addi r6,r11,fn@l
}

}  // namespace

// sub_8212B3D0 Particle::Particle(r3 particle): ONE in the w words of the
// position and the velocity. A leaf.
PPC_FUNC_IMPL(__imp__sub_8212B3D0) {
    ctx.f0 = LoadK(ctx, base, pl::kOneWord);                                  // lis r11,-32256; lfs f0,2608(r11)
    Stfs(base, U32(ctx.r3) + pl::particle::kPosition + pl::kW, ctx.f0);       // stfs f0,12(r3)
    Stfs(base, U32(ctx.r3) + pl::particle::kVelocity + pl::kW, ctx.f0);       // stfs f0,28(r3)
}

// sub_8212BFE8 ParticlesB::ParticlesB(r3 list): the Overlay base, the class
// table, then for each of the 15 entries ONE in its five w words and its
// particle constructed (one element of 48 bytes), then ONE in the w words of
// the last position and the motion. r31 the list, r30 the entry, r29 the
// entries left. r3 keeps the list.
PPC_FUNC_IMPL(__imp__sub_8212BFE8) {
    guest_frames::Open(ctx, base, frames::kBConstruct, frames::kBConstructSaved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    Call(ctx, base, &sub_82126498, sites::kBConstructOverlay);                // bl Overlay::Overlay
    StoreClassTable(ctx, base, U32(ctx.r31), lb::kClassTable);                // lis; addi; stw r11,0(r31)
    ctx.r30 = U32(ctx.r31 + lb::kEntries);                                    // addi r30,r31,128
    ctx.r29 = lb::kEntryCount;                                                // li r29,15
    do {
        ctx.f0 = LoadK(ctx, base, pl::kOneWord);                              // lis r11,-32256; lfs f0,2608(r11)
        for (const uint32_t v : be::kVectors) Stfs(base, U32(ctx.r30) + v + pl::kW, ctx.f0);  // stfs f0,v+12(r30)
        ctx.r6 = FunctionWord(ctx, pl::fn::kParticle);                        // lis r11; addi r6,r11,Particle::Particle
        ctx.r5 = 1;                                                           // li r5,1
        ctx.r4 = pl::particle::kSize;                                         // li r4,48
        ctx.r3 = U32(ctx.r30 + be::kParticle);                                // addi r3,r30,128
        Call(ctx, base, &sub_820911A8, sites::kBConstructParticle);           // bl the vector constructor iterator
        ctx.r29 = U32(ctx.r29 - 1);                                           // addi r29,r29,-1
        ctx.r30 = U32(ctx.r30 + lb::kEntrySize);                              // addi r30,r30,176
    } while (U32(ctx.r29) != 0);                                              // cmpwi r29,0; bne
    ctx.f0 = LoadK(ctx, base, pl::kOneWord);                                  // lis r11,-32256; lfs f0,2608(r11)
    Stfs(base, U32(ctx.r31) + lb::kLast + pl::kW, ctx.f0);                    // stfs f0,2796(r31)
    Stfs(base, U32(ctx.r31) + lb::kMotion + pl::kW, ctx.f0);                  // stfs f0,2812(r31)
    ctx.r3 = ctx.r31;                                                         // mr r3,r31
    guest_frames::Close(ctx, base, frames::kBConstruct, frames::kBConstructSaved);
}

// sub_8212B3A8 ParticlesB::Init(r3 list, r4 descriptor, r5 count): the count,
// the descriptor's words 0 and 1, then a tail call of slot 3 (the reset) with
// the same registers.
PPC_FUNC_IMPL(__imp__sub_8212B3A8) {
    PPC_STORE_U32(U32(ctx.r3) + lb::kCount, U32(ctx.r5));                     // stw r5,104(r3)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r4) + 0);                                  // lwz r11,0(r4)
    PPC_STORE_U32(U32(ctx.r3) + lb::kDescriptor0, U32(ctx.r11));              // stw r11,116(r3)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r4) + lb::kDescriptorParams);              // lwz r11,4(r4)
    PPC_STORE_U32(U32(ctx.r3) + lb::kParams, U32(ctx.r11));                   // stw r11,112(r3)
    sprite_object_steps::TailReset(ctx, base);                                // lwz; lwz r11,12(r11); mtctr; bctr
}

// sub_8212B3E8 ParticlesB::ResetEntry(r3 entry): the 19 fields in the
// title's order. A leaf; f0 ZERO, f13 ONE, r11 0, r10 1.
PPC_FUNC_IMPL(__imp__sub_8212B3E8) {
    ctx.f0 = LoadK(ctx, base, pl::kZeroWord);                                 // lis r11,-32256; lfs f0,2612(r11)
    ctx.f13 = LoadK(ctx, base, pl::kOneWord);                                 // lfs f13,2608(r11)
    ctx.r11 = 0;                                                              // li r11,0
    ctx.r10 = 1;                                                              // li r10,1
    for (const lb::ResetRow& row : lb::kResetRows) {
        const uint32_t at = U32(ctx.r3) + row.offset;
        switch (row.kind) {
            case 'v': StoreResetVector(ctx, base, at); break;                 // stfs f0 x3, f13
            case 'z': Stfs(base, at, ctx.f0); break;                          // stfs f0,off(r3)
            case '1': PPC_STORE_U32(at, U32(ctx.r10)); break;                 // stw r10,off(r3)
            default: PPC_STORE_U32(at, U32(ctx.r11)); break;                  // stw r11,off(r3)
        }
    }
}

// sub_8212BA98 ParticlesB::Reset(r3 list): the indices 0, the last position
// and the motion (ZERO, ZERO, ZERO, ONE), then ResetEntry on each entry
// while its index is below the count (read each time, unsigned). r31 the
// list, r30 the index; r3 keeps the list.
PPC_FUNC_IMPL(__imp__sub_8212BA98) {
    guest_frames::Open(ctx, base, frames::kBReset, frames::kBResetSaved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U32(U32(ctx.r31) + lb::kFirst, U32(ctx.r11));                   // stw r11,2768(r31)
    PPC_STORE_U32(U32(ctx.r31) + lb::kNext, U32(ctx.r11));                    // stw r11,2772(r31)
    PPC_STORE_U32(U32(ctx.r31) + lb::kLive, U32(ctx.r11));                    // stw r11,2776(r31)
    ctx.f0 = LoadK(ctx, base, pl::kZeroWord);                                 // lis r11,-32256; lfs f0,2612(r11)
    ctx.f13 = LoadK(ctx, base, pl::kOneWord);                                 // lfs f13,2608(r11)
    StoreResetVector(ctx, base, U32(ctx.r31) + lb::kLast);                    // stfs at 2784(r31)
    StoreResetVector(ctx, base, U32(ctx.r31) + lb::kMotion);                  // stfs at 2800(r31)
    ctx.r30 = 0;                                                              // li r30,0
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + lb::kCount);                        // lwz r11,104(r31)
    while (U32(ctx.r30) < U32(ctx.r11)) {                                     // cmplw r30,r11; bge
        ctx.r3 = U32(Mulli(ctx.r30, lb::kEntrySize) + ctx.r31 + lb::kEntries);  // mulli; add; addi r3,r3,128
        Call(ctx, base, &sub_8212B3E8, sites::kBResetEntry);                  // bl ParticlesB::ResetEntry
        ctx.r30 = U32(ctx.r30 + 1);                                           // addi r30,r30,1
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + lb::kCount);                    // lwz r11,104(r31)
    }
    ctx.r3 = ctx.r31;                                                         // mr r3,r31
    guest_frames::Close(ctx, base, frames::kBReset, frames::kBResetSaved);
}

// sub_8212BA70 ParticlesB::SetPosition(r3 list, r4 position): the four
// words to the last position. A leaf.
PPC_FUNC_IMPL(__imp__sub_8212BA70) {
    guest_frames::CopyWords(ctx, base, U32(ctx.r3) + lb::kLast, U32(ctx.r4)); // lwz x4; stw x4 at 2784(r3)
}

// sub_8212BF88 ParticlesB::~ParticlesB(r3 list): the class table, the 15
// particles destroyed from the last entry's to the first's with the title's
// empty destructor (one element each), then the Overlay base table. r31 the
// list, r30 the particle. r3 keeps the list.
PPC_FUNC_IMPL(__imp__sub_8212BF88) {
    guest_frames::Open(ctx, base, frames::kBDestruct, frames::kBDestructSaved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    StoreClassTable(ctx, base, U32(ctx.r31), lb::kClassTable);                // lis; addi; stw r11,0(r31)
    ctx.r30 = U32(ctx.r31 + lb::Entry(lb::kEntryCount - 1) + be::kParticle);  // addi r30,r31,2592
    for (uint32_t k = 0; k < lb::kEntryCount; ++k) {
        ctx.r6 = FunctionWord(ctx, pl::fn::kEmptyDestructor);                 // lis r11; addi r6,r11,EmptyDestructor
        ctx.r5 = 1;                                                           // li r5,1
        ctx.r4 = pl::particle::kSize;                                         // li r4,48
        ctx.r3 = ctx.r30;                                                     // mr r3,r30
        Call(ctx, base, &sub_820900C0, sites::kBDestructArray);               // bl the vector destructor iterator
        ctx.r30 = U32(ctx.r30 - lb::kEntrySize);                              // addi r30,r30,-176
    }
    StoreClassTable(ctx, base, U32(ctx.r31), pl::fn::kOverlayBaseTable);      // lis; addi; stw r11,0(r31)
    ctx.r3 = ctx.r31;                                                         // mr r3,r31
    guest_frames::Close(ctx, base, frames::kBDestruct, frames::kBDestructSaved);
}

// sub_8212C070 ParticlesB::~ParticlesB (deleting)(r3 list, r4 flags): the
// destructor; with bit 0 of the flags the block goes to the title's free.
// r31 the list, r30 the flags. r3 keeps the list.
PPC_FUNC_IMPL(__imp__sub_8212C070) {
    guest_frames::Open(ctx, base, frames::kBDeleting, frames::kBDeletingSaved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r30 = ctx.r4;                                                         // mr r30,r4
    Call(ctx, base, &sub_8212BF88, sites::kBDeletingDestruct);                // bl ParticlesB::~ParticlesB
    if (Rlwinm(ctx.r30, 0, 31, 31) != 0) {                                    // clrlwi. r11,r30,31; beq
        ctx.r3 = ctx.r31;                                                     // mr r3,r31
        Call(ctx, base, &sub_825A9B58, sites::kBDeletingFree);                // bl free
    }
    ctx.r3 = ctx.r31;                                                         // mr r3,r31
    guest_frames::Close(ctx, base, frames::kBDeleting, frames::kBDeletingSaved);
}
