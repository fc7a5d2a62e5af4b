// Translated functions: the smoke's life outside its tick, its emission and
// its draw: the puff's and the smoke's constructors (the Overlay base, the
// class table, ONE in every w word), the puff's and the smoke's resets, the
// three setters the smoke step calls every tick (the frame into every puff,
// the region and its mode, the last position), and the destructor and the
// deleting destructor.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/smoke.h).
#include <cstdint>

#include "guest_frames.h"
#include "overlay_sprite_steps.h"
#include "particle_list_steps.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/particle_lists.h"
#include "records/smoke.h"
#include "smoke_steps.h"
#include "title_word_loads.h"

namespace sm = smoke;
namespace em = smoke::emitter;
namespace pt = smoke::particle;
namespace frames = smoke::frames;
namespace sites = smoke::sites;
namespace pl = particle_lists;

using namespace ppc_ops;
using overlay_sprite_steps::StoreClassTable;
using particle_list_steps::StoreResetVector;
using smoke_steps::PuffAt;
using title_word_loads::LoadK;

namespace {

static_assert(pl::fn::kOverlayConstruct == 0x82126498u && pl::fn::kVectorDestruct == 0x820900C0u);
static_assert(pl::fn::kEmptyDestructor == 0x82106540u && pl::fn::kFree == 0x825A9B58u);
static_assert(sm::fn::kEmitterReset == 0x8212A218u && sm::fn::kEmitterConstruct == 0x8212B230u &&
              sm::fn::kDestruct == 0x8212B288u);

// The literal identity, rows from `rows` (lis; lfs of 1.0 and 0.0).
void StoreIdentity(uint8_t* base, uint32_t rows) {
    for (uint32_t r = 0; r < 4; ++r)
        for (uint32_t c = 0; c < 4; ++c) Stfs(base, rows + 16 * r + 4 * c, r == c ? 1.0 : 0.0);  // stfs f12/f11
}

}  // namespace

// sub_8212B230 SmokeEmitter::SmokeEmitter(r3 puff): ONE in the w words of
// its ten vectors and of each particle's position and velocity. A leaf.
PPC_FUNC_IMPL(__imp__sub_8212B230) {
    ctx.f0 = LoadK(ctx, base, sm::kOneWord);                                  // lis r11,-32256; lfs f0,2608(r11)
    for (const uint32_t v : em::kConstructedW) Stfs(base, U32(ctx.r3) + v + sm::kW, ctx.f0);  // stfs f0,v+12(r3)
    for (uint32_t k = 0; k < em::kParticleCount; ++k) {
        const uint32_t p = U32(ctx.r3) + em::Particle(k);
        Stfs(base, p + pt::kPosition + sm::kW, ctx.f0);                       // stfs f0,252+48k(r3)
        Stfs(base, p + pt::kVelocity + sm::kW, ctx.f0);                       // stfs f0,268+48k(r3)
    }
}

// sub_8212B2E8 Smoke::Smoke(r3 smoke): the Overlay base, 0 at +116, the
// class table, the 45 puffs constructed, then ONE in the w words of the
// five vectors from +32544. r31 the smoke, r30 the puff, r29 the puffs left.
// r3 keeps the smoke.
PPC_FUNC_IMPL(__imp__sub_8212B2E8) {
    guest_frames::Open(ctx, base, frames::kConstruct, frames::kConstructSaved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    Call(ctx, base, &sub_82126498, sites::kConstructOverlay);                 // bl Overlay::Overlay
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U32(U32(ctx.r31) + sm::kWord116, U32(ctx.r11));                 // stw r11,116(r31)
    StoreClassTable(ctx, base, U32(ctx.r31), sm::kClassTable);                // lis; addi; stw r11,0(r31)
    ctx.r30 = U32(ctx.r31 + sm::kPuffs);                                      // addi r30,r31,128
    ctx.r29 = sm::kPuffCount;                                                 // li r29,45
    do {
        ctx.r3 = ctx.r30;                                                     // mr r3,r30
        Call(ctx, base, &sub_8212B230, sites::kConstructEmitter);             // bl SmokeEmitter::SmokeEmitter
        ctx.r29 = U32(ctx.r29 - 1);                                           // addi r29,r29,-1
        ctx.r30 = U32(ctx.r30 + em::kBytes);                                  // addi r30,r30,720
    } while (U32(ctx.r29) != 0);                                              // cmpwi r29,0; bne
    ctx.f0 = LoadK(ctx, base, sm::kOneWord);                                  // lis r11,-32256; lfs f0,2608(r11)
    for (const uint32_t v : sm::kConstructedW) Stfs(base, U32(ctx.r31) + v + sm::kW, ctx.f0);  // stfs f0,v+12(r31)
    ctx.r3 = ctx.r31;                                                         // mr r3,r31
    guest_frames::Close(ctx, base, frames::kConstruct, frames::kConstructSaved);
}

// sub_8212A218 SmokeEmitter::Reset(r3 puff): the fields in the title's
// order; the matrix at the puff's address with its low four bits cleared.
// +132 .. +143, +232 .. +239 and each particle's +44 are left. A leaf; f0
// ZERO, f13 ONE, r11 0.
PPC_FUNC_IMPL(__imp__sub_8212A218) {
    const uint32_t e = U32(ctx.r3);
    ctx.f0 = LoadK(ctx, base, sm::kZeroWord);                                 // lis r11,-32256; lfs f0,2612(r11)
    ctx.f13 = LoadK(ctx, base, sm::kOneWord);                                 // lfs f13,2608(r11)
    for (const uint32_t v : {em::kEmitted, em::kPrevious, em::kSpare, em::kFramePosition})
        StoreResetVector(ctx, base, e + v);                                   // stfs f0 x3, f13
    ctx.r10 = Rlwinm(ctx.r3, 0, 0, 27);                                       // clrrwi r10,r3,4
    StoreIdentity(base, U32(ctx.r10 + em::kMatrix));                          // addi r10,r10,144; stfs x16
    StoreResetVector(ctx, base, e + em::kSide);                               // stfs at 0(r3)
    StoreResetVector(ctx, base, e + em::kUp);                                 // stfs at 16(r3)
    ctx.r11 = 0;                                                              // li r11,0
    ctx.r9 = 1;                                                               // li r9,1
    PPC_STORE_U32(e + em::kRed, U32(ctx.r11));                                // stw r11,80(r3)
    PPC_STORE_U32(e + em::kGreen, U32(ctx.r11));                              // stw r11,84(r3)
    PPC_STORE_U32(e + em::kBlue, U32(ctx.r11));                               // stw r11,88(r3)
    PPC_STORE_U32(e + em::kAlphaWord, U32(ctx.r9));                           // stw r9,92(r3)
    Stfs(base, e + em::kAlpha, ctx.f0);                                       // stfs f0,104(r3)
    Stfs(base, e + em::kStartAlpha, ctx.f0);                                  // stfs f0,120(r3)
    PPC_STORE_U32(e + em::kLife, U32(ctx.r11));                               // stw r11,108(r3)
    Stfs(base, e + em::kBaseSize, ctx.f0);                                    // stfs f0,124(r3)
    PPC_STORE_U32(e + em::kShown, U32(ctx.r11));                              // stw r11,96(r3)
    Stfs(base, e + em::kSize, ctx.f0);                                        // stfs f0,100(r3)
    ctx.r9 = em::kResetParticles;                                             // li r9,10
    PPC_STORE_U32(e + em::kParticles, U32(ctx.r9));                           // stw r9,128(r3)
    Stfs(base, e + em::kGrowth, ctx.f0);                                      // stfs f0,116(r3)
    ctx.f12 = LoadK(ctx, base, sm::words::kResetAmount);                      // lis r10,-32254; lfs f12,10896(r10)
    Stfs(base, e + em::kAmount, ctx.f12);                                     // stfs f12,112(r3)
    Stfs(base, e + em::kFrameWord, ctx.f12);                                  // stfs f12,224(r3)
    Stfs(base, e + em::kZero228, ctx.f0);                                     // stfs f0,228(r3)
    ctx.r11 = 0;                                                              // li r11,0
    for (uint32_t k = 0; k < em::kParticleCount; ++k) {
        const uint32_t p = e + em::Particle(k);
        StoreResetVector(ctx, base, p + pt::kPosition);                       // stfs at 240+48k(r3)
        StoreResetVector(ctx, base, p + pt::kVelocity);                       // stfs at 256+48k(r3)
        PPC_STORE_U32(p + pt::kFrame, U32(ctx.r11));                          // stw r11,272+48k(r3)
        PPC_STORE_U32(p + pt::kTurn, U32(ctx.r11));                           // stw r11,276+48k(r3)
        PPC_STORE_U32(p + pt::kVisible, U32(ctx.r11));                        // stw r11,280+48k(r3)
    }
}

// sub_8212A9E0 Smoke::Reset(r3 smoke): first, next and live 0, the last
// position and the two reference points (ZERO, ZERO, ZERO, ONE), then each
// puff reset while its index is below N (read each time, unsigned). The
// region and its mode are left. r31 the smoke, r30 the index; r3 keeps the
// smoke.
PPC_FUNC_IMPL(__imp__sub_8212A9E0) {
    guest_frames::Open(ctx, base, frames::kReset, frames::kResetSaved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U32(U32(ctx.r31) + sm::kFirst, U32(ctx.r11));                   // stw r11,32528(r31)
    PPC_STORE_U32(U32(ctx.r31) + sm::kNext, U32(ctx.r11));                    // stw r11,32532(r31)
    PPC_STORE_U32(U32(ctx.r31) + sm::kLive, U32(ctx.r11));                    // stw r11,32536(r31)
    ctx.f0 = LoadK(ctx, base, sm::kZeroWord);                                 // lis r11,-32256; lfs f0,2612(r11)
    ctx.f13 = LoadK(ctx, base, sm::kOneWord);                                 // lfs f13,2608(r11)
    StoreResetVector(ctx, base, U32(ctx.r31) + sm::kLast);                    // stfs at 32544(r31)
    StoreResetVector(ctx, base, U32(ctx.r31) + sm::kReference2);              // stfs at 32576(r31)
    StoreResetVector(ctx, base, U32(ctx.r31) + sm::kReference1);              // stfs at 32560(r31)
    ctx.r30 = 0;                                                              // li r30,0
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + sm::kCount);                        // lwz r11,104(r31)
    while (U32(ctx.r30) < U32(ctx.r11)) {                                     // cmplw r30,r11; bge
        ctx.r3 = PuffAt(ctx, ctx.r30);                                        // mulli; add; addi r3
        Call(ctx, base, &sub_8212A218, sites::kResetEmitter);                 // bl SmokeEmitter::Reset
        ctx.r30 = U32(ctx.r30 + 1);                                           // addi r30,r30,1
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + sm::kCount);                    // lwz r11,104(r31)
    }
    ctx.r3 = ctx.r31;                                                         // mr r3,r31
    guest_frames::Close(ctx, base, frames::kReset, frames::kResetSaved);
}

// sub_8212A840 Smoke::SetVelocity(r3 smoke, r4 position): the four words to
// the last position. A leaf.
PPC_FUNC_IMPL(__imp__sub_8212A840) {
    guest_frames::CopyWords(ctx, base, U32(ctx.r3) + sm::kLast, U32(ctx.r4)); // lwz x4; stw x4 at 32544(r3)
}

// sub_8212A998 Smoke::SetRegion(r3 smoke, r4 end A, r5 end B, r6 mode): end
// A's words to +32608, end B's to +32592, the mode to +32624. A leaf.
PPC_FUNC_IMPL(__imp__sub_8212A998) {
    guest_frames::CopyWords(ctx, base, U32(ctx.r3) + sm::kRegionA, U32(ctx.r4));  // lwz x4 at 0(r4); stw at 32608(r3)
    guest_frames::CopyWords(ctx, base, U32(ctx.r3) + sm::kRegionB, U32(ctx.r5));  // lwz x4 at 0(r5); stw at 32592(r3)
    PPC_STORE_U32(U32(ctx.r3) + sm::kMode, U32(ctx.r6));                      // stw r6,32624(r3)
}

// sub_8212B1B0 Smoke::SetFrame(r3 smoke, r4 frame): for each puff while its
// index is below N (read each time, unsigned): the frame's position to
// +208, its matrix to +144, its word to +224, raw words. A leaf; r6 the
// index, r7 the puff.
PPC_FUNC_IMPL(__imp__sub_8212B1B0) {
    const uint32_t f = U32(ctx.r4);
    ctx.r6 = 0;                                                               // li r6,0
    while (U32(ctx.r6) < PPC_LOAD_U32(U32(ctx.r3) + sm::kCount)) {            // lwz r11,104(r3); cmplw r6,r11; bge
        ctx.r7 = U32(Mulli(ctx.r6, em::kBytes) + ctx.r3 + sm::kPuffs);        // mulli; add; addi r7
        const uint32_t e = U32(ctx.r7);
        guest_frames::CopyWords(ctx, base, e + em::kFramePosition, f + sm::frame::kPosition);  // 64(r4) to 208(r7)
        for (uint32_t r = 0; r < 64; r += 16)
            guest_frames::CopyWords(ctx, base, e + em::kMatrix + r, f + sm::frame::kMatrix + r);  // r(r4) to 144+r(r7)
        ctx.r11 = PPC_LOAD_U32(f + sm::frame::kWord);                         // lwz r11,80(r4)
        PPC_STORE_U32(e + em::kFrameWord, U32(ctx.r11));                      // stw r11,224(r7)
        ctx.r6 = U32(ctx.r6 + 1);                                             // addi r6,r6,1
    }
}

// sub_8212B288 Smoke::~Smoke(r3 smoke): the class table, each puff's 10
// particles destroyed from puff 44's to puff 0's with the title's empty
// destructor, then the Overlay base table. r31 the smoke, r30 the
// particles, r29 the puffs left. r3 keeps the smoke.
PPC_FUNC_IMPL(__imp__sub_8212B288) {
    guest_frames::Open(ctx, base, frames::kDestruct, frames::kDestructSaved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    StoreClassTable(ctx, base, U32(ctx.r31), sm::kClassTable);                // lis; addi; stw r11,0(r31)
    ctx.r30 = U32(ctx.r31 + sm::Puff(sm::kPuffCount - 1) + em::kParticle);    // addi r30,r31,31928
    ctx.r29 = sm::kPuffCount;                                                 // li r29,45
    do {
        ctx.r11 = Lis(pl::fn::kEmptyDestructor);                              // lis r11,EmptyDestructor@ha
        ctx.r6 = U32(Join(ctx.r11, Low(pl::fn::kEmptyDestructor)));           // addi r6,r11,EmptyDestructor@l
        ctx.r5 = em::kParticleCount;                                          // li r5,10
        ctx.r4 = pt::kSize;                                                   // li r4,48
        ctx.r3 = ctx.r30;                                                     // mr r3,r30
        Call(ctx, base, &sub_820900C0, sites::kDestructArray);                // bl the vector destructor iterator
        ctx.r29 = U32(ctx.r29 - 1);                                           // addi r29,r29,-1
        ctx.r30 = U32(ctx.r30 - em::kBytes);                                  // addi r30,r30,-720
    } while (U32(ctx.r29) != 0);                                              // cmpwi r29,0; bne
    StoreClassTable(ctx, base, U32(ctx.r31), pl::fn::kOverlayBaseTable);      // lis; addi; stw r11,0(r31)
    ctx.r3 = ctx.r31;                                                         // mr r3,r31
    guest_frames::Close(ctx, base, frames::kDestruct, frames::kDestructSaved);
}

// sub_8212B358 Smoke::~Smoke (deleting)(r3 smoke, r4 flags): the
// destructor; with bit 0 of the flags the block goes to the title's free.
// r31 the smoke, r30 the flags. r3 keeps the smoke.
PPC_FUNC_IMPL(__imp__sub_8212B358) {
    guest_frames::Open(ctx, base, frames::kDeleting, frames::kDeletingSaved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r30 = ctx.r4;                                                         // mr r30,r4
    Call(ctx, base, &sub_8212B288, sites::kDeletingDestruct);                 // bl Smoke::~Smoke
    if (Rlwinm(ctx.r30, 0, 31, 31) != 0) {                                    // clrlwi. r11,r30,31; beq
        ctx.r3 = ctx.r31;                                                     // mr r3,r31
        Call(ctx, base, &sub_825A9B58, sites::kDeletingFree);                 // bl free
    }
    ctx.r3 = ctx.r31;                                                         // mr r3,r31
    guest_frames::Close(ctx, base, frames::kDeleting, frames::kDeletingSaved);
}
