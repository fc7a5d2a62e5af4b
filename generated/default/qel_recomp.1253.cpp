// Translated functions: the marker's life outside its draw: its constructor
// (the w of its vectors ONE), its deleting destructor, Init (the settings,
// then slot 3), the reset, the tick's age count, Set (the position, the mode
// and size from the size input, the texture index, and the colour, alpha
// and age on the first set after a reset) and the reference position.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/trail_marker.h).
#include <cstdint>

#include "guest_frames.h"
#include "overlay_sprite_steps.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/trail_marker.h"
#include "sprite_object_steps.h"
#include "title_word_loads.h"

namespace tmr = trail_marker;
namespace mk = trail_marker::marker;
namespace ms = trail_marker::marker_settings;
namespace frames = trail_marker::frames;
namespace sites = trail_marker::sites;

using namespace ppc_ops;
using title_word_loads::LoadK;

namespace {

static_assert(mk::kVectors[0] == mk::kRight && mk::kVectors[5] == mk::kReference);

// The screen-mode size's words: the input's scale, the largest and the
// smallest size.
inline constexpr uint32_t kSizeScale = tmr::marker_size::kScale;
inline constexpr uint32_t kLargest = tmr::marker_size::kLargest;
inline constexpr uint32_t kSmallest = tmr::marker_size::kSmallest;
inline constexpr uint32_t kIndexCount = mk::kTextureCount;

}  // namespace

// sub_8212D620 Marker::Marker(r3 this): the Overlay base, the class table,
// ONE's word into the w of the six vectors. r31 this.
PPC_FUNC_IMPL(__imp__sub_8212D620) {
    guest_frames::Open(ctx, base, frames::kConstruct, frames::kConstructSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    Call(ctx, base, &sub_82126498, sites::kMarkerConstructOverlay);           // bl Overlay::Overlay
    overlay_sprite_steps::StoreClassTable(ctx, base, U32(ctx.r31), mk::kClassTable);  // lis; addi; stw r11,0(r31)
    ctx.r10 = title_word_loads::LoadWord(ctx, base, tmr::kOneWord);           // lis r11,-32256; lwz r10,2608(r11)
    for (const uint32_t v : mk::kVectors) PPC_STORE_U32(U32(ctx.r31) + v + tmr::kW, U32(ctx.r10));  // stw r10,v+12(r31)
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    guest_frames::Close(ctx, base, frames::kConstruct, frames::kConstructSaved);
}

// sub_8212D680 Marker::~Marker(r3 this, r4 flags): the class table, then the
// Overlay base table; with bit 0 of the flags the block goes to the title's
// free. r3 keeps this.
PPC_FUNC_IMPL(__imp__sub_8212D680) {
    overlay_sprite_steps::DeletingDestructor(ctx, base, mk::kClassTable, frames::kDestruct, frames::kDestructSaved,
                                             sites::kMarkerDestructFree);
}

// sub_8212CBC8 Marker::Init(r3 this, r4 description, r5 count): the
// description's word 2 into +120, then a tail call of slot 3. The count is
// not read.
PPC_FUNC_IMPL(__imp__sub_8212CBC8) {
    sprite_object_steps::StoreParamsThenReset(ctx, base, mk::kSettings);     // lwz r11,8(r4); stw r11,120(r3); ...
}

// sub_8212CC38 Marker::Reset(r3 this): the six vectors the origin, the colour
// 0 with alpha word 1, inactive, size and alpha ZERO, age and index 0, world
// mode. A leaf.
PPC_FUNC_IMPL(__imp__sub_8212CC38) {
    ctx.f0 = LoadK(ctx, base, tmr::kZeroWord);                                // lis r11,-32256; lfs f0,2612(r11)
    ctx.f13 = LoadK(ctx, base, tmr::kOneWord);                                // lfs f13,2608(r11)
    for (const uint32_t v : mk::kVectors) sprite_object_steps::ResetVector(ctx, base, v);  // f0 ZERO, f13 ONE
    ctx.r11 = 0;                                                              // li r11,0
    ctx.r10 = mk::kResetAlpha;                                                // li r10,1
    PPC_STORE_U32(U32(ctx.r3) + mk::kRed, U32(ctx.r11));                      // stw r11,208(r3)
    PPC_STORE_U32(U32(ctx.r3) + mk::kGreen, U32(ctx.r11));                    // stw r11,212(r3)
    PPC_STORE_U32(U32(ctx.r3) + mk::kBlue, U32(ctx.r11));                     // stw r11,216(r3)
    PPC_STORE_U32(U32(ctx.r3) + mk::kAlpha, U32(ctx.r10));                    // stw r10,220(r3)
    PPC_STORE_U32(U32(ctx.r3) + mk::kActive, U32(ctx.r11));                   // stw r11,224(r3)
    Stfs(base, U32(ctx.r3) + mk::kSize, ctx.f0);                              // stfs f0,228(r3)
    Stfs(base, U32(ctx.r3) + mk::kAlphaFloat, ctx.f0);                        // stfs f0,232(r3)
    PPC_STORE_U32(U32(ctx.r3) + mk::kAge, U32(ctx.r11));                      // stw r11,236(r3)
    PPC_STORE_U32(U32(ctx.r3) + mk::kTextureIndex, U32(ctx.r11));             // stw r11,240(r3)
    PPC_STORE_U32(U32(ctx.r3) + mk::kMode, U32(ctx.r10));                     // stw r10,288(r3)
}

// sub_8212CBE0 Marker::Update(r3 this): while active, age + 1, 0 when the
// sum is negative. A leaf.
PPC_FUNC_IMPL(__imp__sub_8212CBE0) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + mk::kActive);                        // lwz r11,224(r3)
    if (U32(ctx.r11) == 0) return;                                            // cmpwi r11,0; beqlr
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + mk::kAge);                           // lwz r11,236(r3)
    ctx.r11 = U32(ctx.r11 + 1);                                               // addi r11,r11,1
    if (S32(ctx.r11) < 0) ctx.r11 = 0;                                        // cmpwi r11,0; bge; li r11,0
    PPC_STORE_U32(U32(ctx.r3) + mk::kAge, U32(ctx.r11));                      // stw r11,236(r3)
}

// sub_8212CCE0 Marker::Set(r3 this, r4 position, f1 size input, r6 word, r7
// texture index) -> r3 1. r5 is not read. World mode when the input equals
// ZERO (a NaN does not), its size the settings'; else screen mode with
// single(Ls - single(f a - ONE) Hs) clamped, below Ls ZERO. A leaf.
PPC_FUNC_IMPL(__imp__sub_8212CCE0) {
    EnterScalar(ctx);
    guest_frames::CopyWords(ctx, base, U32(ctx.r3) + mk::kPosition, U32(ctx.r4));  // lwz r11..r8,0..12(r4); stw
    PPC_STORE_U32(U32(ctx.r3) + mk::kWord, U32(ctx.r6));                      // stw r6,256(r3)
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r3) + mk::kSettings);                       // lwz r9,120(r3)
    ctx.f0 = LoadK(ctx, base, tmr::kZeroWord);                                // lis r11,-32256; lfs f0,2612(r11)
    if (ctx.f0 == ctx.f1) {                                                   // fcmpu cr6,f0,f1; bne
        ctx.r11 = mk::kWorldMode;                                             // li r11,1
        PPC_STORE_U32(U32(ctx.r3) + mk::kMode, U32(ctx.r11));                 // stw r11,288(r3)
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r9) + ms::kSize);                      // lwz r11,4(r9)
        PPC_STORE_U32(U32(ctx.r3) + mk::kSize, U32(ctx.r11));                 // stw r11,228(r3)
    } else {
        ctx.r11 = mk::kScreenMode;                                            // li r11,0
        PPC_STORE_U32(U32(ctx.r3) + mk::kMode, U32(ctx.r11));                 // stw r11,288(r3)
        ctx.f13 = LoadK(ctx, base, tmr::kOneWord);                            // lfs f13,2608(r11)
        ctx.f12 = LoadK(ctx, base, kSizeScale);                               // lis r11,-32254; lfs f12,12208(r11)
        ctx.f12 = Fmsubs(ctx.f1, ctx.f12, ctx.f13);                           // fmsubs f12,f1,f12,f13
        ctx.f11 = LoadK(ctx, base, kLargest);                                 // lis r11,-32254; lfs f11,11324(r11)
        ctx.f10 = LoadK(ctx, base, kSmallest);                                // lis r11,-32254; lfs f10,9576(r11)
        ctx.f12 = Fneg(ctx.f12);                                              // fneg f12,f12
        ctx.f12 = Fmadds(ctx.f12, ctx.f11, ctx.f10);                          // fmadds f12,f12,f11,f10
        if (ctx.f10 > ctx.f12) ctx.f12 = ctx.f0;                              // fcmpu cr6,f10,f12; ble; fmr f12,f0
        if (ctx.f12 > ctx.f11) ctx.f12 = ctx.f11;                             // fcmpu cr6,f12,f11; ble; fmr f12,f11
        Stfs(base, U32(ctx.r3) + mk::kSize, ctx.f12);                         // stfs f12,228(r3)
    }
    ctx.r11 = U32(ctx.r7) < kIndexCount ? U32(ctx.r7) : 0u;                   // cmplwi r7,4; blt; li r7,0
    PPC_STORE_U32(U32(ctx.r3) + mk::kTextureIndex, U32(ctx.r11));             // stw r7,240(r3)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + mk::kActive);                        // lwz r11,224(r3)
    if (U32(ctx.r11) == 0) {                                                  // cmpwi r11,0; bne
        ctx.r11 = 1;                                                          // li r11,1
        PPC_STORE_U32(U32(ctx.r3) + mk::kActive, U32(ctx.r11));               // stw r11,224(r3)
        ctx.f0 = Lfs(base, U32(ctx.r9) + ms::kAlpha);                         // lfs f0,8(r9)
        Stfs(base, U32(ctx.r3) + mk::kAlphaFloat, ctx.f0);                    // stfs f0,232(r3)
        PPC_STORE_U32(U32(ctx.r3) + mk::kAge, PPC_LOAD_U32(U32(ctx.r9) + ms::kAge));  // lwz r10,0(r9); stw r10,236(r3)
        ctx.r10 = mk::kShownColour;                                           // li r10,255
        PPC_STORE_U32(U32(ctx.r3) + mk::kRed, U32(ctx.r10));                  // stw r10,208(r3)
        PPC_STORE_U32(U32(ctx.r3) + mk::kGreen, U32(ctx.r10));                // stw r10,212(r3)
        PPC_STORE_U32(U32(ctx.r3) + mk::kBlue, U32(ctx.r10));                 // stw r10,216(r3)
        ctx.f0 = Fctiwz(ctx.f0);                                              // fctiwz f0,f0
        Stfiwx(base, U32(ctx.r3) + mk::kAlpha, ctx.f0);                       // addi r11,r3,220; stfiwx f0,0,r11
    }
    ctx.r3 = 1;                                                               // li r3,1
}

// sub_8212CE18 Marker::SetCameraPosition(r3 this, r4 position): its four
// words into +272. A leaf.
PPC_FUNC_IMPL(__imp__sub_8212CE18) {
    guest_frames::CopyWords(ctx, base, U32(ctx.r3) + mk::kReference, U32(ctx.r4));  // lwz r11..r8,0..12(r4); stw
}
