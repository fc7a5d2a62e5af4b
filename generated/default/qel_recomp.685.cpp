// Translated functions: the viewports' set, look-at, update, zoom and roll
// (sub_820AA2D0 to sub_820AAF68). UpdateEntries derives the twenty entries
// from the viewport's eye, target, up and centre in scalar steps, with the
// rear view's normalisation in vector mode (flush bits set) between them;
// every function ends in scalar mode with the flush bits clear.
#include "qel_pch.h"

#include <fmt/format.h>

#include "base/title_end.h"
#include "cameras/viewport_roll.h"
#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "records/viewport.h"

using namespace ppc_ops;

namespace {

namespace vp = viewport;

// The title's words below 0x82010000, by their low halves off lis r11,-32256.
constexpr int32_t Low16(uint32_t address) { return static_cast<int16_t>(address & 0xFFFFu); }
static_assert((vp::kZero >> 16) == 0x8200 && (vp::kRollPeriod >> 16) == 0x8200);
static_assert((vp::kOverheadZoomScale >> 16) == 0x8200 && (vp::kCubeSize >> 16) == 0x8200);
double Word(uint8_t* base, uint32_t address) { return Lfs(base, kConstantsHigh + Low16(address)); }
uint32_t Bits(uint8_t* base, uint32_t address) {
    return static_cast<uint32_t>(PPC_LOAD_U32(kConstantsHigh + Low16(address)));
}

constexpr uint32_t kZoomFrame = 112;
constexpr uint32_t kAfterAtan = 0x820AAECCu;
constexpr uint32_t kEntriesFrame = 96;
constexpr uint32_t kAfterMode = 0x820AA6B4u;

uint64_t EntryAt(const PPCContext& ctx, uint32_t k, uint32_t field) { return ctx.r31 + vp::Entry(k) + field; }

// stw of one of the title's words at r31 + offset, four at a time.
void StoreWords(uint8_t* base, uint64_t to, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    PPC_STORE_U32(to + 0, a);
    PPC_STORE_U32(to + 4, b);
    PPC_STORE_U32(to + 8, c);
    PPC_STORE_U32(to + 12, d);
}

}  // namespace

// sub_820AAE90 Viewport::SetZoom(r3 viewport, f1 zoom).
PPC_FUNC_IMPL(__imp__sub_820AAE90) {
    guest_frames::Open(ctx, base, kZoomFrame, 1, 1);
    ctx.r31 = ctx.r3;
    ctx.f31 = ctx.f1;
    EnterScalar(ctx);
    ctx.r10 = Bits(base, vp::kCubeSize);                         // lwz r10,7920(r11)
    ctx.f0 = static_cast<double>(static_cast<int64_t>(ctx.r10 & 0xFFFFFFFFull));  // fcfid of the zero-extended word
    ctx.f0 = Frsp(ctx.f0);
    ctx.f13 = Word(base, vp::kHalfScale);
    ctx.f1 = Fmuls(ctx.f13, ctx.f0);
    ctx.lr = kAfterAtan;
    sub_825A8688(ctx, base);                                     // atan
    EnterScalar(ctx);
    ctx.f0 = Frsp(ctx.f1);
    ctx.f13 = Word(base, vp::kAxisZoomScale);
    ctx.f13 = Fmuls(ctx.f13, ctx.f0);                            // f: the axis views' zoom
    ctx.f0 = Frsp(ctx.f31);                                      // the zoom as a single
    // The zoom of every entry but 18: the axis views 2 to 7 take f, the others the zoom.
    static_assert(vp::Entry(19) + vp::kEntryZoom == 1588 && vp::Entry(2) + vp::kEntryZoom == 228);
    Stfs(base, ctx.r31 + 68, ctx.f0);                        // stfs f0,68(r31): entry 0
    Stfs(base, ctx.r31 + 148, ctx.f0);                       // stfs f0,148(r31): entry 1
    Stfs(base, ctx.r31 + 228, ctx.f13);                      // stfs f13,228(r31): entry 2
    Stfs(base, ctx.r31 + 308, ctx.f13);                      // stfs f13,308(r31): entry 3
    Stfs(base, ctx.r31 + 388, ctx.f13);                      // stfs f13,388(r31): entry 4
    Stfs(base, ctx.r31 + 468, ctx.f13);                      // stfs f13,468(r31): entry 5
    Stfs(base, ctx.r31 + 548, ctx.f13);                      // stfs f13,548(r31): entry 6
    Stfs(base, ctx.r31 + 628, ctx.f13);                      // stfs f13,628(r31): entry 7
    Stfs(base, ctx.r31 + 708, ctx.f0);                       // stfs f0,708(r31): entry 8
    Stfs(base, ctx.r31 + 788, ctx.f0);                       // stfs f0,788(r31): entry 9
    Stfs(base, ctx.r31 + 868, ctx.f0);                       // stfs f0,868(r31): entry 10
    Stfs(base, ctx.r31 + 948, ctx.f0);                       // stfs f0,948(r31): entry 11
    Stfs(base, ctx.r31 + 1028, ctx.f0);                      // stfs f0,1028(r31): entry 12
    Stfs(base, ctx.r31 + 1108, ctx.f0);                      // stfs f0,1108(r31): entry 13
    Stfs(base, ctx.r31 + 1188, ctx.f0);                      // stfs f0,1188(r31): entry 14
    Stfs(base, ctx.r31 + 1268, ctx.f0);                      // stfs f0,1268(r31): entry 15
    Stfs(base, ctx.r31 + 1348, ctx.f0);                      // stfs f0,1348(r31): entry 16
    Stfs(base, ctx.r31 + 1428, ctx.f0);                      // stfs f0,1428(r31): entry 17
    Stfs(base, ctx.r31 + 1588, ctx.f0);                      // stfs f0,1588(r31): entry 19
    ctx.f12 = Word(base, vp::kOne);
    ctx.f11 = Lfs(base, ctx.r31 + vp::kOverheadScale);
    ctx.f12 = Fdivs(ctx.f12, ctx.f11);
    ctx.f11 = Word(base, vp::kOverheadZoomScale);
    ctx.f12 = Fmuls(ctx.f11, ctx.f12);
    Stfs(base, ctx.r31 + 1508, ctx.f12);                     // stfs f12,1508(r31): entry 18
    guest_frames::Close(ctx, base, kZoomFrame, 1, 1);
}

// sub_820AA2D0 Viewport::SetRoll(r3 viewport, f1 roll): the roll plus h,
// brought into (z, l] by whole periods l, less h again.
PPC_FUNC_IMPL(__imp__sub_820AA2D0) {
    EnterScalar(ctx);
    ctx.f0 = Word(base, vp::kRollOffset);
    ctx.f13 = Word(base, vp::kRollPeriod);
    ctx.f12 = Word(base, vp::kZero);
    ctx.f11 = Frsp(Fadd(ctx.f1, ctx.f0));                       // fadd f11,f1,f0; frsp
    bool stuck = false;
    while (ctx.f11 > ctx.f13) {                                  // fcmpu cr6,f11,f13; ble cr6
        ctx.f10 = Fsubs(ctx.f11, ctx.f13);
        // qel-fix: an angle of 2^27 or more (or an infinity) does not change
        // by a period; stop the loop instead of spinning for ever.
        if (cameras::RollStuck(ctx.f11, ctx.f10)) {
            stuck = true;
            break;
        }
        ctx.f11 = ctx.f10;
    }
    while (!stuck && ctx.f12 > ctx.f11) {                        // fcmpu cr6,f12,f11; ble cr6
        ctx.f10 = Fadds(ctx.f11, ctx.f13);
        // qel-fix: as above, for the angles far below zero.
        if (cameras::RollStuck(ctx.f11, ctx.f10)) {
            stuck = true;
            break;
        }
        ctx.f11 = ctx.f10;
    }
    if (stuck) cameras::ReportRollStuck(ctx.f1);
    ctx.f0 = Fsubs(ctx.f11, ctx.f0);
    ctx.f13 = Fneg(ctx.f0);
    // The roll of every entry but 18; the rear view 1 takes its negation.
    static_assert(vp::Entry(19) + vp::kEntryRoll == 1584 && vp::Entry(1) + vp::kEntryRoll == 144);
    Stfs(base, ctx.r3 + 64, ctx.f0);                         // stfs f0,64(r3): entry 0
    Stfs(base, ctx.r3 + 144, ctx.f13);                       // stfs f13,144(r3): entry 1
    Stfs(base, ctx.r3 + 224, ctx.f0);                        // stfs f0,224(r3): entry 2
    Stfs(base, ctx.r3 + 304, ctx.f0);                        // stfs f0,304(r3): entry 3
    Stfs(base, ctx.r3 + 384, ctx.f0);                        // stfs f0,384(r3): entry 4
    Stfs(base, ctx.r3 + 464, ctx.f0);                        // stfs f0,464(r3): entry 5
    Stfs(base, ctx.r3 + 544, ctx.f0);                        // stfs f0,544(r3): entry 6
    Stfs(base, ctx.r3 + 624, ctx.f0);                        // stfs f0,624(r3): entry 7
    Stfs(base, ctx.r3 + 704, ctx.f0);                        // stfs f0,704(r3): entry 8
    Stfs(base, ctx.r3 + 784, ctx.f0);                        // stfs f0,784(r3): entry 9
    Stfs(base, ctx.r3 + 864, ctx.f0);                        // stfs f0,864(r3): entry 10
    Stfs(base, ctx.r3 + 944, ctx.f0);                        // stfs f0,944(r3): entry 11
    Stfs(base, ctx.r3 + 1024, ctx.f0);                       // stfs f0,1024(r3): entry 12
    Stfs(base, ctx.r3 + 1104, ctx.f0);                       // stfs f0,1104(r3): entry 13
    Stfs(base, ctx.r3 + 1184, ctx.f0);                       // stfs f0,1184(r3): entry 14
    Stfs(base, ctx.r3 + 1264, ctx.f0);                       // stfs f0,1264(r3): entry 15
    Stfs(base, ctx.r3 + 1344, ctx.f0);                       // stfs f0,1344(r3): entry 16
    Stfs(base, ctx.r3 + 1424, ctx.f0);                       // stfs f0,1424(r3): entry 17
    Stfs(base, ctx.r3 + 1584, ctx.f0);                       // stfs f0,1584(r3): entry 19
}

// sub_820AA550 Viewport::UpdateEntries(r3 viewport) -> r3 viewport + 1280.
PPC_FUNC_IMPL(__imp__sub_820AA550) {
    guest_frames::Open(ctx, base, kEntriesFrame, 1);
    ctx.r31 = ctx.r3;
    EnterScalar(ctx);
    // The previous eye, target and up of entry 0, then entry 0 from the user's.
    for (uint32_t w = 0; w < 48; w += 16)
        guest_frames::CopyWords(ctx, base, ctx.r31 + vp::kPrevious + w, EntryAt(ctx, 0, vp::kEntryEye + w));
    for (uint32_t w = 0; w < 48; w += 16)
        guest_frames::CopyWords(ctx, base, EntryAt(ctx, 0, vp::kEntryEye + w), ctx.r31 + vp::kEye + w);

    // Entry 1, the rear view: target = E + g * unit(G - E with y replaced).
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + vp::kViewKind);
    ctx.r10 = (static_cast<uint32_t>(ctx.r11) == 1) ? ctx.r31 + vp::kAltTarget : ctx.r31 + vp::kTarget;
    for (uint32_t lane = 0; lane < 12; lane += 4) {
        ctx.f0 = Lfs(base, ctx.r10 + lane);
        ctx.f13 = Lfs(base, ctx.r31 + vp::kEye + lane);
        ctx.f0 = Fsubs(ctx.f0, ctx.f13);
        Stfs(base, EntryAt(ctx, 1, vp::kEntryTarget + lane), ctx.f0);
    }
    ctx.r9 = Bits(base, vp::kRearY);
    PPC_STORE_U32(EntryAt(ctx, 1, vp::kEntryTarget + 4), ctx.r9);
    EnterVector(ctx);
    ctx.r8 = EntryAt(ctx, 1, vp::kEntryTarget);
    PPC_LOAD_V128(ctx.v[0], ctx.r8);                              // lvx v0,0,r8
    Vmsum3fp(ctx.v[1], ctx.v[0], ctx.v[0]);                       // d in every lane
    Vspltisw(ctx.v[2], 0);
    Vcmpeqfp(ctx.v[3], ctx.v[1], ctx.v[2]);                       // d == 0
    Vrsqrtefp(ctx.v[4], ctx.v[1]);                                // r0
    Vspltisw(ctx.v[5], 1);
    Vcfsx(ctx.v[5], ctx.v[5], 1);                                 // 0.5 in every lane
    Vmulfp(ctx.v[6], ctx.v[4], ctx.v[4]);                         // r0 * r0
    Vmulfp(ctx.v[7], ctx.v[1], ctx.v[5]);                         // d * 0.5
    Vmulfp(ctx.v[6], ctx.v[6], ctx.v[7]);
    Vsubfp(ctx.v[6], ctx.v[5], ctx.v[6]);                         // 0.5 - ...
    Vmulfp(ctx.v[6], ctx.v[4], ctx.v[6]);                         // r0 * (...)
    Vaddfp(ctx.v[4], ctx.v[4], ctx.v[6]);                         // r1
    Vmulfp(ctx.v[0], ctx.v[0], ctx.v[4]);
    Vsel(ctx.v[0], ctx.v[0], ctx.v[1], ctx.v[3]);                 // (d, d, d, d) when d is zero
    PPC_STORE_V128(ctx.r8, ctx.v[0]);                             // stvx v0,0,r8
    EnterScalar(ctx);
    ctx.f12 = Word(base, vp::kRearScale);
    for (uint32_t lane = 0; lane < 12; lane += 4) {
        ctx.f0 = Lfs(base, ctx.r8 + lane);
        ctx.f13 = Lfs(base, ctx.r31 + vp::kEye + lane);
        ctx.f0 = Fmuls(ctx.f0, ctx.f12);
        ctx.f0 = Fadds(ctx.f13, ctx.f0);
        Stfs(base, ctx.r8 + lane, ctx.f0);
    }
    guest_frames::CopyWords(ctx, base, EntryAt(ctx, 1, vp::kEntryEye), ctx.r31 + vp::kEye);
    guest_frames::CopyWords(ctx, base, EntryAt(ctx, 1, vp::kEntryUp), ctx.r31 + vp::kUp);

    // The passes' mode picks entry 2's view.
    ctx.r3 = 1;
    ctx.lr = kAfterMode;
    sub_8209F718(ctx, base);                                      // CameraPasses::Mode(1)
    EnterScalar(ctx);
    const uint32_t z = Bits(base, vp::kZero), u = Bits(base, vp::kOne);
    ctx.f13 = Word(base, vp::kOne);
    const uint64_t centre = ctx.r31 + vp::kCentre;
    const uint32_t mode = static_cast<uint32_t>(ctx.r3);
    if (mode == 1) {
        guest_frames::CopyWords(ctx, base, EntryAt(ctx, 2, vp::kEntryEye), centre);
        ctx.f0 = Lfs(base, centre + 0);
        ctx.f0 = Fadds(ctx.f0, ctx.f13);
        Stfs(base, EntryAt(ctx, 2, vp::kEntryTarget), ctx.f0);
        PPC_STORE_U32(EntryAt(ctx, 2, vp::kEntryTarget + 4), PPC_LOAD_U32(centre + 4));
        PPC_STORE_U32(EntryAt(ctx, 2, vp::kEntryTarget + 8), PPC_LOAD_U32(centre + 8));
        StoreWords(base, EntryAt(ctx, 2, vp::kEntryUp), z, u, z, z);
    } else if (mode == 0) {
        guest_frames::CopyWords(ctx, base, EntryAt(ctx, 2, vp::kEntryEye), centre);
        guest_frames::CopyWords(ctx, base, EntryAt(ctx, 2, vp::kEntryTarget), EntryAt(ctx, 0, vp::kEntryEye));
        StoreWords(base, EntryAt(ctx, 2, vp::kEntryUp), z, u, z, u);
    }

    // Entries 3 to 7: eye at the centre, the target one step of u along an
    // axis from it (the other two lanes copied), and each entry's own up.
    static_assert(vp::Entry(3) + vp::kEntryEye == 256 && vp::Entry(3) + vp::kEntryTarget == 272 &&
                  vp::Entry(3) + vp::kEntryUp == 288);
    static_assert(vp::Entry(4) + vp::kEntryEye == 336 && vp::Entry(4) + vp::kEntryTarget == 352 &&
                  vp::Entry(4) + vp::kEntryUp == 368);
    static_assert(vp::Entry(5) + vp::kEntryEye == 416 && vp::Entry(5) + vp::kEntryTarget == 432 &&
                  vp::Entry(5) + vp::kEntryUp == 448);
    static_assert(vp::Entry(6) + vp::kEntryEye == 496 && vp::Entry(6) + vp::kEntryTarget == 512 &&
                  vp::Entry(6) + vp::kEntryUp == 528);
    static_assert(vp::Entry(7) + vp::kEntryEye == 576 && vp::Entry(7) + vp::kEntryTarget == 592 &&
                  vp::Entry(7) + vp::kEntryUp == 608);
    static_assert(vp::kCentre == 1648);
    ctx.r7 = Bits(base, vp::kRearScale);                          // g, entry 4's up z

    // Entry 3: target x - u, up (z, u, z, z).
    guest_frames::CopyWords(ctx, base, ctx.r31 + 256, ctx.r31 + 1648);
    ctx.f0 = Lfs(base, ctx.r31 + 1648);
    ctx.f0 = Fsubs(ctx.f0, ctx.f13);
    Stfs(base, ctx.r31 + 272, ctx.f0);
    ctx.r10 = PPC_LOAD_U32(ctx.r31 + 1652);
    PPC_STORE_U32(ctx.r31 + 276, ctx.r10);
    ctx.r10 = PPC_LOAD_U32(ctx.r31 + 1656);
    PPC_STORE_U32(ctx.r31 + 280, ctx.r10);
    StoreWords(base, ctx.r31 + 288, z, u, z, z);

    // Entry 4: target y + u, up (z, z, g, z).
    guest_frames::CopyWords(ctx, base, ctx.r31 + 336, ctx.r31 + 1648);
    ctx.r10 = PPC_LOAD_U32(ctx.r31 + 1648);
    PPC_STORE_U32(ctx.r31 + 352, ctx.r10);
    ctx.f0 = Lfs(base, ctx.r31 + 1652);
    ctx.f0 = Fadds(ctx.f0, ctx.f13);
    Stfs(base, ctx.r31 + 356, ctx.f0);
    ctx.r10 = PPC_LOAD_U32(ctx.r31 + 1656);
    PPC_STORE_U32(ctx.r31 + 360, ctx.r10);
    StoreWords(base, ctx.r31 + 368, z, z, static_cast<uint32_t>(ctx.r7), z);

    // Entry 5: target y - u, up (z, z, u, z).
    guest_frames::CopyWords(ctx, base, ctx.r31 + 416, ctx.r31 + 1648);
    ctx.r10 = PPC_LOAD_U32(ctx.r31 + 1648);
    PPC_STORE_U32(ctx.r31 + 432, ctx.r10);
    ctx.f0 = Lfs(base, ctx.r31 + 1652);
    ctx.f0 = Fsubs(ctx.f0, ctx.f13);
    Stfs(base, ctx.r31 + 436, ctx.f0);
    ctx.r10 = PPC_LOAD_U32(ctx.r31 + 1656);
    PPC_STORE_U32(ctx.r31 + 440, ctx.r10);
    StoreWords(base, ctx.r31 + 448, z, z, u, z);

    // Entry 6: target z + u, up (z, u, z, z).
    guest_frames::CopyWords(ctx, base, ctx.r31 + 496, ctx.r31 + 1648);
    ctx.r10 = PPC_LOAD_U32(ctx.r31 + 1648);
    PPC_STORE_U32(ctx.r31 + 512, ctx.r10);
    ctx.r10 = PPC_LOAD_U32(ctx.r31 + 1652);
    PPC_STORE_U32(ctx.r31 + 516, ctx.r10);
    ctx.f0 = Lfs(base, ctx.r31 + 1656);
    ctx.f0 = Fadds(ctx.f0, ctx.f13);
    Stfs(base, ctx.r31 + 520, ctx.f0);
    StoreWords(base, ctx.r31 + 528, z, u, z, z);

    // Entry 7: target z - u, up (z, u, z, z).
    guest_frames::CopyWords(ctx, base, ctx.r31 + 576, ctx.r31 + 1648);
    ctx.r10 = PPC_LOAD_U32(ctx.r31 + 1648);
    PPC_STORE_U32(ctx.r31 + 592, ctx.r10);
    ctx.r10 = PPC_LOAD_U32(ctx.r31 + 1652);
    PPC_STORE_U32(ctx.r31 + 596, ctx.r10);
    ctx.f0 = Lfs(base, ctx.r31 + 1656);
    ctx.f0 = Fsubs(ctx.f0, ctx.f13);
    Stfs(base, ctx.r31 + 600, ctx.f0);
    StoreWords(base, ctx.r31 + 608, z, u, z, z);

    // Entries 8 to 16 (and 19 below): straight down from entry 0's eye at
    // +16: its four words copied, the target its x and y (r11, r10 of the
    // copy) over its z less u, up (z, u, z, u).
    static_assert(vp::Entry(0) + vp::kEntryEye == 16 && vp::Entry(8) + vp::kEntryEye == 656 &&
                  vp::Entry(16) + vp::kEntryUp == 1328 && vp::Entry(19) + vp::kEntryTarget == 1552);
    // Entry 8.
    guest_frames::CopyWords(ctx, base, ctx.r31 + 656, ctx.r31 + 16);
    PPC_STORE_U32(ctx.r31 + 672, ctx.r11);
    PPC_STORE_U32(ctx.r31 + 676, ctx.r10);
    ctx.f0 = Lfs(base, ctx.r31 + 24);
    ctx.f0 = Fsubs(ctx.f0, ctx.f13);
    Stfs(base, ctx.r31 + 680, ctx.f0);
    StoreWords(base, ctx.r31 + 688, z, u, z, u);
    // Entry 9.
    guest_frames::CopyWords(ctx, base, ctx.r31 + 736, ctx.r31 + 16);
    PPC_STORE_U32(ctx.r31 + 752, ctx.r11);
    PPC_STORE_U32(ctx.r31 + 756, ctx.r10);
    ctx.f0 = Lfs(base, ctx.r31 + 24);
    ctx.f0 = Fsubs(ctx.f0, ctx.f13);
    Stfs(base, ctx.r31 + 760, ctx.f0);
    StoreWords(base, ctx.r31 + 768, z, u, z, u);
    // Entry 10.
    guest_frames::CopyWords(ctx, base, ctx.r31 + 816, ctx.r31 + 16);
    PPC_STORE_U32(ctx.r31 + 832, ctx.r11);
    PPC_STORE_U32(ctx.r31 + 836, ctx.r10);
    ctx.f0 = Lfs(base, ctx.r31 + 24);
    ctx.f0 = Fsubs(ctx.f0, ctx.f13);
    Stfs(base, ctx.r31 + 840, ctx.f0);
    StoreWords(base, ctx.r31 + 848, z, u, z, u);
    // Entry 11.
    guest_frames::CopyWords(ctx, base, ctx.r31 + 896, ctx.r31 + 16);
    PPC_STORE_U32(ctx.r31 + 912, ctx.r11);
    PPC_STORE_U32(ctx.r31 + 916, ctx.r10);
    ctx.f0 = Lfs(base, ctx.r31 + 24);
    ctx.f0 = Fsubs(ctx.f0, ctx.f13);
    Stfs(base, ctx.r31 + 920, ctx.f0);
    StoreWords(base, ctx.r31 + 928, z, u, z, u);
    // Entry 12.
    guest_frames::CopyWords(ctx, base, ctx.r31 + 976, ctx.r31 + 16);
    PPC_STORE_U32(ctx.r31 + 992, ctx.r11);
    PPC_STORE_U32(ctx.r31 + 996, ctx.r10);
    ctx.f0 = Lfs(base, ctx.r31 + 24);
    ctx.f0 = Fsubs(ctx.f0, ctx.f13);
    Stfs(base, ctx.r31 + 1000, ctx.f0);
    StoreWords(base, ctx.r31 + 1008, z, u, z, u);
    // Entry 13.
    guest_frames::CopyWords(ctx, base, ctx.r31 + 1056, ctx.r31 + 16);
    PPC_STORE_U32(ctx.r31 + 1072, ctx.r11);
    PPC_STORE_U32(ctx.r31 + 1076, ctx.r10);
    ctx.f0 = Lfs(base, ctx.r31 + 24);
    ctx.f0 = Fsubs(ctx.f0, ctx.f13);
    Stfs(base, ctx.r31 + 1080, ctx.f0);
    StoreWords(base, ctx.r31 + 1088, z, u, z, u);
    // Entry 14.
    guest_frames::CopyWords(ctx, base, ctx.r31 + 1136, ctx.r31 + 16);
    PPC_STORE_U32(ctx.r31 + 1152, ctx.r11);
    PPC_STORE_U32(ctx.r31 + 1156, ctx.r10);
    ctx.f0 = Lfs(base, ctx.r31 + 24);
    ctx.f0 = Fsubs(ctx.f0, ctx.f13);
    Stfs(base, ctx.r31 + 1160, ctx.f0);
    StoreWords(base, ctx.r31 + 1168, z, u, z, u);
    // Entry 15.
    guest_frames::CopyWords(ctx, base, ctx.r31 + 1216, ctx.r31 + 16);
    PPC_STORE_U32(ctx.r31 + 1232, ctx.r11);
    PPC_STORE_U32(ctx.r31 + 1236, ctx.r10);
    ctx.f0 = Lfs(base, ctx.r31 + 24);
    ctx.f0 = Fsubs(ctx.f0, ctx.f13);
    Stfs(base, ctx.r31 + 1240, ctx.f0);
    StoreWords(base, ctx.r31 + 1248, z, u, z, u);
    // Entry 16.
    guest_frames::CopyWords(ctx, base, ctx.r31 + 1296, ctx.r31 + 16);
    PPC_STORE_U32(ctx.r31 + 1312, ctx.r11);
    PPC_STORE_U32(ctx.r31 + 1316, ctx.r10);
    ctx.f0 = Lfs(base, ctx.r31 + 24);
    ctx.f0 = Fsubs(ctx.f0, ctx.f13);
    Stfs(base, ctx.r31 + 1320, ctx.f0);
    StoreWords(base, ctx.r31 + 1328, z, u, z, u);

    // Entry 17: the user's eye, target and up.
    for (uint32_t w = 0; w < 48; w += 16)
        guest_frames::CopyWords(ctx, base, EntryAt(ctx, vp::kCopyEntry, vp::kEntryEye + w), ctx.r31 + vp::kEye + w);

    // Entry 18: the overhead view above the centre.
    ctx.f0 = Lfs(base, ctx.r31 + vp::kOverheadScale);
    ctx.f12 = Word(base, vp::kHalfScale);
    ctx.f0 = Fmuls(ctx.f0, ctx.f12);
    const uint32_t px = static_cast<uint32_t>(PPC_LOAD_U32(centre + 0));
    const uint32_t pz = static_cast<uint32_t>(PPC_LOAD_U32(centre + 8));
    const uint64_t overhead = EntryAt(ctx, vp::kOverheadEntry, 0);
    PPC_STORE_U32(overhead + vp::kEntryEye + 0, px);
    Stfs(base, overhead + vp::kEntryEye + 4, ctx.f0);
    PPC_STORE_U32(overhead + vp::kEntryEye + 8, pz);
    PPC_STORE_U32(overhead + vp::kEntryEye + 12, u);
    StoreWords(base, overhead + vp::kEntryTarget, px, z, pz, u);
    StoreWords(base, overhead + vp::kEntryUp, z, z, u, u);

    // Entry 19: as entries 8 to 16.
    guest_frames::CopyWords(ctx, base, ctx.r31 + 1536, ctx.r31 + 16);
    PPC_STORE_U32(ctx.r31 + 1552, ctx.r11);
    PPC_STORE_U32(ctx.r31 + 1556, ctx.r10);
    ctx.f0 = Lfs(base, ctx.r31 + 24);
    ctx.f0 = Fsubs(ctx.f0, ctx.f13);
    Stfs(base, ctx.r31 + 1560, ctx.f0);
    StoreWords(base, ctx.r31 + 1568, z, u, z, u);
    ctx.r3 = ctx.r31 + vp::kResultOffset;
    guest_frames::Close(ctx, base, kEntriesFrame, 1);
}

// sub_820AAE40 Viewport::Update(r3 viewport): b sub_820AA550.
PPC_FUNC_IMPL(__imp__sub_820AAE40) { sub_820AA550(ctx, base); }

// sub_820AAE48 Viewport::Set(r3 viewport, r4 eye, r5 target, r6 up, r7
// centre): the four vectors by lvx/stvx, then b sub_820AA550.
PPC_FUNC_IMPL(__imp__sub_820AAE48) {
    PPC_LOAD_V128(ctx.v[0], ctx.r4);
    PPC_STORE_V128(ctx.r3 + vp::kEye, ctx.v[0]);
    PPC_LOAD_V128(ctx.v[0], ctx.r5);
    PPC_STORE_V128(ctx.r3 + vp::kTarget, ctx.v[0]);
    PPC_LOAD_V128(ctx.v[0], ctx.r6);
    PPC_STORE_V128(ctx.r3 + vp::kUp, ctx.v[0]);
    PPC_LOAD_V128(ctx.v[0], ctx.r7);
    PPC_STORE_V128(ctx.r3 + vp::kCentre, ctx.v[0]);
    sub_820AA550(ctx, base);
}

// sub_820AAF68 Viewport::LookAt(r3 viewport, r4 eye, r5 target): up (z, u,
// z, u), the centre at the target, then b sub_820AA550.
PPC_FUNC_IMPL(__imp__sub_820AAF68) {
    PPC_LOAD_V128(ctx.v[0], ctx.r4);
    PPC_STORE_V128(ctx.r3 + vp::kEye, ctx.v[0]);
    PPC_LOAD_V128(ctx.v[1], ctx.r5);
    PPC_STORE_V128(ctx.r3 + vp::kTarget, ctx.v[1]);
    ctx.r11 = Bits(base, vp::kZero);
    ctx.r10 = Bits(base, vp::kOne);
    StoreWords(base, ctx.r3 + vp::kUp, static_cast<uint32_t>(ctx.r11), static_cast<uint32_t>(ctx.r10),
               static_cast<uint32_t>(ctx.r11), static_cast<uint32_t>(ctx.r10));
    PPC_STORE_V128(ctx.r3 + vp::kCentre, ctx.v[1]);
    sub_820AA550(ctx, base);
}

namespace {

constexpr uint32_t kInitFrame = 128;
constexpr uint32_t kAfterTan = 0x820AB014u;
constexpr uint32_t kAfterApplicationSlot = 0x820AB02Cu;
constexpr uint32_t kAfterComponentSlot = 0x820AB03Cu;
constexpr uint32_t kAfterSetZoom = 0x820AB068u;
constexpr uint32_t kAfterSetRoll = 0x820AB078u;
constexpr uint32_t kAtexitCalls[3] = {0x820AB1A4u, 0x820AB1E0u, 0x820AB21Cu};
constexpr uint32_t kExitRoutines[3] = {0x825DAE00u, 0x825DADF8u, 0x825DADF0u};
constexpr uint32_t kStatics[3] = {vp::kStatic2D10, vp::kStatic2D00, vp::kStatic2CF0};
constexpr uint32_t kVideoOutputWidth = 296;
constexpr uint32_t kPassSize = 592;
constexpr uint32_t kPassFar = 388;
constexpr uint32_t kPasses = 0x826BAC00u;

constexpr uint32_t kCreateFrame = 112;
constexpr uint32_t kAfterTableAlloc = 0x820AB378u;
constexpr uint32_t kAfterTableSet = 0x820AB394u;
constexpr uint32_t kAfterAlloc[2] = {0x820AB3B4u, 0x820AB3F4u};
constexpr uint32_t kAfterSet[2] = {0x820AB3CCu, 0x820AB40Cu};
constexpr uint32_t kAfterInit[2] = {0x820AB3D8u, 0x820AB418u};

}  // namespace

// sub_820AAFF0 Viewport::Init(r3 viewport): zoom from the back buffer's width
// and the field of view's tangent, roll z, far planes from the passes, the
// three statics on the first call, and the words the users read.
PPC_FUNC_IMPL(__imp__sub_820AAFF0) {
    guest_frames::Open(ctx, base, kInitFrame, 1, 1);
    ctx.r31 = ctx.r3;
    EnterScalar(ctx);
    ctx.f1 = Lfd(base, kConstantsHigh + Low16(vp::kFieldOfViewDouble));
    ctx.lr = kAfterTan;
    sub_825A8A50(ctx, base);                                      // tan
    EnterScalar(ctx);
    ctx.f31 = Frsp(ctx.f1);
    ctx.r11 = 0xFFFFFFFF82670000ull;                              // lis r11,-32153
    ctx.r3 = PPC_LOAD_U32(ctx.r11 + static_cast<int16_t>(vp::kApplicationWord & 0xFFFFu));
    guest_frames::CallSlot(ctx, base, 7, kAfterApplicationSlot);
    guest_frames::CallSlot(ctx, base, 3, kAfterComponentSlot);
    EnterScalar(ctx);
    ctx.r10 = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(PPC_LOAD_U32(ctx.r3 + kVideoOutputWidth))));
    ctx.f0 = Frsp(static_cast<double>(static_cast<int64_t>(ctx.r10)));  // fcfid; frsp
    ctx.f0 = Fmuls(ctx.f0, ctx.f31);
    ctx.f13 = Word(base, vp::kHalfScale);
    ctx.f1 = Fmuls(ctx.f0, ctx.f13);
    ctx.r3 = ctx.r31;
    ctx.lr = kAfterSetZoom;
    sub_820AAE90(ctx, base);                                      // Viewport::SetZoom
    EnterScalar(ctx);
    ctx.f1 = Word(base, vp::kZero);
    ctx.r3 = ctx.r31;
    ctx.lr = kAfterSetRoll;
    sub_820AA2D0(ctx, base);                                      // Viewport::SetRoll
    EnterScalar(ctx);
    ctx.f0 = Word(base, vp::kOne);
    Stfs(base, vp::kPass0Near, ctx.f0);
    PPC_STORE_U32(ctx.r31 + vp::kViewKind, 0);
    for (uint32_t k = 0; k < vp::kEntryCount; ++k) {
        if (k == 17) {
            ctx.r10 = Bits(base, vp::kEntry17Far);
        } else {
            const uint32_t pass = k == 0 ? 0 : k + 2;
            ctx.r10 = PPC_LOAD_U32(kPasses + kPassSize * pass + kPassFar);
        }
        PPC_STORE_U32(EntryAt(ctx, k, vp::kEntryFar), ctx.r10);
    }
    for (uint32_t k = 0; k < vp::kEntryCount; ++k) PPC_STORE_U32(EntryAt(ctx, k, vp::kEntryWord0), 0);
    const uint32_t z = Bits(base, vp::kZero), u = Bits(base, vp::kOne), c = Bits(base, vp::kInitC);
    const uint32_t firsts[3][4] = {{z, z, z, u}, {c, z, z, u}, {z, u, z, u}};
    for (uint32_t s = 0; s < 3; ++s) {
        ctx.r11 = PPC_LOAD_U32(vp::kInitStatics);
        if ((ctx.r11 & (1u << s)) == 0) {
            PPC_STORE_U32(vp::kInitStatics, static_cast<uint32_t>(ctx.r11) | (1u << s));
            StoreWords(base, kStatics[s], firsts[s][0], firsts[s][1], firsts[s][2], firsts[s][3]);
            ctx.r3 = kExitRoutines[s];
            ctx.lr = kAtexitCalls[s] + 4;
            sub_825A7068(ctx, base);  // atexit
        }
    }
    guest_frames::CopyWords(ctx, base, ctx.r31 + vp::kInitVec1680, vp::kStatic2D10);
    guest_frames::CopyWords(ctx, base, ctx.r31 + vp::kInitVec1696, vp::kStatic2D00);
    guest_frames::CopyWords(ctx, base, ctx.r31 + vp::kInitVec1712, vp::kStatic2CF0);
    for (uint32_t at = vp::kInitVecs1728; at < vp::kUnwritten1840; at += 16) StoreWords(base, ctx.r31 + at, z, z, z, u);
    PPC_STORE_U32(ctx.r31 + vp::kInitialZoom, PPC_LOAD_U32(EntryAt(ctx, 0, vp::kEntryZoom)));
    PPC_STORE_U32(ctx.r31 + vp::kInitialNear, PPC_LOAD_U32(vp::kPass0Near));
    PPC_STORE_U32(ctx.r31 + vp::kOverheadScale, Bits(base, vp::kOverheadScaleInit));
    PPC_STORE_U32(EntryAt(ctx, vp::kOverheadEntry, vp::kEntryZoom), Bits(base, vp::kOverheadZoom));
    PPC_STORE_U32(EntryAt(ctx, vp::kOverheadEntry, vp::kEntryFar), Bits(base, vp::kOverheadScaleInit));
    guest_frames::Close(ctx, base, kInitFrame, 1, 1);
}

// sub_820AB358 Viewports::Create(): the table and two viewports from
// VirtualAlloc, each zeroed, the viewports initialised, entry 2 zero.
PPC_FUNC_IMPL(__imp__sub_820AB358) {
    guest_frames::Open(ctx, base, kCreateFrame, 1);
    ctx.r3 = 0;
    ctx.r4 = vp::kTableSize;
    ctx.r5 = 0x1000;
    ctx.r6 = 4;
    ctx.lr = kAfterTableAlloc;
    sub_82295398(ctx, base);                                      // VirtualAlloc
    // qel-fix: the title never tests the result; a table that could not be
    // had would be written at guest 0. End the program with a clear line.
    if (static_cast<uint32_t>(ctx.r3) == 0)
        base::EndTitle(1, fmt::format("viewports: VirtualAlloc({}) gave no viewport table; ending the program",
                                      vp::kTableSize));
    ctx.r31 = 0xFFFFFFFF826C0000ull + static_cast<int16_t>(vp::kTableWord & 0xFFFFu);  // lis r31,-32148; addi
    PPC_STORE_U32(ctx.r31, ctx.r3);
    ctx.r4 = 0;
    ctx.r5 = vp::kTableSize;
    ctx.lr = kAfterTableSet;
    sub_822962B0(ctx, base);                                      // XMemSet
    for (uint32_t i = 0; i < 2; ++i) {
        ctx.r3 = 0;
        ctx.r4 = vp::kRecordSize;
        ctx.r5 = 0x1000;
        ctx.r6 = 4;
        ctx.lr = kAfterAlloc[i];
        sub_82295398(ctx, base);                                  // VirtualAlloc
        // qel-fix: as for the table.
        if (static_cast<uint32_t>(ctx.r3) == 0)
            base::EndTitle(1, fmt::format("viewports: VirtualAlloc({}) gave no viewport record; ending the program",
                                          vp::kRecordSize));
        ctx.r11 = PPC_LOAD_U32(ctx.r31);
        PPC_STORE_U32(ctx.r11 + vp::TableEntry(i), ctx.r3);
        ctx.r4 = 0;
        ctx.r5 = vp::kRecordSize;
        ctx.lr = kAfterSet[i];
        sub_822962B0(ctx, base);                                  // XMemSet
        ctx.r11 = PPC_LOAD_U32(ctx.r31);
        ctx.r3 = PPC_LOAD_U32(ctx.r11 + vp::TableEntry(i));
        ctx.lr = kAfterInit[i];
        sub_820AAFF0(ctx, base);                                  // Viewport::Init
    }
    ctx.r11 = PPC_LOAD_U32(ctx.r31);
    PPC_STORE_U32(ctx.r11 + vp::TableEntry(2), 0);
    guest_frames::Close(ctx, base, kCreateFrame, 1);
}

namespace {

constexpr uint32_t kReleaseFrame = 96;
constexpr uint32_t kAfterFree[3] = {0x820AA454u, 0x820AA46Cu, 0x820AA484u};

}  // namespace

// sub_820AA430 Viewports::Release(): VirtualFree of viewport 0, viewport 1
// and the table, then the table word 0.
PPC_FUNC_IMPL(__imp__sub_820AA430) {
    guest_frames::Open(ctx, base, kReleaseFrame, 1);
    ctx.r31 = 0xFFFFFFFF826C0000ull + static_cast<int16_t>(vp::kTableWord & 0xFFFFu);  // lis r31,-32148; addi
    for (uint32_t i = 0; i < 3; ++i) {
        ctx.r11 = PPC_LOAD_U32(ctx.r31);
        ctx.r3 = i < 2 ? PPC_LOAD_U32(ctx.r11 + vp::TableEntry(i)) : ctx.r11;
        ctx.r4 = 0;
        ctx.r5 = 0x8000;
        ctx.lr = kAfterFree[i];
        sub_82295330(ctx, base);                                  // VirtualFree
    }
    ctx.r11 = 0;
    PPC_STORE_U32(ctx.r31, ctx.r11);
    guest_frames::Close(ctx, base, kReleaseFrame, 1);
}
