// Translated functions: the game camera. Its constructor and reset, the
// goal setters and getters, the smoothing step that closes the eye and the
// look-at point on their goals with the follow law, and the aiming of the
// orientation from one point at another.
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/camera_updater.h"

namespace gc = camera_updater::game_camera;
namespace fn = camera_updater::fn;

using namespace ppc_ops;

namespace {

uint32_t Low32(uint64_t reg) { return static_cast<uint32_t>(reg); }
constexpr int32_t L(uint32_t word) { return Low(word); }
static_assert(High(gc::words::kFollowDt) == High(gc::words::kOne) && High(gc::words::kFollowG) == High(gc::words::kOne));

// stw of a K word at r3 + offset through r11 (the constants' page in r10).
void StoreWord(PPCContext& ctx, uint8_t* base, uint32_t offset, uint32_t word) {
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r10) + L(word));  // lwz r11,K(r10)
    PPC_STORE_U32(Low32(ctx.r31) + offset, Low32(ctx.r11));  // stw r11,offset(r31)
}
void StoreVector(PPCContext& ctx, uint8_t* base, uint32_t offset, uint32_t x, uint32_t y, uint32_t z, uint32_t w) {
    StoreWord(ctx, base, offset + 0, x);
    StoreWord(ctx, base, offset + 4, y);
    StoreWord(ctx, base, offset + 8, z);
    StoreWord(ctx, base, offset + 12, w);
}

constexpr uint32_t kSmoothFrame = 128;
constexpr uint32_t kSmoothTemp = 80;
constexpr uint32_t kAimFrame = 144;

}  // namespace

// sub_820A6470 CameraMath::FollowPoint(r3 out, r4 cur, r5 goal, r6 prev, f1
// dt, f2 k, f3 c, f4 g, f5 limit): D = goal - cur, A = (goal - prev) * dt;
// len = sqrt(Dx*Dx + (Dz*Dz + Dy*Dy)); m = min(len, limit); m zero: out :=
// cur; else out = cur + n * (dt * (r*g + (c - m)*k)), r = (A . D) / m, n the
// normalised D. A leaf.
PPC_FUNC_IMPL(__imp__sub_820A6470) {
    EnterScalar(ctx);
    const uint32_t out = Low32(ctx.r3), cur = Low32(ctx.r4), goal = Low32(ctx.r5), prev = Low32(ctx.r6);
    ctx.r11 = kConstantsHigh;                                    // lis r11,-32256
    ctx.f13 = Lfs(base, goal + 0u);                              // lfs f13,0(r5)
    ctx.f12 = Lfs(base, goal + 4u);                              // lfs f12,4(r5)
    ctx.f11 = Lfs(base, goal + 8u);                              // lfs f11,8(r5)
    ctx.f10 = Fsubs(ctx.f13, Lfs(base, cur + 0u));               // fsubs f10: D.x
    ctx.f9 = Fsubs(ctx.f12, Lfs(base, cur + 4u));                // D.y
    ctx.f8 = Fsubs(ctx.f11, Lfs(base, cur + 8u));                // D.z
    ctx.f7 = Fmuls(Fsubs(ctx.f13, Lfs(base, prev + 0u)), ctx.f1);  // A.x
    ctx.f6 = Fmuls(Fsubs(ctx.f12, Lfs(base, prev + 4u)), ctx.f1);  // A.y
    ctx.f13 = Fmuls(Fsubs(ctx.f11, Lfs(base, prev + 8u)), ctx.f1);  // A.z
    ctx.f0 = Fmuls(ctx.f9, ctx.f9);                              // fmuls f0,f9,f9
    ctx.f0 = Fmadds(ctx.f8, ctx.f8, ctx.f0);                     // fmadds f0,f8,f8,f0
    ctx.f0 = Fmadds(ctx.f10, ctx.f10, ctx.f0);                   // fmadds f0,f10,f10,f0
    ctx.f12 = Fsqrts(ctx.f0);                                    // fsqrts f12,f0: len
    ctx.f11 = ctx.f12;                                           // fmr f11,f12: m
    if (ctx.f12 > ctx.f5) ctx.f11 = ctx.f5;                      // fcmpu cr6,f12,f5; ble; fmr f11,f5
    ctx.f0 = Lfs(base, Low32(ctx.r11) + L(gc::words::kZero));    // lfs f0,K0(r11)
    if (ctx.f11 == ctx.f0) {                                     // fcmpu cr6,f11,f0; bne
        guest_frames::CopyWords(ctx, base, out, cur);            // out := cur
        return;
    }
    ctx.r10 = PPC_LOAD_U32(Low32(ctx.r11) + L(gc::words::kOne));  // lwz r10,K1(r11)
    PPC_STORE_U32(out + 12u, Low32(ctx.r10));                    // stw r10,12(r3)
    ctx.f3 = Fmuls(Fsubs(ctx.f3, ctx.f11), ctx.f2);              // s = (c - m) * k
    ctx.f6 = Fmuls(ctx.f6, ctx.f9);                              // fmuls f6,f6,f9: A.y*D.y
    ctx.f6 = Fmadds(ctx.f13, ctx.f8, ctx.f6);                    // + A.z*D.z
    ctx.f6 = Fmadds(ctx.f7, ctx.f10, ctx.f6);                    // + A.x*D.x
    ctx.f6 = Fdivs(ctx.f6, ctx.f11);                             // r
    ctx.f4 = Fmadds(ctx.f6, ctx.f4, ctx.f3);                     // fmadds f4,f6,f4,f3
    ctx.f4 = Fmuls(ctx.f1, ctx.f4);                              // step
    if (!(ctx.f12 == ctx.f0)) {                                  // fcmpu cr6,f12,f0; beq: a zero D stays
        ctx.f0 = Lfs(base, Low32(ctx.r11) + L(gc::words::kOne));
        ctx.f0 = Fdivs(ctx.f0, ctx.f12);                         // fdivs f0,f0,f12
        ctx.f10 = Fmuls(ctx.f10, ctx.f0);
        ctx.f9 = Fmuls(ctx.f9, ctx.f0);
        ctx.f8 = Fmuls(ctx.f8, ctx.f0);
    }
    Stfs(base, out + 0u, Fadds(Fmuls(ctx.f10, ctx.f4), Lfs(base, cur + 0u)));
    Stfs(base, out + 4u, Fadds(Fmuls(ctx.f9, ctx.f4), Lfs(base, cur + 4u)));
    Stfs(base, out + 8u, Fadds(Fmuls(ctx.f8, ctx.f4), Lfs(base, cur + 8u)));
}

// sub_820A9CF8 CameraMath::AimAngles(r3 out, r4 from, r5 to) -> r3 out: d =
// to - from, n its normalised form; yaw = atan2(d.x, d.z); h = cos(yaw) n.z
// + n.x sin(yaw); pitch = atan2(-n.y, h); out := (pitch, yaw, 0, 1).
PPC_FUNC_IMPL(__imp__sub_820A9CF8) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kAimFrame, 1, 5);
    ctx.r31 = Low32(ctx.r3);
    const uint32_t from = Low32(ctx.r4), to = Low32(ctx.r5);
    ctx.f31 = Fsubs(Lfs(base, to + 0u), Lfs(base, from + 0u));   // d.x
    ctx.f30 = Fsubs(Lfs(base, to + 4u), Lfs(base, from + 4u));   // d.y
    ctx.f29 = Fsubs(Lfs(base, to + 8u), Lfs(base, from + 8u));   // d.z
    ctx.f1 = ctx.f31;                                            // fmr f1,f31: y
    ctx.f2 = ctx.f29;                                            // fmr f2,f29: x
    ctx.f0 = Fmuls(ctx.f30, ctx.f30);
    ctx.f0 = Fmadds(ctx.f29, ctx.f29, ctx.f0);
    ctx.f0 = Fmadds(ctx.f31, ctx.f31, ctx.f0);
    ctx.f0 = Fsqrts(ctx.f0);                                     // len
    ctx.r11 = kConstantsHigh;
    ctx.f13 = Lfs(base, Low32(ctx.r11) + L(gc::words::kZero));
    if (!(ctx.f0 == ctx.f13)) {                                  // fcmpu cr6,f0,f13; beq: a zero d stays
        ctx.f13 = Lfs(base, Low32(ctx.r11) + L(gc::words::kOne));
        ctx.f0 = Fdivs(ctx.f13, ctx.f0);
        ctx.f31 = Fmuls(ctx.f31, ctx.f0);
        ctx.f30 = Fmuls(ctx.f30, ctx.f0);
        ctx.f29 = Fmuls(ctx.f29, ctx.f0);
    }
    Call(ctx, base, &sub_825A8770, fn::kAimAngles + 0x58);  // atan2
    EnterScalar(ctx);
    ctx.f28 = Frsp(ctx.f1);                                      // yaw
    ctx.f1 = ctx.f28;
    Call(ctx, base, &sub_825A88A0, fn::kAimAngles + 0x64);  // sin
    EnterScalar(ctx);
    ctx.f27 = Frsp(ctx.f1);                                      // s
    ctx.f1 = ctx.f28;
    Call(ctx, base, &sub_825A8978, fn::kAimAngles + 0x70);  // cos
    EnterScalar(ctx);
    ctx.f0 = Frsp(ctx.f1);                                       // c
    ctx.f13 = Fmuls(ctx.f31, ctx.f27);                           // n.x * s
    ctx.f2 = Fmadds(ctx.f0, ctx.f29, ctx.f13);                   // h
    ctx.f1 = Fneg(ctx.f30);                                      // -n.y
    Call(ctx, base, &sub_825A8770, fn::kAimAngles + 0x84);  // atan2
    EnterScalar(ctx);
    ctx.f1 = Frsp(ctx.f1);                                       // pitch
    ctx.r11 = kConstantsHigh;
    Stfs(base, Low32(ctx.r31) + 0u, ctx.f1);
    Stfs(base, Low32(ctx.r31) + 4u, ctx.f28);
    ctx.r10 = PPC_LOAD_U32(Low32(ctx.r11) + L(gc::words::kZero));
    ctx.r9 = PPC_LOAD_U32(Low32(ctx.r11) + L(gc::words::kOne));
    PPC_STORE_U32(Low32(ctx.r31) + 8u, Low32(ctx.r10));
    PPC_STORE_U32(Low32(ctx.r31) + 12u, Low32(ctx.r9));
    ctx.r3 = ctx.r31;
    guest_frames::Close(ctx, base, kAimFrame, 1, 5);
}

// sub_820AA198 GameCamera::AimAtGoal(r3): AimAngles(+288, +272, +416), a
// tail call.
PPC_FUNC_IMPL(__imp__sub_820AA198) {
    ctx.r5 = Low32(ctx.r3) + gc::kLookGoal;                      // addi r5,r3,416
    ctx.r4 = Low32(ctx.r3) + gc::kEye;                           // addi r4,r3,272
    ctx.r3 = Low32(ctx.r3) + gc::kOrientation;                   // addi r3,r3,288
    sub_820A9CF8(ctx, base);                                     // b
}

// sub_820AA010 GameCamera::Block560(r3) -> r3 + 560.
PPC_FUNC_IMPL(__imp__sub_820AA010) { ctx.r3 = Low32(ctx.r3) + gc::kBlock560; }
// sub_820AA018 GameCamera::SetWord800(r3, r4).
PPC_FUNC_IMPL(__imp__sub_820AA018) { PPC_STORE_U32(Low32(ctx.r3) + gc::kWord800, Low32(ctx.r4)); }
// sub_820AA020 GameCamera::GetWord800(r3) -> r3.
PPC_FUNC_IMPL(__imp__sub_820AA020) { ctx.r3 = PPC_LOAD_U32(Low32(ctx.r3) + gc::kWord800); }
// sub_820AA028 GameCamera::SetEyeGoal(r3, r4 vec4).
PPC_FUNC_IMPL(__imp__sub_820AA028) {
    guest_frames::CopyWords(ctx, base, Low32(ctx.r3) + gc::kEyeGoal, Low32(ctx.r4));
}
// sub_820AA040 GameCamera::GetEyeGoal(r3 out, r4 camera) -> r3 out.
PPC_FUNC_IMPL(__imp__sub_820AA040) {
    guest_frames::CopyWords(ctx, base, Low32(ctx.r3), Low32(ctx.r4) + gc::kEyeGoal);
}
// sub_820AA058 GameCamera::SetLookGoal(r3, r4 vec4).
PPC_FUNC_IMPL(__imp__sub_820AA058) {
    guest_frames::CopyWords(ctx, base, Low32(ctx.r3) + gc::kLookGoal, Low32(ctx.r4));
}
// sub_820AA070 GameCamera::GetLookGoal(r3 out, r4 camera) -> r3 out.
PPC_FUNC_IMPL(__imp__sub_820AA070) {
    guest_frames::CopyWords(ctx, base, Low32(ctx.r3), Low32(ctx.r4) + gc::kLookGoal);
}
// sub_820A9960 GameCamera::SetBlock672(r3, r4 source): memcpy(+672, r4, 128).
PPC_FUNC_IMPL(__imp__sub_820A9960) {
    ctx.r3 = Low32(ctx.r3) + gc::kBlock672;                      // addi r3,r3,672
    ctx.r5 = gc::kBlock672Size;                                  // li r5,128
    sub_825A7410(ctx, base);                                     // b memcpy
}
// sub_820A9970 GameCamera::GetBlock672(r3, r4 destination): memcpy(r4, +672, 128).
PPC_FUNC_IMPL(__imp__sub_820A9970) {
    ctx.r11 = Low32(ctx.r3) + gc::kBlock672;                     // addi r11,r3,672
    ctx.r3 = ctx.r4;                                             // mr r3,r4
    ctx.r4 = ctx.r11;                                            // mr r4,r11
    ctx.r5 = gc::kBlock672Size;                                  // li r5,128
    sub_825A7410(ctx, base);                                     // b memcpy
}

// sub_820A9BD8 GameCamera::Reset(r3): the reset fields back to their values.
PPC_FUNC_IMPL(__imp__sub_820A9BD8) {
    namespace w = gc::words;
    ctx.r31 = Low32(ctx.r3);
    ctx.r10 = kConstantsHigh;                                    // lis r10,-32256
    StoreVector(ctx, base, gc::kReset480, w::kZero, w::kZero, w::kZero, w::kOne);
    StoreVector(ctx, base, gc::kReset496, w::kZero, w::kZero, w::kZero, w::kOne);
    StoreVector(ctx, base, gc::kReset512, w::kZero, w::kZero, w::kReset512Z, w::kOne);
    StoreWord(ctx, base, gc::kReset528, w::kParam672);
    StoreWord(ctx, base, gc::kReset532, w::kLookGoalZ);
    StoreWord(ctx, base, gc::kReset548, w::kLookGoalZ);
    StoreVector(ctx, base, gc::kVec624, w::kZero, w::kZero, w::kReset624Z, w::kOne);
    StoreVector(ctx, base, gc::kVec640, w::kZero, w::kZero, w::kReset624Z, w::kOne);
    StoreVector(ctx, base, gc::kVec656, w::kZero, w::kZero, w::kZero, w::kOne);
}

// sub_820A9E28 GameCamera::GameCamera(r3 block) -> r3: the engine camera,
// the class table, the construction values; +432, +448 and +464 copied last
// from the eye and the look-at goal.
PPC_FUNC_IMPL(__imp__sub_820A9E28) {
    namespace w = gc::words;
    guest_frames::Open(ctx, base, 96, 1);
    ctx.r31 = Low32(ctx.r3);
    Call(ctx, base, &sub_82593908, fn::kGameCameraConstruct + 0x14);  // Camera::Camera
    ctx.r11 = Lis(gc::kTable);                              // lis r11,-32256
    ctx.r11 = Join(ctx.r11, L(gc::kTable));                 // addi r11,r11,10160
    PPC_STORE_U32(Low32(ctx.r31) + 0u, Low32(ctx.r11));          // stw r11,0(r31)
    ctx.r10 = kConstantsHigh;
    StoreVector(ctx, base, gc::kEyeGoal, w::kZero, w::kZero, w::kZero, w::kOne);
    StoreVector(ctx, base, gc::kLookGoal, w::kZero, w::kZero, w::kLookGoalZ, w::kOne);
    StoreWord(ctx, base, gc::kReset480 + 12, w::kOne);
    StoreWord(ctx, base, gc::kReset496 + 12, w::kOne);
    StoreWord(ctx, base, gc::kReset512 + 12, w::kOne);
    for (uint32_t v = 0; v < 4; ++v) StoreWord(ctx, base, gc::kBlock560 + 16 * v + 12, w::kOne);
    StoreVector(ctx, base, gc::kVec624, w::kZero, w::kZero, w::kZero, w::kOne);
    StoreVector(ctx, base, gc::kVec640, w::kZero, w::kZero, w::kZero, w::kOne);
    StoreVector(ctx, base, gc::kVec656, w::kZero, w::kZero, w::kZero, w::kOne);
    StoreWord(ctx, base, gc::kBlock672 + 0, w::kParam672);
    StoreWord(ctx, base, gc::kBlock672 + 4, w::kFollowDt);
    StoreWord(ctx, base, gc::kBlock672 + 8, w::kFollowK);
    StoreWord(ctx, base, gc::kBlock672 + 12, w::kZero);
    StoreWord(ctx, base, gc::kBlock672 + 16, w::kFollowG);
    StoreWord(ctx, base, gc::kBlock672 + 20, w::kFollowLimit);
    StoreWord(ctx, base, gc::kFloat804, w::kParam804);
    StoreWord(ctx, base, gc::kFloat808, w::kParam808);
    StoreWord(ctx, base, gc::kFloat812, w::kParam812);
    StoreWord(ctx, base, gc::kFloat816, w::kParam672);
    guest_frames::CopyWords(ctx, base, Low32(ctx.r31) + gc::kPreviousEye, Low32(ctx.r31) + gc::kEye);
    guest_frames::CopyWords(ctx, base, Low32(ctx.r31) + gc::kPreviousLook, Low32(ctx.r31) + gc::kLookGoal);
    guest_frames::CopyWords(ctx, base, Low32(ctx.r31) + gc::kLook, Low32(ctx.r31) + gc::kLookGoal);
    ctx.r3 = ctx.r31;
    guest_frames::Close(ctx, base, 96, 1);
}

// sub_820AA088 GameCamera::Smooth(r3): the eye and the look-at point each
// one follow step towards their goals, the orientation aimed from the eye at
// the look-at point, the two points kept for the next step.
PPC_FUNC_IMPL(__imp__sub_820AA088) {
    namespace w = gc::words;
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kSmoothFrame, 1);
    ctx.r31 = Low32(ctx.r3);
    const uint32_t temp = Low32(ctx.r1) + kSmoothTemp;
    ctx.r11 = kConstantsHigh;
    ctx.f1 = Lfs(base, Low32(ctx.r11) + L(w::kFollowDt));
    ctx.f2 = Lfs(base, Low32(ctx.r11) + L(w::kFollowK));
    ctx.f3 = Lfs(base, Low32(ctx.r11) + L(w::kZero));
    ctx.f4 = Lfs(base, Low32(ctx.r11) + L(w::kFollowG));
    ctx.f5 = Lfs(base, Low32(ctx.r11) + L(w::kFollowLimit));
    ctx.r3 = temp;
    ctx.r4 = Low32(ctx.r31) + gc::kEye;
    ctx.r5 = Low32(ctx.r31) + gc::kEyeGoal;
    ctx.r6 = Low32(ctx.r31) + gc::kPreviousEye;
    Call(ctx, base, &sub_820A6470, fn::kGameCameraSmooth + 0x40);  // FollowPoint
    guest_frames::CopyWords(ctx, base, Low32(ctx.r31) + gc::kEye, temp);
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.f1 = Lfs(base, Low32(ctx.r11) + L(w::kFollowDt));
    ctx.f2 = Lfs(base, Low32(ctx.r11) + L(w::kFollowK));
    ctx.f3 = Lfs(base, Low32(ctx.r11) + L(w::kZero));
    ctx.f4 = Lfs(base, Low32(ctx.r11) + L(w::kLookLimit));
    ctx.f5 = ctx.f4;
    ctx.r3 = temp;
    ctx.r4 = Low32(ctx.r31) + gc::kLook;
    ctx.r5 = Low32(ctx.r31) + gc::kLookGoal;
    ctx.r6 = Low32(ctx.r31) + gc::kPreviousLook;
    Call(ctx, base, &sub_820A6470, fn::kGameCameraSmooth + 0x8C);  // FollowPoint
    guest_frames::CopyWords(ctx, base, Low32(ctx.r31) + gc::kLook, temp);
    ctx.r3 = Low32(ctx.r31) + gc::kOrientation;
    ctx.r4 = Low32(ctx.r31) + gc::kEye;
    ctx.r5 = Low32(ctx.r31) + gc::kLook;
    Call(ctx, base, &sub_820A9CF8, fn::kGameCameraSmooth + 0xB8);  // AimAngles
    guest_frames::CopyWords(ctx, base, Low32(ctx.r31) + gc::kPreviousEye, Low32(ctx.r31) + gc::kEye);
    guest_frames::CopyWords(ctx, base, Low32(ctx.r31) + gc::kPreviousLook, Low32(ctx.r31) + gc::kLook);
    guest_frames::Close(ctx, base, kSmoothFrame, 1);
}
