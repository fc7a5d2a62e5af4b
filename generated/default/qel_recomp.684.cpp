// Translated function: the camera pass update, sub_820A3978
// CameraPass::Update(r3 pass). It records the viewport of passes 0 to 2,
// refreshes the projection through the pass's virtual slot 0
// (Camera::SetViewportSize) and, but for passes 10 to 18 and 20, builds the
// look-at view from eye, target, up and roll and multiplies it with the
// projection.
//
// The frame is 272 bytes: LR at the caller's r1 - 8, r31 (the pass) below
// it, the look-at matrix at frame bytes 128 to 191, whence Matrix::Copy takes
// it into the view matrix; Matrix::RotateZ builds its rotation 80 bytes below
// the frame. The direction's difference runs in scalar mode; the
// normalisations, cross products and dots in vector mode, lane by lane with
// the flush bits set (the reciprocal root as cameras::ReciprocalRoot, the
// refinement u * r + r as a multiply and an add). The vector loads and
// stores ignore the low four address bits, as the title's lvx and stvx do.
#include "qel_pch.h"

#include "cameras/pass_update_steps.h"
#include "guest_frames.h"
#include "ppc_float_ops.h"
#include "records/camera_pass.h"

using namespace ppc_ops;

namespace {

namespace cp = camera_pass;
namespace up = camera_pass_update;

constexpr unsigned kSaved = 1;  // r31

uint32_t U32(uint64_t reg) { return static_cast<uint32_t>(reg); }

// The constants' words: lis r11,-32256; 2608 / 2612(r11).
static_assert(static_cast<uint32_t>(kConstantsHigh + kOne) == 0x82000A30u);
static_assert(static_cast<uint32_t>(kConstantsHigh + kZero) == 0x82000A34u);

// vspltisw d,-1; vslw d,d,d: the sign mask in every lane.
void SignMask(PPCVRegister& d) {
    Vspltisw(d, -1);
    Vslw(d, d, d);
}

// The title's normalisation of v into d (d may be v): v13 = l = the
// three-lane self-dot; v12 = r = 1/sqrt(l); t = (r*r) * (l*0.5);
// u = -(t - 0.5); r' = u*r + r; d = v * r', or four zeros where l is 0
// (vcmpeqfp, vsel). v8 to v13 are scratch.
void Normalize(PPCContext& ctx, PPCVRegister& d, const PPCVRegister& v) {
    Vmsum3fp(ctx.v[13], v, v);                                                       // vmsum3fp128 v13,v,v
    for (int k = 0; k < 4; ++k) VSetLane(ctx.v[12], k, cameras::ReciprocalRoot(VLane(ctx.v[13], k)));
    for (int k = 0; k < 4; ++k) VSetLane(ctx.v[11], k, 0.5f);                      // the half
    Vmulfp(ctx.v[10], ctx.v[12], ctx.v[12]);                                         // r * r
    Vmulfp(ctx.v[9], ctx.v[13], ctx.v[11]);                                          // l * 0.5
    Vmulfp(ctx.v[10], ctx.v[10], ctx.v[9]);                                          // t
    Vsubfp(ctx.v[10], ctx.v[10], ctx.v[11]);                                         // t - 0.5
    SignMask(ctx.v[9]);
    Vxor(ctx.v[10], ctx.v[10], ctx.v[9]);                                            // u
    Vmulfp(ctx.v[10], ctx.v[10], ctx.v[12]);                                         // u * r
    Vaddfp(ctx.v[10], ctx.v[10], ctx.v[12]);                                         // + r
    Vmulfp(ctx.v[10], v, ctx.v[10]);                                                 // v * r'
    Vxor(ctx.v[8], ctx.v[8], ctx.v[8]);                                              // vspltisw v8,0
    Vcmpeqfp(ctx.v[9], ctx.v[13], ctx.v[8]);                                         // l == 0
    Vsel(d, ctx.v[10], ctx.v[8], ctx.v[9]);
}

// d = -(a.yzxw * b.zxyw - a.zxyw * b.yzxw), which is b x a; v5 to v8 are
// scratch.
void Side(PPCContext& ctx, PPCVRegister& d, const PPCVRegister& a, const PPCVRegister& b) {
    constexpr uint32_t kYzxw = 0x63, kZxyw = 0x87;  // vpermwi128 selectors: lanes (1,2,0,3), (2,0,1,3)
    Vpermwi(ctx.v[5], a, kYzxw);
    Vpermwi(ctx.v[6], b, kZxyw);
    Vpermwi(ctx.v[7], a, kZxyw);
    Vpermwi(ctx.v[8], b, kYzxw);
    Vmulfp(ctx.v[5], ctx.v[5], ctx.v[6]);
    Vmulfp(ctx.v[7], ctx.v[7], ctx.v[8]);
    Vsubfp(ctx.v[5], ctx.v[5], ctx.v[7]);
    SignMask(ctx.v[6]);
    Vxor(d, ctx.v[5], ctx.v[6]);
}

}  // namespace

// sub_820A3978 CameraPass::Update(r3 pass).
PPC_FUNC_IMPL(__imp__sub_820A3978) {
    guest_frames::Open(ctx, base, up::kFrameSize, kSaved);  // mflr r12; stw r12,-8(r1); std r31,-16(r1); stwu r1,-272(r1)
    ctx.r31 = ctx.r3;                                        // mr r31,r3

    // Passes 0 to 2: the viewport, key 150 (371 for pass 2).
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + cp::kNumber);  // lwz r11,584(r31)
    if (U32(ctx.r11) <= up::kLastRecordedPass) {    // cmplwi cr6,r11,2; bgt cr6
        ctx.r4 = up::kBackBufferKey;                 // li r4,150
        if (U32(ctx.r11) == up::kLastRecordedPass) ctx.r4 = up::kLowerHalfKey;  // cmplwi r11,2; bne; li r4,371
        ctx.r3 = ctx.r31;
        ctx.lr = up::kAfterRecordViewport;
        sub_820A0978(ctx, base);  // CameraPass::RecordViewport
    }

    // The virtual slot 0 with the viewport's width and height.
    ctx.r5 = PPC_LOAD_U32(ctx.r31 + cp::kViewportHeight);  // lwz r5,508(r31)
    ctx.r4 = PPC_LOAD_U32(ctx.r31 + cp::kViewportWidth);   // lwz r4,504(r31)
    ctx.r3 = ctx.r31;                                      // mr r3,r31
    guest_frames::CallSlot(ctx, base, library_camera::kSetViewportSizeSlotOffset / 4, up::kAfterSetViewportSize);

    // Passes 10 to 18 and 20 end here.
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + cp::kNumber);  // lwz r11,584(r31)
    ctx.r10 = U32(ctx.r11 - 10);                    // addi r10,r11,-10
    if (U32(ctx.r10) <= 8 || U32(ctx.r11) == 20) {  // cmplwi r10,8; ble; cmplwi r11,20; beq
        guest_frames::Close(ctx, base, up::kFrameSize, kSaved);
        return;
    }

    // The direction target - eye, its w the one word.
    EnterScalar(ctx);
    for (uint32_t k = 0; k < 3; ++k) {
        ctx.f0 = Lfs(base, ctx.r31 + cp::kTarget + 4 * k);    // lfs f0,416+4k(r31)
        ctx.f13 = Lfs(base, ctx.r31 + cp::kEye + 4 * k);      // lfs f13,400+4k(r31)
        ctx.f0 = Fsubs(ctx.f0, ctx.f13);                      // fsubs f0,f0,f13
        Stfs(base, ctx.r31 + cp::kDirection + 4 * k, ctx.f0);  // stfs f0,464+4k(r31)
    }
    ctx.r11 = kConstantsHigh;                             // lis r11,-32256
    ctx.f0 = Lfs(base, ctx.r11 + kOne);                   // lfs f0,2608(r11)
    Stfs(base, ctx.r31 + cp::kDirection + 12, ctx.f0);    // stfs f0,476(r31)

    // D1: the direction normalised in place, its w the one word again (v0
    // keeps the normalised w).
    EnterVector(ctx);
    ctx.r10 = ctx.r31 + cp::kDirection;       // addi r10,r31,464
    PPC_LOAD_V128(ctx.v[0], ctx.r10);         // lvx v0,0,r10
    Normalize(ctx, ctx.v[0], ctx.v[0]);
    PPC_STORE_V128(ctx.r10, ctx.v[0]);        // stvx v0,0,r10
    ctx.r9 = PPC_LOAD_U32(ctx.r11 + kOne);    // lwz r9,2608(r11)
    PPC_STORE_U32(ctx.r31 + cp::kDirection + 12, ctx.r9);  // stw r9,476(r31)

    // R = normalise(up x D1); D2 = normalise(D1); V = D2 x R.
    ctx.r9 = ctx.r31 + cp::kUp;               // addi r9,r31,432
    PPC_LOAD_V128(ctx.v[1], ctx.r9);          // lvx v1,0,r9
    Side(ctx, ctx.v[2], ctx.v[0], ctx.v[1]);
    Normalize(ctx, ctx.v[2], ctx.v[2]);       // R
    Normalize(ctx, ctx.v[3], ctx.v[0]);       // D2
    Side(ctx, ctx.v[4], ctx.v[2], ctx.v[3]);  // V

    // The translation: the eye negated (vxor with the sign mask), dotted
    // with R, V and D2.
    ctx.r8 = ctx.r31 + cp::kEye;              // addi r8,r31,400
    PPC_LOAD_V128(ctx.v[5], ctx.r8);          // lvx v5,0,r8
    SignMask(ctx.v[6]);
    Vxor(ctx.v[5], ctx.v[5], ctx.v[6]);       // e
    Vmsum3fp(ctx.v[14], ctx.v[5], ctx.v[2]);  // tx
    Vmsum3fp(ctx.v[15], ctx.v[5], ctx.v[4]);  // ty
    Vmsum3fp(ctx.v[16], ctx.v[5], ctx.v[3]);  // tz

    // The look-at matrix: columns R, V, D2 and (k0, k0, k0, k1) transposed
    // into rows, the last row (tx, ty, tz, k1); stored at frame bytes 128 to
    // 191.
    for (int k = 0; k < 3; ++k) VSetWord(ctx.v[17], k, PPC_LOAD_U32(ctx.r11 + kZero));  // k0
    VSetWord(ctx.v[17], 3, PPC_LOAD_U32(ctx.r11 + kOne));                                // k1
    Vmrghw(ctx.v[18], ctx.v[2], ctx.v[3]);    // (R.x, D2.x, R.y, D2.y)
    Vmrghw(ctx.v[19], ctx.v[4], ctx.v[17]);   // (V.x, k0, V.y, k0)
    Vmrglw(ctx.v[12], ctx.v[2], ctx.v[3]);    // (R.z, D2.z, R.w, D2.w)
    Vmrglw(ctx.v[13], ctx.v[4], ctx.v[17]);   // (V.z, k0, V.w, k1)
    Vmrghw(ctx.v[6], ctx.v[18], ctx.v[19]);   // row 0
    Vmrglw(ctx.v[7], ctx.v[18], ctx.v[19]);   // row 1
    Vmrghw(ctx.v[8], ctx.v[12], ctx.v[13]);   // row 2
    Vspltw(ctx.v[10], ctx.v[17], 3);          // vspltw v10,v17,3: k1
    Vmrghw(ctx.v[11], ctx.v[14], ctx.v[16]);  // (tx, tz, tx, tz)
    Vmrghw(ctx.v[18], ctx.v[15], ctx.v[10]);  // (ty, k1, ty, k1)
    Vmrghw(ctx.v[9], ctx.v[11], ctx.v[18]);   // row 3
    ctx.r10 = ctx.r1 + up::kLookAt;           // addi r10,r1,128
    PPC_STORE_V128(ctx.r10, ctx.v[6]);        // stvx v6,0,r10
    PPC_STORE_V128(ctx.r10 + 16, ctx.v[7]);
    PPC_STORE_V128(ctx.r10 + 32, ctx.v[8]);
    PPC_STORE_V128(ctx.r10 + 48, ctx.v[9]);

    // The view matrix: the copy, then the roll about z in place.
    ctx.r4 = ctx.r10;                         // mr r4,r10
    ctx.r3 = ctx.r31 + cp::kView;             // addi r3,r31,16
    ctx.lr = up::kCopySite;
    sub_820A0AC0(ctx, base);                  // Matrix::Copy
    ctx.r5 = ctx.r31 + cp::kRoll;             // addi r5,r31,448
    ctx.r4 = ctx.r31 + cp::kView;             // addi r4,r31,16
    ctx.r3 = ctx.r4;                          // mr r3,r4
    ctx.lr = up::kAfterRotateZ;
    sub_820A2D30(ctx, base);                  // Matrix::RotateZ

    // The side vector up x D1 from the stored direction, normalised in place.
    EnterVector(ctx);
    ctx.r10 = ctx.r31 + cp::kDirection;       // addi r10,r31,464
    ctx.r9 = ctx.r31 + cp::kUp;               // addi r9,r31,432
    ctx.r8 = ctx.r31 + cp::kSide;             // addi r8,r31,480
    PPC_LOAD_V128(ctx.v[0], ctx.r10);
    PPC_LOAD_V128(ctx.v[1], ctx.r9);
    Side(ctx, ctx.v[2], ctx.v[0], ctx.v[1]);
    PPC_STORE_V128(ctx.r8, ctx.v[2]);         // stvx v2,0,r8
    PPC_LOAD_V128(ctx.v[0], ctx.r8);          // lvx v0,0,r8
    Normalize(ctx, ctx.v[0], ctx.v[0]);
    PPC_STORE_V128(ctx.r8, ctx.v[0]);

    // The view-projection: view x projection.
    ctx.r5 = ctx.r31 + cp::kProjection;       // addi r5,r31,80
    ctx.r4 = ctx.r31 + cp::kView;             // addi r4,r31,16
    ctx.r3 = ctx.r31 + cp::kViewProjection;   // addi r3,r31,144
    ctx.lr = up::kMultiplySite;
    sub_8209BD50(ctx, base);                  // Matrix::Multiply

    guest_frames::Close(ctx, base, up::kFrameSize, kSaved);
}
