// Translated functions: the camera passes taken from viewports.
// sub_820A0968 CameraPass::Enable and sub_820A0958 CameraPass::Disable store
// 1 and 0 in a pass's enabled word; sub_820AA368 CameraPasses::SetNear
// stores pass 0's near plane; sub_820AA1A8 CameraPasses::EnableForView
// enables the passes of the current view through stores of its own and asks
// sub_8209F718 CameraPasses::Mode whether the mode-1 passes take part.
//
// sub_820AA4A8 CameraPass::FromViewport copies one viewport entry into a
// pass, hands the entry's zoom to sub_820AA378 CameraPass::SetZoom (which
// derives the field of view through the runtime's atan and the title's
// inline angle reduction) and updates the pass through sub_820A3978.
//
// All but SetZoom have overrides (src/cameras/), so they get no forward
// here; SetZoom's only callers are FromViewport's two forms.
#include "qel_pch.h"

#include "cameras/from_view_entry.h"
#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "records/camera_pass.h"
#include "records/camera_pass_views.h"
#include "records/library_camera.h"
#include "records/viewport.h"

using namespace ppc_ops;

namespace {

namespace cp = camera_pass;
namespace cv = camera_pass_views;
namespace vp = viewport;

// lis r11,-32148: the pass array, pass 0's near plane and the viewport table word.
constexpr uint64_t kGlobalsHigh = 0xFFFFFFFF826C0000ull;
constexpr int32_t kPassesLow = -21504;
constexpr int32_t kNearLow = -21120;
constexpr int32_t kTableLow = 11496;
static_assert(0x826C0000u - 21504u == cp::kPasses);
static_assert(0x826C0000u - 21120u == cp::kPass0Near);
static_assert(0x826C0000u + 11496u == vp::kTableWord);

// lis r11,-32256: the title's words SetZoom reads (0x8200xxxx).
constexpr uint64_t kWordsHigh = 0xFFFFFFFF82000000ull;
constexpr int32_t kHalfScaleLow = 7140;
constexpr int32_t kReductionScaleLow = 8100;
constexpr int32_t kReductionStepLow = 8104;
static_assert(0x82000000u + 7140u == vp::kHalfScale);
static_assert(0x82000000u + 8100u == 0x82001FA4u && 0x82000000u + 8104u == 0x82001FA8u);
constexpr uint32_t kPiHigh = 16457, kPiLow = 4059;  // lis r10,16457; ori r10,r10,4059
static_assert((kPiHigh << 16 | kPiLow) == library_camera::kPiBits);

// SetZoom's frame: r31 and f31 saved, the conversion slot at +80.
// The return addresses of SetZoom's atan call and of FromViewport's SetZoom
// call are reconstructed from the functions' layout.
constexpr uint32_t kZoomFrame = 112;
constexpr int32_t kConversionSlot = 80;
constexpr uint32_t kAfterAtan = 0x820AA3C8u;
constexpr uint32_t kAfterSetZoom = 0x820AA51Cu;
// FromViewport's frame: r30 (the entry) and r31 (the pass) saved.
constexpr unsigned kFromViewportSaved = 2;

// The displacement of pass n's enabled word from the pass array.
constexpr int32_t EnabledOf(uint32_t n) { return static_cast<int32_t>(cp::kRecordSize * n + cp::kEnabled); }
static_assert(EnabledOf(20) < 32768);

// The enabled words EnableForView stores, as displacements off the pass
// array in r31 (stw r10,588+592n(r31)).
static_assert(EnabledOf(0) == 588 &&
              EnabledOf(1) == 1180 &&
              EnabledOf(2) == 1772 &&
              EnabledOf(3) == 2364 &&
              EnabledOf(4) == 2956 &&
              EnabledOf(5) == 3548 &&
              EnabledOf(6) == 4140 &&
              EnabledOf(7) == 4732 &&
              EnabledOf(8) == 5324 &&
              EnabledOf(9) == 5916 &&
              EnabledOf(10) == 6508 &&
              EnabledOf(11) == 7100 &&
              EnabledOf(12) == 7692 &&
              EnabledOf(13) == 8284 &&
              EnabledOf(14) == 8876 &&
              EnabledOf(15) == 9468 &&
              EnabledOf(16) == 10060 &&
              EnabledOf(17) == 10652 &&
              EnabledOf(18) == 11244 &&
              EnabledOf(19) == 11836 &&
              EnabledOf(20) == 12428);

}  // namespace

// sub_820A0968 CameraPass::Enable(r3 pass).
PPC_FUNC_IMPL(__imp__sub_820A0968) {
    ctx.r11 = 1;                                     // li r11,1
    PPC_STORE_U32(ctx.r3 + cp::kEnabled, ctx.r11);   // stw r11,588(r3)
}

// sub_820A0958 CameraPass::Disable(r3 pass).
PPC_FUNC_IMPL(__imp__sub_820A0958) {
    ctx.r11 = 0;                                     // li r11,0
    PPC_STORE_U32(ctx.r3 + cp::kEnabled, ctx.r11);   // stw r11,588(r3)
}

// sub_820AA368 CameraPasses::SetNear(f1 near).
PPC_FUNC_IMPL(__imp__sub_820AA368) {
    EnterScalar(ctx);
    ctx.r11 = kGlobalsHigh;                          // lis r11,-32148
    Stfs(base, ctx.r11 + kNearLow, ctx.f1);          // stfs f1,-21120(r11)
}

// sub_820AA1A8 CameraPasses::EnableForView() -> r3: the last pass enabled.
PPC_FUNC_IMPL(__imp__sub_820AA1A8) {
    ctx.r12 = ctx.lr;                                // mflr r12
    PPC_STORE_U32(ctx.r1 - 8, ctx.r12);              // stw r12,-8(r1)
    PPC_STORE_U64(ctx.r1 - 16, ctx.r31);             // std r31,-16(r1)
    {
        const uint32_t caller_r1 = U32(ctx.r1);      // stwu r1,-96(r1)
        ctx.r1 = caller_r1 - cv::kEnableForViewFrame;
        PPC_STORE_U32(ctx.r1, caller_r1);
    }
    ctx.r11 = kGlobalsHigh;                          // lis r11,-32148
    ctx.r10 = 1;                                     // li r10,1
    ctx.r31 = ctx.r11 + kPassesLow;                  // addi r31,r11,-21504
    ctx.r9 = PPC_LOAD_U32(ctx.r11 + kTableLow);      // lwz r9,11496(r11)
    ctx.r8 = PPC_LOAD_U32(ctx.r9 + 8);               // lwz r8,8(r9): table entry 2
    if (U32(ctx.r8) != 0) {                          // cmplwi cr6,r8,0; beq cr6
        PPC_STORE_U32(ctx.r31 + 1180, ctx.r10);      // stw r10,1180(r31): pass 1
        PPC_STORE_U32(ctx.r31 + 1772, ctx.r10);      // stw r10,1772(r31): pass 2
        PPC_STORE_U32(ctx.r31 + 8284, ctx.r10);      // stw r10,8284(r31): pass 13
        PPC_STORE_U32(ctx.r31 + 8876, ctx.r10);      // stw r10,8876(r31): pass 14
        PPC_STORE_U32(ctx.r31 + 9468, ctx.r10);      // stw r10,9468(r31): pass 15
        PPC_STORE_U32(ctx.r31 + 10060, ctx.r10);     // stw r10,10060(r31): pass 16
        PPC_STORE_U32(ctx.r31 + 10652, ctx.r10);     // stw r10,10652(r31): pass 17
        PPC_STORE_U32(ctx.r31 + 11244, ctx.r10);     // stw r10,11244(r31): pass 18
        PPC_STORE_U32(ctx.r31 + 12428, ctx.r10);     // stw r10,12428(r31): pass 20
    } else {
        PPC_STORE_U32(ctx.r31 + 588, ctx.r10);       // stw r10,588(r31): pass 0
        PPC_STORE_U32(ctx.r31 + 6508, ctx.r10);      // stw r10,6508(r31): pass 10
        PPC_STORE_U32(ctx.r31 + 7100, ctx.r10);      // stw r10,7100(r31): pass 11
        PPC_STORE_U32(ctx.r31 + 7692, ctx.r10);      // stw r10,7692(r31): pass 12
        PPC_STORE_U32(ctx.r31 + 11836, ctx.r10);     // stw r10,11836(r31): pass 19
        PPC_STORE_U32(ctx.r31 + 12428, ctx.r10);     // stw r10,12428(r31): pass 20
        ctx.r9 = PPC_LOAD_U32(ctx.r9 + vp::TableEntry(0));  // lwz r9,0(r9)
        ctx.r9 = PPC_LOAD_U32(ctx.r9 + vp::kViewKind);      // lwz r9,1860(r9)
        ctx.r9 = ctx.r9 + ~0ull;                            // addi r9,r9,-1
        if (U32(ctx.r9) <= 1)                               // cmplwi cr6,r9,1; bgt cr6
            PPC_STORE_U32(ctx.r31 + 2364, ctx.r10);  // stw r10,2364(r31): pass 3
    }
    ctx.r3 = 1;                                      // li r3,1
    ctx.lr = cv::kAfterMode;
    sub_8209F718(ctx, base);                         // bl CameraPasses::Mode
    ctx.r10 = 1;                                     // li r10,1
    if (S32(ctx.r3) == 1) {                          // cmpwi cr6,r3,1; bne cr6
        PPC_STORE_U32(ctx.r31 + 2956, ctx.r10);      // stw r10,2956(r31): pass 4
        PPC_STORE_U32(ctx.r31 + 3548, ctx.r10);      // stw r10,3548(r31): pass 5
        PPC_STORE_U32(ctx.r31 + 4140, ctx.r10);      // stw r10,4140(r31): pass 6
        PPC_STORE_U32(ctx.r31 + 4732, ctx.r10);      // stw r10,4732(r31): pass 7
        PPC_STORE_U32(ctx.r31 + 5324, ctx.r10);      // stw r10,5324(r31): pass 8
        PPC_STORE_U32(ctx.r31 + 5916, ctx.r10);      // stw r10,5916(r31): pass 9
        ctx.r3 = ctx.r31 + cp::kRecordSize * 9;      // addi r3,r31,5328
    } else {
        PPC_STORE_U32(ctx.r31 + 2956, ctx.r10);      // stw r10,2956(r31): pass 4
        ctx.r3 = ctx.r31 + cp::kRecordSize * 4;      // addi r3,r31,2368
    }
    ctx.r1 = ctx.r1 + cv::kEnableForViewFrame;       // addi r1,r1,96
    ctx.r12 = PPC_LOAD_U32(ctx.r1 - 8);              // lwz r12,-8(r1)
    ctx.lr = ctx.r12;                                // mtlr r12
    ctx.r31 = PPC_LOAD_U64(ctx.r1 - 16);             // ld r31,-16(r1)
}

// sub_820AA378 CameraPass::SetZoom(r3 pass, f1 zoom).
PPC_FUNC_IMPL(__imp__sub_820AA378) {
    guest_frames::Open(ctx, base, kZoomFrame, 1, 1);
    ctx.r31 = ctx.r3;                                        // mr r31,r3
    ctx.f31 = ctx.f1;                                        // fmr f31,f1
    EnterScalar(ctx);
    Stfs(base, ctx.r31 + cp::kZoom, ctx.f31);                // stfs f31,516(r31)
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + cp::kViewportHeight);   // lwz r11,508(r31)
    ctx.f0 = WordToSingleThrough(base, ctx.r1 + kConversionSlot, ctx.r11);  // extsw; std; lfd; fcfid; frsp
    ctx.r11 = kWordsHigh;                                    // lis r11,-32256
    ctx.f13 = Lfs(base, ctx.r11 + kHalfScaleLow);            // lfs f13,7140(r11)
    ctx.f0 = Fmuls(ctx.f13, ctx.f0);                         // fmuls f0,f13,f0
    ctx.f1 = Fdivs(ctx.f0, ctx.f31);                         // fdivs f1,f0,f31
    ctx.lr = kAfterAtan;
    sub_825A8688(ctx, base);                                 // bl atan
    EnterScalar(ctx);
    ctx.f0 = Frsp(ctx.f1);                                   // frsp f0,f1
    // The angle reduction, inline: s = a + (pi with a's sign), k = scale s,
    // m = fctiwz(k) as a single, a = frsp(-(m step - a)).
    ctx.r11 = kWordsHigh;
    ctx.f13 = Lfs(base, ctx.r11 + kReductionScaleLow);       // lfs f13,8100(r11)
    ctx.f12 = Lfs(base, ctx.r11 + kReductionStepLow);        // lfs f12,8104(r11)
    ctx.r10 = kPiHigh << 16 | kPiLow;
    ctx.r9 = std::bit_cast<uint64_t>(ctx.f0) >> 63 << 31;    // the sign of f0
    ctx.r10 = ctx.r10 | ctx.r9;
    ctx.f11 = SingleBitsToDouble(static_cast<uint32_t>(ctx.r10));
    ctx.f11 = Fadds(ctx.f0, ctx.f11);                        // fadds f11,f0,f11
    ctx.f11 = Fmuls(ctx.f13, ctx.f11);                       // fmuls f11,f13,f11
    ctx.f11 = Fctiwz(ctx.f11);                               // fctiwz f11,f11
    ctx.r10 = static_cast<uint32_t>(std::bit_cast<uint64_t>(ctx.f11));
    ctx.f11 = WordToSingle(ctx.r10);
    ctx.f0 = Fmsub(ctx.f11, ctx.f12, ctx.f0);                // fmsub f0,f11,f12,f0
    ctx.f0 = Fneg(ctx.f0);                                   // fneg f0,f0
    ctx.f0 = Frsp(ctx.f0);                                   // frsp f0,f0
    Stfs(base, ctx.r31 + cp::kFieldOfView, ctx.f0);          // stfs f0,368(r31)
    guest_frames::Close(ctx, base, kZoomFrame, 1, 1);
}

// sub_820AA4A8 CameraPass::FromViewport(r3 pass, r4 viewport, r5 entry).
PPC_FUNC_IMPL(__imp__sub_820AA4A8) {
    EnterScalar(ctx);
    ctx.r11 = kGlobalsHigh;                                  // lis r11,-32148
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kTableLow);             // lwz r11,11496(r11)
    // qel-fix: the title indexes the table and the entries without a bound
    // and reads through a missing table; a missing entry leaves the pass.
    if (U32(ctx.r11) == 0 || cameras::ViewportIndicesOutOfRange(U32(ctx.r4), U32(ctx.r5))) {
        cameras::ReportMissingViewportEntry();
        return;
    }
    ctx.r10 = static_cast<uint32_t>(ctx.r4 << 2);            // rlwinm r10,r4,2,0,29
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + U32(ctx.r10));          // lwzx r10,r11,r10
    if (U32(ctx.r10) == 0) {                                 // qel-fix: no viewport there
        cameras::ReportMissingViewportEntry();
        return;
    }
    guest_frames::Open(ctx, base, cv::kFromViewportFrame, kFromViewportSaved);
    ctx.r31 = ctx.r3;                                        // mr r31,r3
    ctx.r9 = static_cast<uint32_t>(U32(ctx.r5) * vp::kEntrySize);  // mulli r9,r5,80
    ctx.r30 = static_cast<uint32_t>(U32(ctx.r9) + U32(ctx.r10));   // add r30,r9,r10
    for (uint32_t k = 0; k < 12; ++k) {                      // lwz r11,16+4k(r30); stw r11,400+4k(r31)
        ctx.r11 = PPC_LOAD_U32(ctx.r30 + vp::kEntryEye + 4 * k);
        PPC_STORE_U32(ctx.r31 + cp::kEye + 4 * k, ctx.r11);
    }
    ctx.f1 = Lfs(base, ctx.r30 + vp::kEntryZoom);            // lfs f1,68(r30)
    ctx.r3 = ctx.r31;                                        // mr r3,r31
    ctx.lr = kAfterSetZoom;
    sub_820AA378(ctx, base);                                 // bl CameraPass::SetZoom
    ctx.r11 = PPC_LOAD_U32(ctx.r30 + vp::kEntryFar);         // lwz r11,72(r30)
    PPC_STORE_U32(ctx.r31 + cp::kFar, ctx.r11);              // stw r11,388(r31)
    ctx.r11 = PPC_LOAD_U32(ctx.r30 + vp::kEntryRoll);        // lwz r11,64(r30)
    PPC_STORE_U32(ctx.r31 + cp::kRoll, ctx.r11);             // stw r11,448(r31)
    ctx.r3 = ctx.r31;                                        // mr r3,r31
    ctx.lr = cv::kAfterPassUpdate;
    sub_820A3978(ctx, base);                                 // bl CameraPass::Update
    guest_frames::Close(ctx, base, cv::kFromViewportFrame, kFromViewportSaved);
}
