// Translated functions: the screen object's per-tick operations (the start
// from the race's tick, the latch of its release, the speed), the blending of
// post effects A and B, and the release of its Direct3D resources with its
// destructor.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/screen_objects.h"
#include "screen_object_steps.h"
#include "title_word_loads.h"

namespace so = screen_objects;
namespace o = screen_objects::object;
namespace w = screen_objects::words;
namespace slots = screen_objects::effect_slots;
namespace frames = screen_objects::frames;
namespace sites = screen_objects::sites;

using namespace ppc_ops;
using title_word_loads::LoadK;
using screen_object_steps::VideoOutput;
using title_word_loads::LoadWord;

namespace {

static_assert(Built(w::kCameraPasses) == w::kCameraPasses && Built(w::kGameComponent) == w::kGameComponent);

// Effect A's three set slots with f1 = f31, f30, f29 in turn (r31 the object).
void SetEffectA(PPCContext& ctx, uint8_t* base, uint32_t site1, uint32_t site2, uint32_t site3) {
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + o::kEffectA);                        // lwz r3,88(r31)
    ctx.f1 = ctx.f31;                                                         // fmr f1,f31
    guest_frames::CallSlot(ctx, base, slots::kSetA1, site1);                  // slot 2
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + o::kEffectA);                        // lwz r3,88(r31)
    ctx.f1 = ctx.f30;                                                         // fmr f1,f30
    guest_frames::CallSlot(ctx, base, slots::kSetA2, site2);                  // slot 10
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + o::kEffectA);                        // lwz r3,88(r31)
    ctx.f1 = ctx.f29;                                                         // fmr f1,f29
    guest_frames::CallSlot(ctx, base, slots::kSetA3, site3);                  // slot 11
}

// The blended values for t in f28: A's e1 (with L = log10 t in f27), e2 and
// e3 into f31, f30, f29.
void BlendA(PPCContext& ctx, uint8_t* base) {
    ctx.f13 = Lfs(base, U32(ctx.r31) + o::kTargetA + 0);                      // lfs f13,40(r31)
    ctx.f12 = Lfs(base, U32(ctx.r31) + o::kCapturedA + 0);                    // lfs f12,28(r31)
    ctx.f0 = Fsubs(ctx.f12, ctx.f13);                                         // fsubs f0,f12,f13
    ctx.f31 = Fnmsubs(ctx.f0, ctx.f27, ctx.f13);                              // fnmsubs f31,f0,f27,f13
    ctx.f13 = Lfs(base, U32(ctx.r31) + o::kTargetA + 4);                      // lfs f13,44(r31)
    ctx.f12 = Lfs(base, U32(ctx.r31) + o::kCapturedA + 4);                    // lfs f12,32(r31)
    ctx.f0 = Fsubs(ctx.f12, ctx.f13);                                         // fsubs f0,f12,f13
    ctx.f30 = Fnmsubs(ctx.f0, ctx.f28, ctx.f12);                              // fnmsubs f30,f0,f28,f12
    ctx.f13 = Lfs(base, U32(ctx.r31) + o::kTargetA + 8);                      // lfs f13,48(r31)
    ctx.f12 = Lfs(base, U32(ctx.r31) + o::kCapturedA + 8);                    // lfs f12,36(r31)
    ctx.f0 = Fsubs(ctx.f12, ctx.f13);                                         // fsubs f0,f12,f13
    ctx.f29 = Fnmsubs(ctx.f0, ctx.f28, ctx.f12);                              // fnmsubs f29,f0,f28,f12
}

// B's values for t in f28 into f1 to f3 and its set slot, when B is there.
void BlendB(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + o::kEffectB);                        // lwz r3,92(r31)
    if (U32(ctx.r3) == 0) return;                                             // cmplwi r3,0; beq
    for (uint32_t k = 0; k < 3; ++k) {
        ctx.f13 = Lfs(base, U32(ctx.r31) + o::kTargetB + 4 * k);              // lfs f13,64+4k(r31)
        ctx.f12 = Lfs(base, U32(ctx.r31) + o::kCapturedB + 4 * k);            // lfs f12,52+4k(r31)
        ctx.f0 = Fsubs(ctx.f13, ctx.f12);                                     // fsubs f0,f13,f12
        ctx.fpr(1 + k) = Fmadds(ctx.f0, ctx.f28, ctx.f12);                    // fmadds fk,f0,f28,f12
    }
    guest_frames::CallSlot(ctx, base, slots::kSetB, site);                    // slot 4
}


}  // namespace

// sub_8212EDF8 ScreenObject::CallIfPassEnabled(r3 this): nothing while the
// camera pass is disabled or the object runs; else running, A's three values
// captured when A is there, B's through its slot 9 when B is there.
PPC_FUNC_IMPL(__imp__sub_8212EDF8) {
    guest_frames::Open(ctx, base, frames::kStart, 1);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    screen_object_steps::PassRecord(ctx, base);                               // the pass into r11
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + w::kPassEnabled);                   // lwz r10,588(r11)
    ctx.r9 = PPC_LOAD_U8(U32(ctx.r31) + o::kRunning);                         // lbz r9,24(r31)
    if (U32(ctx.r10) == 0 || U32(ctx.r9) != 0) {                              // cmplwi; beq; cmplwi; bne
        guest_frames::Close(ctx, base, frames::kStart, 1);
        return;
    }
    ctx.r11 = 1;                                                              // li r11,1
    PPC_STORE_U8(U32(ctx.r31) + o::kRunning, ctx.r11);                        // stb r11,24(r31)
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + o::kEffectA);                        // lwz r3,88(r31)
    if (U32(ctx.r3) != 0) {                                                   // cmplwi r3,0; beq
        guest_frames::CallSlot(ctx, base, slots::kCaptureA1, sites::kStartCaptureA1);  // slot 13
        Stfs(base, U32(ctx.r31) + o::kCapturedA + 0, ctx.f1);                 // stfs f1,28(r31)
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + o::kEffectA);                    // lwz r3,88(r31)
        guest_frames::CallSlot(ctx, base, slots::kCaptureA2, sites::kStartCaptureA2);  // slot 21
        Stfs(base, U32(ctx.r31) + o::kCapturedA + 4, ctx.f1);                 // stfs f1,32(r31)
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + o::kEffectA);                    // lwz r3,88(r31)
        guest_frames::CallSlot(ctx, base, slots::kCaptureA3, sites::kStartCaptureA3);  // slot 22
        Stfs(base, U32(ctx.r31) + o::kCapturedA + 8, ctx.f1);                 // stfs f1,36(r31)
    }
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + o::kEffectB);                        // lwz r3,92(r31)
    if (U32(ctx.r3) != 0) {                                                   // cmplwi r3,0; beq
        ctx.r4 = U32(ctx.r31 + o::kCapturedB + 0);                            // addi r4,r31,52
        ctx.r5 = U32(ctx.r31 + o::kCapturedB + 4);                            // addi r5,r31,56
        ctx.r6 = U32(ctx.r31 + o::kCapturedB + 8);                            // addi r6,r31,60
        guest_frames::CallSlot(ctx, base, slots::kCaptureB, sites::kStartCaptureB);    // slot 9
    }
    guest_frames::Close(ctx, base, frames::kStart, 1);
}

// sub_8212EED0 ScreenObject::LatchFlag(r3 this): released = 1 when it is
// not yet and the object runs. A leaf.
PPC_FUNC_IMPL(__imp__sub_8212EED0) {
    ctx.r11 = PPC_LOAD_U8(U32(ctx.r3) + o::kReleased);                        // lbz r11,26(r3)
    if (U32(ctx.r11) != 0) return;                                            // cmplwi r11,0; bnelr
    ctx.r11 = PPC_LOAD_U8(U32(ctx.r3) + o::kRunning);                         // lbz r11,24(r3)
    if (U32(ctx.r11) == 0) return;                                            // cmplwi r11,0; beqlr
    ctx.r11 = 1;                                                              // li r11,1
    PPC_STORE_U8(U32(ctx.r3) + o::kReleased, ctx.r11);                        // stb r11,26(r3)
}

// sub_8212F0B8 ScreenObject::Release(r3 this): under the device lock, the
// vertex declaration and the texture released (when not 0) and zeroed.
PPC_FUNC_IMPL(__imp__sub_8212F0B8) {
    guest_frames::Open(ctx, base, frames::kRelease, 1);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    VideoOutput(ctx, base, sites::kReleaseLockComponent, sites::kReleaseLockOutput);
    Call(ctx, base, &sub_8258D8C8, sites::kReleaseLock);                      // bl VideoOutput::LockDevice
    PPC_STORE_U32(U32(ctx.r1) + frames::kReleaseDevice, U32(ctx.r3));         // stw r3,80(r1)
    // qel-fix: the title hands a word of 0 to Resource::Release, which then
    // drops a count at guest address 0; an empty word is only zeroed.
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + o::kDeclaration);                    // lwz r3,0(r31)
    if (U32(ctx.r3) != 0) Call(ctx, base, &sub_822A67B0, sites::kReleaseDeclaration);  // bl Resource::Release
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U32(U32(ctx.r31) + o::kDeclaration, U32(ctx.r11));              // stw r11,0(r31)
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + o::kTexture);                        // lwz r3,4(r31)
    if (U32(ctx.r3) != 0) Call(ctx, base, &sub_822A67B0, sites::kReleaseTexture);  // bl Resource::Release
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U32(U32(ctx.r31) + o::kTexture, U32(ctx.r11));                  // stw r11,4(r31)
    VideoOutput(ctx, base, sites::kReleaseUnlockComponent, sites::kReleaseUnlockOutput);
    ctx.r4 = U32(ctx.r1 + frames::kReleaseDevice);                            // addi r4,r1,80
    Call(ctx, base, &sub_8258D908, sites::kReleaseUnlock);                    // bl VideoOutput::UnlockDevice
    guest_frames::Close(ctx, base, frames::kRelease, 1);
}

// sub_8212F600 ScreenObject::BlendEffectsIn(r3 this): with q the ring phase
// fraction, t = ONE above HI, (q - LO) * RATE above LO, else nothing (a NaN
// too); A and B set for t without BlendEffects' floor test.
PPC_FUNC_IMPL(__imp__sub_8212F600) {
    guest_frames::Open(ctx, base, frames::kBlend, 1, 4);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + o::kEffectA);                       // lwz r11,88(r31)
    if (U32(ctx.r11) == 0) {                                                  // cmplwi r11,0; beq
        guest_frames::Close(ctx, base, frames::kBlend, 1, 4);
        return;
    }
    ctx.f0 = Lfs(base, U32(ctx.r31) + o::kRingFraction);                      // lfs f0,127996(r31)
    ctx.f13 = LoadK(ctx, base, w::kPhaseHigh);                                // lfs f13,HI
    Fcmpu(ctx.cr6, ctx.f0, ctx.f13);                                          // fcmpu cr6,f0,f13
    if (ctx.cr6.gt) {                                                         // ble cr6
        ctx.f28 = LoadK(ctx, base, so::kOneWord);                             // lfs f28,ONE
    } else {
        ctx.f13 = LoadK(ctx, base, w::kPhaseLow);                             // lfs f13,LO
        Fcmpu(ctx.cr6, ctx.f0, ctx.f13);                                      // fcmpu cr6,f0,f13
        if (!ctx.cr6.gt) {                                                    // ble cr6
            guest_frames::Close(ctx, base, frames::kBlend, 1, 4);
            return;
        }
        ctx.f12 = LoadK(ctx, base, w::kPhaseRate);                            // lfs f12,RATE
        ctx.f0 = Fsubs(ctx.f0, ctx.f13);                                      // fsubs f0,f0,f13
        ctx.f28 = Fmuls(ctx.f0, ctx.f12);                                     // fmuls f28,f0,f12
    }
    ctx.f1 = ctx.f28;                                                         // fmr f1,f28
    Call(ctx, base, &sub_825A9D80, sites::kBlendInLog10);                     // bl log10
    ctx.f27 = Frsp(ctx.f1);                                                   // frsp f27,f1
    BlendA(ctx, base);
    SetEffectA(ctx, base, sites::kBlendInSetA1, sites::kBlendInSetA2, sites::kBlendInSetA3);
    BlendB(ctx, base, sites::kBlendInSetB);
    guest_frames::Close(ctx, base, frames::kBlend, 1, 4);
}

// sub_8212F778 ScreenObject::BlendEffects(r3 this, f1 t): nothing without A;
// below the floor T0 both effects get their captured values back, else A
// e1 = T1 - (C1 - T1) * log10 t, e2 and e3 and B's three by t.
PPC_FUNC_IMPL(__imp__sub_8212F778) {
    guest_frames::Open(ctx, base, frames::kBlend, 1, 4);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.f28 = ctx.f1;                                                         // fmr f28,f1
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + o::kEffectA);                       // lwz r11,88(r31)
    if (U32(ctx.r11) == 0) {                                                  // cmplwi r11,0; beq
        guest_frames::Close(ctx, base, frames::kBlend, 1, 4);
        return;
    }
    ctx.f0 = LoadK(ctx, base, w::kBlendFloor);                                // lfs f0,T0
    Fcmpu(ctx.cr6, ctx.f0, ctx.f28);                                          // fcmpu cr6,f0,f28
    const bool below = ctx.cr6.gt;                                            // bgt cr6
    if (below) {
        ctx.f31 = Lfs(base, U32(ctx.r31) + o::kCapturedA + 0);                // lfs f31,28(r31)
        ctx.f30 = Lfs(base, U32(ctx.r31) + o::kCapturedA + 4);                // lfs f30,32(r31)
        ctx.f29 = Lfs(base, U32(ctx.r31) + o::kCapturedA + 8);                // lfs f29,36(r31)
    } else {
        ctx.f1 = ctx.f28;                                                     // fmr f1,f28
        Call(ctx, base, &sub_825A9D80, sites::kBlendLog10);                   // bl log10
        ctx.f27 = Frsp(ctx.f1);                                               // frsp f27,f1
        BlendA(ctx, base);
    }
    SetEffectA(ctx, base, sites::kBlendSetA1, sites::kBlendSetA2, sites::kBlendSetA3);
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + o::kEffectB);                        // lwz r3,92(r31)
    if (U32(ctx.r3) != 0 && below) {                                          // cmplwi r3,0; beq; (below)
        ctx.f1 = Lfs(base, U32(ctx.r31) + o::kCapturedB + 0);                 // lfs f1,52(r31)
        ctx.f2 = Lfs(base, U32(ctx.r31) + o::kCapturedB + 4);                 // lfs f2,56(r31)
        ctx.f3 = Lfs(base, U32(ctx.r31) + o::kCapturedB + 8);                 // lfs f3,60(r31)
        guest_frames::CallSlot(ctx, base, slots::kSetB, sites::kBlendSetB);   // slot 4
    } else if (!below) {
        BlendB(ctx, base, sites::kBlendSetB);
    }
    guest_frames::Close(ctx, base, frames::kBlend, 1, 4);
}

// sub_8212FCC8 ScreenObject::SetSpeed(r3 this, f1 speed): a running object's
// effects back to their captures first (BlendEffects with ZERO); the
// speed-updated mark; the speed clamped to [ZERO, ONE], compared in double
// (a NaN is stored as it is).
PPC_FUNC_IMPL(__imp__sub_8212FCC8) {
    guest_frames::Open(ctx, base, frames::kSpeed, 1, 1);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.f31 = ctx.f1;                                                         // fmr f31,f1
    ctx.r11 = PPC_LOAD_U8(U32(ctx.r31) + o::kRunning);                        // lbz r11,24(r31)
    if (U32(ctx.r11) != 0) {                                                  // cmplwi r11,0; beq
        ctx.f1 = LoadK(ctx, base, so::kZeroWord);                             // lfs f1,ZERO
        Call(ctx, base, &sub_8212F778, sites::kSpeedBlend);                   // bl ScreenObject::BlendEffects
    }
    ctx.r11 = 1;                                                              // li r11,1
    PPC_STORE_U8(U32(ctx.r31) + o::kSpeedUpdated, ctx.r11);                   // stb r11,27(r31)
    ctx.f0 = LoadK(ctx, base, so::kOneWord);                                  // lfs f0,ONE
    Fcmpu(ctx.cr6, ctx.f31, ctx.f0);                                          // fcmpu cr6,f31,f0
    if (!ctx.cr6.gt) {                                                        // bgt cr6
        ctx.f0 = LoadK(ctx, base, so::kZeroWord);                             // lfs f0,ZERO
        Fcmpu(ctx.cr6, ctx.f31, ctx.f0);                                      // fcmpu cr6,f31,f0
        if (!ctx.cr6.lt) ctx.f0 = ctx.f31;                                    // blt cr6; fmr f0,f31
    }
    Stfs(base, U32(ctx.r31) + o::kSpeed, ctx.f0);                             // stfs f0,76(r31)
    guest_frames::Close(ctx, base, frames::kSpeed, 1, 1);
}

// sub_82132FC8 ScreenObject::~ScreenObject(r3 this): Release, then the UV
// map destroyed.
PPC_FUNC_IMPL(__imp__sub_82132FC8) {
    guest_frames::Open(ctx, base, frames::kDestroy, 1);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    Call(ctx, base, &sub_8212F0B8, sites::kDestroyRelease);                   // bl ScreenObject::Release
    ctx.r3 = U32(ctx.r31 + o::kMap);                                          // addis r3,r31,1; addi r3,r3,10588
    Call(ctx, base, &sub_82132F58, sites::kDestroyMap);                       // bl UvMap::~UvMap
    guest_frames::Close(ctx, base, frames::kDestroy, 1);
}
