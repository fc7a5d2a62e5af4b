// Translated functions: the camera updater's controllers. The base's input
// source and deleting destructor, the still controller (kinds 4 and 5), the
// tether (kind 9), the swing (kind 10) and the settle (kind 11) with their
// states, and the follow law they share. A controller hands an eye to its
// camera's slot 7 and a look-at point to slot 9; the camera's own smoothing
// moves the view.
#include <fmt/format.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/log.h"
#include "guest_frames.h"
#include "kivo/logging.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/camera_updater.h"

using namespace ppc_ops;

namespace ctl = camera_updater::controller;
namespace cw = camera_updater::words;

namespace {

uint32_t Low32(uint64_t reg) { return static_cast<uint32_t>(reg); }

// Class tables (title data).
constexpr uint32_t kControllerTable = ctl::kBaseTable;
constexpr uint32_t kStillTable = ctl::still::kTable;
constexpr uint32_t kTetherTable = ctl::tether::kTable;
constexpr uint32_t kSwingTable = ctl::swing::kTable;
constexpr uint32_t kSettleTable = ctl::settle::kTable;

// Title floats.
constexpr uint32_t kOne = cw::kOne;
constexpr uint32_t kZero = cw::kZero;
constexpr uint32_t kTimerLimit = cw::kSettleTime;
constexpr uint32_t kWrapScale = cw::kBearingScale;
constexpr uint32_t kWrapTurn = cw::kBearingTurn;
constexpr uint32_t kFlatNudge = cw::kNudge;
constexpr uint32_t kInputScale = cw::kDollyScale;
constexpr uint32_t kDollyScale = cw::kDollyStep;
constexpr uint32_t kSettleStep = cw::kSettleDt;
constexpr uint32_t kSwingThreshold = cw::kSwingAlign;
constexpr uint32_t kSettleFieldOfView = cw::kSettleFieldOfView;
constexpr uint32_t kHeight = cw::kFollowHeight;
constexpr uint32_t kSwingStep = cw::kSwingDt;
constexpr uint32_t kSwingGain = cw::kSwingRate;
constexpr uint32_t kGoalGain = cw::kSwingGain;
constexpr uint32_t kAngleLimit = cw::kSwingLimit;
constexpr uint32_t kDistance = cw::kFollowDistance;
constexpr uint32_t kSettleGain = cw::kSettleRate;
constexpr uint32_t kSettleThreshold = cw::kSettleAlign;

// pi rounded to single precision: the wrap's half turn, which the wrap takes
// as a literal of its own code.
constexpr uint32_t kPiBits = 0x40490FDB;

// The records.
constexpr uint32_t kInputAt = ctl::kInput;
constexpr uint32_t kOwnerAt = ctl::tether::kOwner;  // the tether's owner; the swing's and settle's target
constexpr uint32_t kStateAt = ctl::swing::kState;
constexpr uint32_t kEyeAt = ctl::tether::kEye;
constexpr uint32_t kGoalAt = ctl::tether::kGoal;
constexpr uint32_t kDistanceAt = ctl::tether::kDistance;
constexpr uint32_t kHeightAt = ctl::tether::kHeight;
constexpr uint32_t kSwingStateSize = ctl::swing::kStateSize;
constexpr uint32_t kSettleStateSize = ctl::settle::kStateSize;
constexpr uint32_t kStateGoalAt = ctl::settle::kGoal;
constexpr uint32_t kStateBearingAt = ctl::settle::kBearing;
constexpr uint32_t kStateSettledAt = ctl::settle::kSettled;
constexpr uint32_t kStateTimerAt = ctl::settle::kTimer;
static_assert(ctl::swing::kState == ctl::settle::kState && ctl::swing::kGoal == ctl::settle::kGoal &&
              ctl::swing::kBearing == ctl::settle::kBearing && ctl::swing::kTarget == ctl::tether::kOwner);
constexpr uint32_t kTargetPointAt = 272;

// The camera's slots.
constexpr uint32_t kCameraFieldOfViewSlot = 1;
constexpr uint32_t kCameraEyeSlot = 7;
constexpr uint32_t kCameraLookAtSlot = 9;

// f1 = the x, y, z of the vec4 at `at`, normalised in place: divided by the
// length sqrt(z*z + (y*y + x*x)); a zero length leaves them. w is kept.
void NormaliseAt(PPCContext& ctx, uint8_t* base, uint32_t at) {
    ctx.f9 = Lfs(base, at + 0);                        // lfs f9,0(r)
    ctx.f10 = Lfs(base, at + 4);                       // lfs f10,4(r)
    ctx.f11 = Lfs(base, at + 8);                       // lfs f11,8(r)
    ctx.f12 = Fmuls(ctx.f9, ctx.f9);                   // fmuls f12,f9,f9
    ctx.f12 = Fmadds(ctx.f10, ctx.f10, ctx.f12);       // fmadds f12,f10,f10,f12
    ctx.f12 = Fmadds(ctx.f11, ctx.f11, ctx.f12);       // fmadds f12,f11,f11,f12
    ctx.f12 = Fsqrts(ctx.f12);                         // fsqrts f12,f12
    ctx.f13 = Lfs(base, kZero);                        // lfs f13,K34
    Fcmpu(ctx.cr6, ctx.f12, ctx.f13);
    if (ctx.cr6.eq) return;                            // beq: a zero length stays
    Stfs(base, at + 0, Fdivs(ctx.f9, ctx.f12));        // fdivs; stfs
    Stfs(base, at + 4, Fdivs(ctx.f10, ctx.f12));
    Stfs(base, at + 8, Fdivs(ctx.f11, ctx.f12));
}

// The bearing wrap: f0 := h - n * K(0x82001FA8) rounded once, n = (h +
// copysign(pi, h)) * K(0x82001FA4) toward zero as fctiwz gives it (NaN
// 0x80000000, saturated at the limits), through the stack word at `scratch`.
void WrapBearing(PPCContext& ctx, uint8_t* base, double h, uint32_t scratch) {
    ctx.f13 = SingleBitsToDouble(kPiBits);             // lfs f13,pi
    if ((std::bit_cast<uint64_t>(h) >> 63) != 0) ctx.f13 = Fneg(ctx.f13);  // copysign(pi, h)
    ctx.f0 = Fadds(h, ctx.f13);                        // fadds f0,h,f13
    ctx.f12 = Lfs(base, kWrapScale);                   // lfs f12,K1FA4
    ctx.f0 = Fmuls(ctx.f0, ctx.f12);                   // fmuls f0,f0,f12
    ctx.f0 = Fctiwz(ctx.f0);                           // fctiwz f0,f0
    Stfiwx(base, scratch, ctx.f0);                     // stfiwx f0,0,scratch
    ctx.r11 = static_cast<int64_t>(static_cast<int32_t>(PPC_LOAD_U32(scratch)));  // lwz; extsw
    PPC_STORE_U64(scratch, ctx.r11);                   // std r11,0(scratch)
    ctx.f0 = Fcfid(Lfd(base, scratch));                // lfd f0; fcfid f0,f0: n
    ctx.f12 = Lfs(base, kWrapTurn);                    // lfs f12,K1FA8
    ctx.f0 = Fnmsubs(ctx.f0, ctx.f12, h);              // fnmsubs f0,f0,f12,h
}

// The frame of the swing updates. F (the target's 64-byte frame) at +96, the
// turn matrix R at +160, P at +224, v at +240, w at +256, the eye at +272,
// the wrapped bearing at +288 and the wrap's scratch word at +296.
constexpr uint32_t kSwingFrame = 400;
constexpr uint32_t kFrameF = 96;
constexpr uint32_t kFrameR = 160;
constexpr uint32_t kFrameP = 224;
constexpr uint32_t kFrameV = 240;
constexpr uint32_t kFrameW = 256;
constexpr uint32_t kFrameEye = 272;
constexpr uint32_t kFrameAngle = 288;
constexpr uint32_t kFrameScratch = 296;

// Geometry steps 1 to 6 for the controller at r31 (camera at r30) with the
// alignment threshold at `threshold`: f31 := angle, f30 := h; r3 = 1 when the
// offset lined up (dot not less than the threshold), else 0.
void SwingGeometry(PPCContext& ctx, uint8_t* base, uint32_t threshold, uint32_t site) {
    const uint32_t sp = Low32(ctx.r1);
    ctx.r29 = PPC_LOAD_U32(ctx.r31 + kOwnerAt);        // lwz r29,8(r31): the target
    guest_frames::CopyWords(ctx, base, sp + kFrameP, ctx.r29 + kTargetPointAt);  // P
    ctx.r3 = sp + kFrameF;                             // addi r3,r1,96
    ctx.r4 = ctx.r29;                                  // mr r4,r29
    ctx.r11 = PPC_LOAD_U32(ctx.r29 + 0);
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + 0);               // slot 0: the frame
    ctx.ctr = ctx.r11;
    ctx.lr = site + 0x10;
    PPC_CALL_INDIRECT_FUNC(ctx.ctr);
    EnterScalar(ctx);
    const uint32_t t = sp + kFrameF + 48;              // T = F3
    const uint32_t z = sp + kFrameF + 32;              // Z = F2
    // v = (P.x - T.x, K34, P.z - T.z, K30).
    ctx.f0 = Lfs(base, sp + kFrameP + 0);
    ctx.f13 = Lfs(base, t + 0);
    Stfs(base, sp + kFrameV + 0, Fsubs(ctx.f0, ctx.f13));
    ctx.r11 = PPC_LOAD_U32(kZero);
    PPC_STORE_U32(sp + kFrameV + 4, Low32(ctx.r11));
    ctx.f0 = Lfs(base, sp + kFrameP + 8);
    ctx.f13 = Lfs(base, t + 8);
    Stfs(base, sp + kFrameV + 8, Fsubs(ctx.f0, ctx.f13));
    ctx.r10 = PPC_LOAD_U32(kOne);
    PPC_STORE_U32(sp + kFrameV + 12, Low32(ctx.r10));
    // w = ((-K257C * Z.x + T.x) - T.x, K34, likewise z, K30).
    ctx.f12 = Lfs(base, kDistance);
    for (uint32_t k : {0u, 8u}) {
        ctx.f0 = Lfs(base, z + k);
        ctx.f13 = Lfs(base, t + k);
        ctx.f0 = Fnmsubs(ctx.f12, ctx.f0, ctx.f13);    // fnmsubs f0,f12,f0,f13
        Stfs(base, sp + kFrameW + k, Fsubs(ctx.f0, ctx.f13));
    }
    PPC_STORE_U32(sp + kFrameW + 4, Low32(ctx.r11));
    PPC_STORE_U32(sp + kFrameW + 12, Low32(ctx.r10));
    NormaliseAt(ctx, base, sp + kFrameV);
    NormaliseAt(ctx, base, sp + kFrameW);
    // dot = z*z' + (y*y' + x*x').
    ctx.f0 = Fmuls(Lfs(base, sp + kFrameV + 0), Lfs(base, sp + kFrameW + 0));
    ctx.f0 = Fmadds(Lfs(base, sp + kFrameV + 4), Lfs(base, sp + kFrameW + 4), ctx.f0);
    ctx.f1 = Fmadds(Lfs(base, sp + kFrameV + 8), Lfs(base, sp + kFrameW + 8), ctx.f0);
    ctx.f31 = Lfs(base, kZero);                        // angle := K34
    ctx.f0 = Lfs(base, threshold);
    Fcmpu(ctx.cr6, ctx.f1, ctx.f0);
    ctx.r28 = ctx.cr6.lt ? 0 : 1;
    if (ctx.cr6.lt) {
        ctx.r4 = 1;                                    // li r4,1: acos
        ctx.lr = site + 0x20;
        sub_825A7FB0(ctx, base);
        EnterScalar(ctx);
        ctx.f31 = Frsp(ctx.f1);                        // frsp f31,f1
        // c.y of w x v = w.z * v.x - w.x * v.z.
        ctx.f0 = Fmuls(Lfs(base, sp + kFrameW + 0), Lfs(base, sp + kFrameV + 8));
        ctx.f0 = Fmsubs(Lfs(base, sp + kFrameW + 8), Lfs(base, sp + kFrameV + 0), ctx.f0);
        ctx.f13 = Lfs(base, kZero);
        Fcmpu(ctx.cr6, ctx.f0, ctx.f13);
        if (ctx.cr6.lt) ctx.f31 = Fneg(ctx.f31);       // fneg f31,f31
    }
    ctx.f1 = Lfs(base, sp + kFrameV + 0);              // y = v.x
    ctx.f2 = Lfs(base, sp + kFrameV + 8);              // x = v.z
    ctx.lr = site + 0x30;
    sub_825A8770(ctx, base);                           // atan2
    EnterScalar(ctx);
    ctx.f30 = Frsp(ctx.f1);                            // frsp f30,f1: h
    ctx.r3 = ctx.r28;
}

// Geometry steps 8 and 9 with the bearing in f1 (wrapped here): R = the
// identity turned about Y, e = R2 * K257C + T, the eye (e.x, T.y + K2568,
// e.z, K30) to the camera's slot 7 and T to its slot 9.
void SwingPlace(PPCContext& ctx, uint8_t* base, double bearing, uint32_t site) {
    const uint32_t sp = Low32(ctx.r1);
    WrapBearing(ctx, base, bearing, sp + kFrameScratch);
    Stfs(base, sp + kFrameAngle, ctx.f0);
    ctx.r11 = PPC_LOAD_U32(kOne);
    ctx.r10 = PPC_LOAD_U32(kZero);
    for (uint32_t e = 0; e < 16; ++e)
        PPC_STORE_U32(sp + kFrameR + 4 * e, Low32(e % 5 == 0 ? ctx.r11 : ctx.r10));
    ctx.r3 = sp + kFrameR;
    ctx.r4 = sp + kFrameR;
    ctx.r5 = sp + kFrameAngle;
    ctx.lr = site + 0x40;
    sub_820A67F8(ctx, base);                           // Matrix::RotateY
    EnterScalar(ctx);
    const uint32_t t = sp + kFrameF + 48;
    const uint32_t r2 = sp + kFrameR + 32;
    ctx.f12 = Lfs(base, kDistance);
    Stfs(base, sp + kFrameEye + 0, Fmadds(Lfs(base, r2 + 0), ctx.f12, Lfs(base, t + 0)));
    Stfs(base, sp + kFrameEye + 4, Fadds(Lfs(base, t + 4), Lfs(base, kHeight)));
    Stfs(base, sp + kFrameEye + 8, Fmadds(Lfs(base, r2 + 8), ctx.f12, Lfs(base, t + 8)));
    ctx.r11 = PPC_LOAD_U32(kOne);
    PPC_STORE_U32(sp + kFrameEye + 12, Low32(ctx.r11));
    ctx.r3 = ctx.r30;
    ctx.r4 = sp + kFrameEye;
    guest_frames::CallSlot(ctx, base, kCameraEyeSlot, site + 0x50);
    ctx.r3 = ctx.r30;
    ctx.r4 = sp + kFrameF + 48;
    guest_frames::CallSlot(ctx, base, kCameraLookAtSlot, site + 0x60);
}

// CameraMath::Approach with f1..f8 loaded from the state or the title.
void CallApproach(PPCContext& ctx, uint8_t* base, uint32_t dt, uint32_t k, uint32_t return_address) {
    ctx.f4 = Lfs(base, dt);
    ctx.f5 = Lfs(base, k);
    ctx.f6 = Lfs(base, kSwingGain);
    ctx.f7 = Lfs(base, kGoalGain);
    ctx.f8 = Lfs(base, kAngleLimit);
    ctx.lr = return_address;
    sub_820A6420(ctx, base);
    EnterScalar(ctx);
}

// qel-fix: the title stores whatever operator new answers as the state and
// every later update writes through it, at guest address 0 when the few
// bytes could not be had at boot. The title ends here with one line.
[[noreturn]] void EndForNoState(const char* function, const char* record, uint32_t size) {
    const std::string line = fmt::format(
        "{}: the title's operator new gave no memory for the {} ({} bytes asked); ending the title", function,
        record, size);
    base::Log(base::LogLevel::kError, "{}", line);
    kivo::FlushLogging();
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    std::abort();
}

// The swing and settle constructors: r3 = the controller, r4 = the target.
void BuildSwinging(PPCContext& ctx, uint8_t* base, uint32_t table, uint32_t size, uint32_t site,
                   const char* function, const char* record) {
    guest_frames::Open(ctx, base, 112, 2);
    ctx.r31 = Low32(ctx.r3);
    ctx.r30 = Low32(ctx.r4);
    PPC_STORE_U32(ctx.r31 + 0, table);
    ctx.r11 = 0;
    PPC_STORE_U32(ctx.r31 + kInputAt, 0);
    PPC_STORE_U32(ctx.r31 + kOwnerAt, Low32(ctx.r30));
    ctx.r3 = size;
    ctx.lr = site;
    sub_825A6880(ctx, base);                           // operator new
    const uint32_t state = Low32(ctx.r3);
    if (state == 0) EndForNoState(function, record, size);
    ctx.r11 = 1;
    PPC_STORE_U8(state + 0, 1);                        // first
    ctx.r10 = PPC_LOAD_U32(kZero);
    PPC_STORE_U32(state + kStateGoalAt, Low32(ctx.r10));
    PPC_STORE_U32(state + kStateBearingAt, Low32(ctx.r10));
    if (size == kSettleStateSize) {
        PPC_STORE_U8(state + kStateSettledAt, 0);
        PPC_STORE_U32(state + kStateTimerAt, Low32(ctx.r10));
    }
    PPC_STORE_U32(ctx.r31 + kStateAt, state);
    ctx.r3 = ctx.r31;
    guest_frames::Close(ctx, base, 112, 2);
}

// The swing and settle destructors: the state freed, the object left as its base.
void EndSwinging(PPCContext& ctx, uint8_t* base, uint32_t table, uint32_t site) {
    guest_frames::Open(ctx, base, 96, 1);
    ctx.r31 = Low32(ctx.r3);
    PPC_STORE_U32(ctx.r31 + 0, table);
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + kStateAt);
    ctx.lr = site;
    sub_825A70E8(ctx, base);                           // operator delete
    PPC_STORE_U32(ctx.r31 + 0, kControllerTable);
    ctx.r3 = ctx.r31;
    guest_frames::Close(ctx, base, 96, 1);
}

// A deleting destructor: the destructor, then operator delete when bit 0 of r4.
void DeleteThrough(PPCContext& ctx, uint8_t* base, PPCFunc* destructor, uint32_t site) {
    guest_frames::Open(ctx, base, 112, 2);
    ctx.r31 = Low32(ctx.r3);
    ctx.r30 = Low32(ctx.r4);
    ctx.lr = site;
    destructor(ctx, base);
    if ((Low32(ctx.r30) & 1) != 0) {
        ctx.r3 = ctx.r31;
        ctx.lr = site + 0x10;
        sub_825A70E8(ctx, base);
    }
    ctx.r3 = ctx.r31;
    guest_frames::Close(ctx, base, 112, 2);
}

}  // namespace

// CameraMath::Approach (0x820A6420): f1 x, f2 goal, f3 previous goal, f4 dt,
// f5 k, f6 c, f7 g, f8 limit. d = goal - x, a = (goal - prev) * dt, m = d
// clamped above at the limit; m equal to the zero word returns x; else r =
// (d * a) / m, s = (c - m) * k, q = dt * fma(r, g, s), f1 = fma(q, d, x).
PPC_FUNC_IMPL(__imp__sub_820A6420) {
    EnterScalar(ctx);
    ctx.f0 = Fsubs(ctx.f2, ctx.f1);                    // fsubs f0,f2,f1: d
    ctx.f13 = Fsubs(ctx.f2, ctx.f3);                   // fsubs f13,f2,f3
    ctx.f13 = Fmuls(ctx.f13, ctx.f4);                  // fmuls f13,f13,f4: a
    ctx.f12 = ctx.f0;                                  // fmr f12,f0: m
    Fcmpu(ctx.cr6, ctx.f0, ctx.f8);
    if (ctx.cr6.gt) ctx.f12 = ctx.f8;                  // ble: else m = limit
    ctx.f11 = Lfs(base, kZero);                        // lfs f11,K34
    Fcmpu(ctx.cr6, ctx.f12, ctx.f11);
    if (ctx.cr6.eq) return;                            // beqlr: x
    ctx.f13 = Fmuls(ctx.f0, ctx.f13);                  // fmuls f13,f0,f13
    ctx.f13 = Fdivs(ctx.f13, ctx.f12);                 // fdivs f13,f13,f12: r
    ctx.f12 = Fsubs(ctx.f6, ctx.f12);                  // fsubs f12,f6,f12
    ctx.f12 = Fmuls(ctx.f12, ctx.f5);                  // fmuls f12,f12,f5: s
    ctx.f13 = Fmadds(ctx.f13, ctx.f7, ctx.f12);        // fmadds f13,f13,f7,f12
    ctx.f13 = Fmuls(ctx.f4, ctx.f13);                  // fmuls f13,f4,f13: q
    ctx.f1 = Fmadds(ctx.f13, ctx.f0, ctx.f1);          // fmadds f1,f13,f0,f1
}

// CameraController::SetInput (0x820A70A8): +4 := r4.
PPC_FUNC_IMPL(__imp__sub_820A70A8) { PPC_STORE_U32(ctx.r3 + kInputAt, Low32(ctx.r4)); }

// CameraController::DeletingDestructor (0x820A70B0).
PPC_FUNC_IMPL(__imp__sub_820A70B0) {
    guest_frames::Open(ctx, base, 112, 2);
    ctx.r31 = Low32(ctx.r3);
    ctx.r30 = Low32(ctx.r4);
    PPC_STORE_U32(ctx.r31 + 0, kControllerTable);
    if ((Low32(ctx.r30) & 1) != 0) {
        ctx.r3 = ctx.r31;
        ctx.lr = 0x820A70D8;
        sub_825A70E8(ctx, base);
    }
    ctx.r3 = ctx.r31;
    guest_frames::Close(ctx, base, 112, 2);
}

// SwingController::SwingController (0x820A70F8): r3, r4 = the target.
PPC_FUNC_IMPL(__imp__sub_820A70F8) {
    BuildSwinging(ctx, base, kSwingTable, kSwingStateSize, 0x820A7128, "SwingController::SwingController",
                  "SwingState");
}

// SwingController::Kind (0x820A7178).
PPC_FUNC_IMPL(__imp__sub_820A7178) { ctx.r3 = 10; }

// SwingController::~SwingController (0x820A7180).
PPC_FUNC_IMPL(__imp__sub_820A7180) { EndSwinging(ctx, base, kSwingTable, 0x820A71A4); }

// SwingController::DeletingDestructor (0x820A71C8).
PPC_FUNC_IMPL(__imp__sub_820A71C8) { DeleteThrough(ctx, base, &sub_820A7180, 0x820A71E4); }

// SwingController::Update (0x820A7218): r3, r4 = the camera. The eye swings a
// fraction of the remaining angle towards the target's back each update,
// from the eye's actual bearing h: goal = h + angle, B = Approach(h, goal,
// goal, K256C, K2570, K2570, K2574, K2578); the state keeps B and the goal.
PPC_FUNC_IMPL(__imp__sub_820A7218) {
    guest_frames::Open(ctx, base, kSwingFrame, 4, 3);
    ctx.r31 = Low32(ctx.r3);
    ctx.r30 = Low32(ctx.r4);
    SwingGeometry(ctx, base, kSwingThreshold, 0x820A7240);
    ctx.f29 = Fadds(ctx.f30, ctx.f31);                 // fadds f29,f30,f31: goal
    ctx.f1 = ctx.f30;
    ctx.f2 = ctx.f29;
    ctx.f3 = ctx.f29;
    CallApproach(ctx, base, kSwingStep, kSwingGain, 0x820A73A0);
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kStateAt);
    Stfs(base, ctx.r11 + kStateBearingAt, ctx.f1);     // state.bearing := B
    SwingPlace(ctx, base, ctx.f1, 0x820A73B0);
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kStateAt);
    Stfs(base, ctx.r11 + kStateGoalAt, ctx.f29);       // state.goal := goal
    guest_frames::Close(ctx, base, kSwingFrame, 4, 3);
}

// StillController::StillController (0x820A75E8).
PPC_FUNC_IMPL(__imp__sub_820A75E8) {
    ctx.r11 = 0;
    PPC_STORE_U32(ctx.r3 + 0, kStillTable);
    PPC_STORE_U32(ctx.r3 + 4, 0);
    PPC_STORE_U32(ctx.r3 + 8, 0);
    PPC_STORE_U32(ctx.r3 + 12, 0);
}

// StillController::SetMode (0x820A7608): 0 or 1 kept at +8; others ignored.
PPC_FUNC_IMPL(__imp__sub_820A7608) {
    if (Low32(ctx.r4) <= 1) PPC_STORE_U32(ctx.r3 + 8, Low32(ctx.r4));  // cmplwi r4,1; bgtlr
}

// StillController::SetWord (0x820A7620).
PPC_FUNC_IMPL(__imp__sub_820A7620) { PPC_STORE_U32(ctx.r3 + 12, Low32(ctx.r4)); }

// StillController::ResetCamera (0x820A7628): r4 = the camera; its eye (+272)
// and orientation (+288) := (zero, zero, zero, one) as the title's words.
PPC_FUNC_IMPL(__imp__sub_820A7628) {
    ctx.r11 = PPC_LOAD_U32(kZero);
    ctx.r10 = PPC_LOAD_U32(kOne);
    for (uint32_t at : {272u, 288u}) {
        PPC_STORE_U32(ctx.r4 + at + 0, Low32(ctx.r11));
        PPC_STORE_U32(ctx.r4 + at + 4, Low32(ctx.r11));
        PPC_STORE_U32(ctx.r4 + at + 8, Low32(ctx.r11));
        PPC_STORE_U32(ctx.r4 + at + 12, Low32(ctx.r10));
    }
}

// TetherController::TetherController (0x820A7688): r3, r4 = the owner.
PPC_FUNC_IMPL(__imp__sub_820A7688) {
    PPC_STORE_U32(ctx.r3 + 0, kTetherTable);
    PPC_STORE_U32(ctx.r3 + kInputAt, 0);
    PPC_STORE_U32(ctx.r3 + kOwnerAt, Low32(ctx.r4));
    ctx.r11 = PPC_LOAD_U32(kZero);
    ctx.r10 = PPC_LOAD_U32(kOne);
    for (uint32_t at : {kEyeAt, kGoalAt}) {
        PPC_STORE_U32(ctx.r3 + at + 0, Low32(ctx.r11));
        PPC_STORE_U32(ctx.r3 + at + 4, Low32(ctx.r11));
        PPC_STORE_U32(ctx.r3 + at + 8, Low32(ctx.r11));
        PPC_STORE_U32(ctx.r3 + at + 12, Low32(ctx.r10));
    }
    ctx.r9 = PPC_LOAD_U32(kDistance);
    PPC_STORE_U32(ctx.r3 + kDistanceAt, Low32(ctx.r9));
    ctx.r9 = PPC_LOAD_U32(kHeight);
    PPC_STORE_U32(ctx.r3 + kHeightAt, Low32(ctx.r9));
}

// TetherController::Update (0x820A7720): r3, r4 = the camera. The owner's
// overrides (bits 0..3: eye, goal, distance, height), then its slot 0; the
// eye dollied along the view by input entry 1, pulled along the flat line
// to the goal to the distance and set at the height above the goal.
// Frame: the zero word at +80, the entry index at +84, u at +96, the input
// entry at +112, f at +128.
PPC_FUNC_IMPL(__imp__sub_820A7720) {
    constexpr uint32_t kFrame = 208;
    guest_frames::Open(ctx, base, kFrame, 4);
    ctx.r31 = Low32(ctx.r3);
    ctx.r30 = Low32(ctx.r4);
    const uint32_t sp = Low32(ctx.r1);
    ctx.r11 = 0;
    PPC_STORE_U32(sp + 80, 0);                         // the zero word
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + kInputAt);
    ctx.r4 = sp + 80;
    guest_frames::CallSlot(ctx, base, 1, 0x820A7754);  // the input values block
    ctx.r29 = Low32(ctx.r3);
    ctx.r28 = PPC_LOAD_U32(ctx.r31 + kOwnerAt);
    for (uint32_t bit = 0; bit < 4; ++bit) {
        const uint32_t site = 0x820A7760 + 0x20 * bit;
        ctx.r3 = ctx.r28;
        ctx.r4 = bit;
        guest_frames::CallSlot(ctx, base, 2, site);    // TestOverride
        if (Low32(ctx.r3) == 0) continue;
        if (bit < 2) {
            ctx.r3 = ctx.r31 + (bit == 0 ? kEyeAt : kGoalAt);
            ctx.r4 = ctx.r28;
            ctx.r11 = PPC_LOAD_U32(ctx.r28 + 0);
            ctx.r11 = PPC_LOAD_U32(ctx.r11 + 4 * (3 + bit));
            ctx.ctr = ctx.r11;
            ctx.lr = site + 0x10;
            PPC_CALL_INDIRECT_FUNC(ctx.ctr);
        } else {
            ctx.r3 = ctx.r28;
            guest_frames::CallSlot(ctx, base, 3 + bit, site + 0x10);
            EnterScalar(ctx);
            Stfs(base, ctx.r31 + (bit == 2 ? kDistanceAt : kHeightAt), Frsp(ctx.f1));
        }
    }
    ctx.r3 = ctx.r28;
    guest_frames::CallSlot(ctx, base, 0, 0x820A77F0);
    EnterScalar(ctx);
    const uint32_t eye = Low32(ctx.r31) + kEyeAt;
    const uint32_t goal = Low32(ctx.r31) + kGoalAt;
    // u = goal - eye, w the one word, normalised.
    for (uint32_t k = 0; k < 12; k += 4) Stfs(base, sp + 96 + k, Fsubs(Lfs(base, goal + k), Lfs(base, eye + k)));
    ctx.r11 = PPC_LOAD_U32(kOne);
    PPC_STORE_U32(sp + 96 + 12, Low32(ctx.r11));
    NormaliseAt(ctx, base, sp + 96);
    // Input entry 1.
    ctx.r11 = 1;
    PPC_STORE_U32(sp + 84, 1);
    ctx.r3 = sp + 112;
    ctx.r4 = ctx.r29;
    ctx.r5 = sp + 84;
    ctx.lr = 0x820A7850;
    sub_825920A8(ctx, base);
    EnterScalar(ctx);
    ctx.f0 = Fmuls(Lfs(base, kInputScale), Lfs(base, sp + 112));  // s
    ctx.f13 = Lfs(base, kZero);
    Fcmpu(ctx.cr6, ctx.f0, ctx.f13);
    if (!ctx.cr6.eq) {
        ctx.f12 = Fmuls(ctx.f0, Lfs(base, kDollyScale));  // t
        for (uint32_t k = 0; k < 12; k += 4) {
            ctx.f11 = Fmuls(Lfs(base, sp + 96 + k), ctx.f12);
            Stfs(base, eye + k, Fsubs(Lfs(base, eye + k), ctx.f11));
        }
        Stfs(base, eye + 12, Fsubs(Lfs(base, eye + 12), Lfs(base, kOne)));
    }
    // f = (goal.x - eye.x, K34, goal.z - eye.z, K30) and its flat length.
    const uint32_t f = sp + 128;
    Stfs(base, f + 0, Fsubs(Lfs(base, goal + 0), Lfs(base, eye + 0)));
    ctx.r11 = PPC_LOAD_U32(kZero);
    PPC_STORE_U32(f + 4, Low32(ctx.r11));
    Stfs(base, f + 8, Fsubs(Lfs(base, goal + 8), Lfs(base, eye + 8)));
    ctx.r10 = PPC_LOAD_U32(kOne);
    PPC_STORE_U32(f + 12, Low32(ctx.r10));
    ctx.f0 = Lfs(base, f + 0);
    ctx.f13 = Lfs(base, f + 8);
    ctx.f12 = Fmuls(ctx.f0, ctx.f0);
    ctx.f12 = Fmadds(ctx.f13, ctx.f13, ctx.f12);
    ctx.f31 = Fsqrts(ctx.f12);                         // len
    ctx.f11 = Lfs(base, kZero);
    Fcmpu(ctx.cr6, ctx.f31, ctx.f11);
    if (ctx.cr6.eq) {
        ctx.f10 = Lfs(base, kFlatNudge);
        Stfs(base, eye + 0, Fadds(Lfs(base, eye + 0), ctx.f10));
        Stfs(base, eye + 8, Fadds(Lfs(base, eye + 8), ctx.f10));
    }
    ctx.f30 = Fsubs(ctx.f31, Lfs(base, ctx.r31 + kDistanceAt));  // delta
    Stfs(base, eye + 4, Fadds(Lfs(base, ctx.r31 + kHeightAt), Lfs(base, goal + 4)));
    NormaliseAt(ctx, base, f);
    for (uint32_t k : {0u, 8u}) {
        ctx.f0 = Fmuls(Lfs(base, f + k), ctx.f30);
        Stfs(base, eye + k, Fadds(Lfs(base, eye + k), ctx.f0));
    }
    ctx.r3 = ctx.r30;
    ctx.r4 = eye;
    guest_frames::CallSlot(ctx, base, kCameraEyeSlot, 0x820A7A90);
    ctx.r3 = ctx.r30;
    ctx.r4 = goal;
    guest_frames::CallSlot(ctx, base, kCameraLookAtSlot, 0x820A7AA8);
    guest_frames::Close(ctx, base, kFrame, 4);
}

// SettleController::SettleController (0x820A7AF8): r3, r4 = the target.
PPC_FUNC_IMPL(__imp__sub_820A7AF8) {
    BuildSwinging(ctx, base, kSettleTable, kSettleStateSize, 0x820A7B28, "SettleController::SettleController",
                  "SettleState");
}

// SettleController::Kind (0x820A7B70).
PPC_FUNC_IMPL(__imp__sub_820A7B70) { ctx.r3 = 11; }

// SettleController::~SettleController (0x820A7B78).
PPC_FUNC_IMPL(__imp__sub_820A7B78) { EndSwinging(ctx, base, kSettleTable, 0x820A7B9C); }

// SettleController::IsSettled (0x820A7BC0): the state's settled byte.
PPC_FUNC_IMPL(__imp__sub_820A7BC0) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + kStateAt);
    ctx.r3 = PPC_LOAD_U8(ctx.r11 + kStateSettledAt);
}

// SettleController::SetFieldOfView (0x820A7BE0): the camera's slot 1 with K2564.
PPC_FUNC_IMPL(__imp__sub_820A7BE0) {
    EnterScalar(ctx);
    ctx.f1 = Lfs(base, kSettleFieldOfView);
    ctx.r3 = ctx.r4;
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0);
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + 4 * kCameraFieldOfViewSlot);
    ctx.ctr = ctx.r11;
    PPC_CALL_INDIRECT_FUNC(ctx.ctr);                  // bctr: a tail call
}

// SettleController::DeletingDestructor (0x820A7C00).
PPC_FUNC_IMPL(__imp__sub_820A7C00) { DeleteThrough(ctx, base, &sub_820A7B78, 0x820A7C1C); }

// SettleController::Update (0x820A7C50): r3, r4 = the camera. At the first
// update the bearing and the goal behind the target are taken and kept; the
// bearing then approaches the goal; settled when the offset lines up with
// the target's back or the timer passes K0F14.
PPC_FUNC_IMPL(__imp__sub_820A7C50) {
    guest_frames::Open(ctx, base, kSwingFrame, 4, 3);
    ctx.r31 = Low32(ctx.r3);
    ctx.r30 = Low32(ctx.r4);
    SwingGeometry(ctx, base, kSettleThreshold, 0x820A7C78);
    ctx.r29 = PPC_LOAD_U32(ctx.r31 + kStateAt);
    if (Low32(ctx.r3) != 0) PPC_STORE_U8(ctx.r29 + kStateSettledAt, 1);
    if (PPC_LOAD_U8(ctx.r29 + 0) != 0) {
        Stfs(base, ctx.r29 + kStateBearingAt, ctx.f30);
        Stfs(base, ctx.r29 + kStateGoalAt, Fadds(ctx.f30, ctx.f31));
        PPC_STORE_U8(ctx.r29 + 0, 0);
    }
    ctx.f1 = Lfs(base, ctx.r29 + kStateBearingAt);
    ctx.f2 = Lfs(base, ctx.r29 + kStateGoalAt);
    ctx.f3 = ctx.f2;
    CallApproach(ctx, base, kSettleStep, kSettleGain, 0x820A7E00);
    ctx.r29 = PPC_LOAD_U32(ctx.r31 + kStateAt);
    Stfs(base, ctx.r29 + kStateBearingAt, ctx.f1);
    SwingPlace(ctx, base, ctx.f1, 0x820A7E10);
    EnterScalar(ctx);
    ctx.r29 = PPC_LOAD_U32(ctx.r31 + kStateAt);
    ctx.f0 = Fadds(Lfs(base, ctx.r29 + kStateTimerAt), Lfs(base, kOne));
    Stfs(base, ctx.r29 + kStateTimerAt, ctx.f0);
    Fcmpu(ctx.cr6, Lfs(base, ctx.r29 + kStateTimerAt), Lfs(base, kTimerLimit));
    if (ctx.cr6.gt) PPC_STORE_U8(ctx.r29 + kStateSettledAt, 1);
    guest_frames::Close(ctx, base, kSwingFrame, 4, 3);
}
