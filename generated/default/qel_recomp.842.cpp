// Translated functions: the trackside mode's per-tick update. It finds the
// zones that hold the followed car and keeps the current one while the car
// stays in it, takes the car's progress through that zone, finds the stretch
// of the zone's loaded file that holds the progress, evaluates the stretch's
// first shot at the car's normalised progress through it, hands the view to
// the viewport, and looks ahead to the shot (or the zone) the car reaches
// next.
#include "fixed_view_steps.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/race_cameras.h"
#include "records/trackside_cameras.h"
#include "trackside_mode_steps.h"
#include "trackside_slot_state.h"

namespace rc = race_cameras;
namespace tc = trackside_cameras;
namespace steps = trackside_mode_steps;

using namespace ppc_ops;
using fixed_view_steps::LoadK;
using fixed_view_steps::LoadWord;
using fixed_view_steps::Low32;

namespace {

// r31 the object, r30 the viewport, r29 the zone, r28 the progress p, r27
// the slot, r26 and r25 the zone walks, r24 the stretch's set; f31 the zoom.
// The frame: the list of hit zones at r1 + 80 and the word its inserts copy
// at r1 + 412; the CarFrame at r1 + 416; the look-ahead's view at r1 + 496;
// the linked position at r1 + 576; the conversion doubleword at r1 + 584.
constexpr uint32_t kFrame = 688;
constexpr unsigned kSaved = 8;
constexpr unsigned kSavedFloats = 1;
constexpr uint32_t kList = 80;
constexpr uint32_t kListValue = kList + small_lists::list40::kSize;
constexpr uint32_t kCarFrame = 416;
constexpr uint32_t kAheadView = 496;
constexpr uint32_t kLinked = 576;
constexpr uint32_t kConvert = 584;
constexpr uint32_t kCarFrameMatrix = 16;
static_assert(kListValue + 4 <= kCarFrame && kCarFrame + 80 <= kAheadView);
static_assert(kAheadView + tc::view::kSize <= kLinked && kConvert + 8 <= kFrame - 8 - 8 * (kSaved + kSavedFloats));

// The return addresses of the calls.
namespace calls {
inline constexpr uint32_t kTargetUpdate = 0x8215633Cu;
inline constexpr uint32_t kRangeUpdate = 0x821563A8u;
inline constexpr uint32_t kInsert = 0x821563CCu;
inline constexpr uint32_t kProgress = 0x82156448u;
inline constexpr uint32_t kLoadCurrent = 0x821564B0u;
inline constexpr uint32_t kFraction = 0x82156558u;
inline constexpr uint32_t kShotUpdate = 0x82156628u;
inline constexpr uint32_t kSetZoom = 0x82156640u;
inline constexpr uint32_t kSetNear = 0x82156660u;
inline constexpr uint32_t kSetRoll = 0x82156674u;
inline constexpr uint32_t kAheadShotUpdate = 0x821567E4u;
inline constexpr uint32_t kRangeTest = 0x821568A0u;
inline constexpr uint32_t kLoadNext = 0x82156920u;
static_assert(tc::fn::kUpdate < kTargetUpdate && kLoadNext < tc::fn::kPreload);
}  // namespace calls

constexpr uint32_t kTestInside = 2;  // RouteRange::Test: the position lies in the range

// The eye of the view at `view` (x, y, z, w) to the viewport's next eye.
void NextEye(PPCContext& ctx, uint8_t* base, uint32_t view) {
    guest_frames::CopyWords(ctx, base, Low32(ctx.r30) + tc::kViewportNextEye, view + tc::view::kEye);
}

// Step 11 when no set holds the look-ahead progress: for each of the car's
// route section's successor links, the first zone whose range answers 2 at
// the linked position is the next zone; a next zone that no slot holds is
// loaded into the first idle slot.
void LoadNextZone(PPCContext& ctx, uint8_t* base) {
    const uint32_t object = Low32(ctx.r31);
    // qel-fix: the title reads the successor links of the car's section
    // through the section table unchecked; a lost track position has section
    // -1 and the read lands at the table's entry 0xFFFF. For a section the
    // route does not have the search is skipped.
    const uint32_t section = steps::RouteSection(base, static_cast<int16_t>(PPC_LOAD_U16(object + tc::kCarRoutePosition)));
    if (section == 0) return;
    for (uint32_t link = 0; link < tc::route::kSuccessorCount; ++link) {
        ctx.r11 = PPC_LOAD_U32(section + tc::route::kSuccessors + tc::route::kLinkSize * link);  // lwz r11,28(r10)
        if (static_cast<int16_t>(Low32(ctx.r11) >> 16) == -1) continue;  // srawi; cmpwi r9,-1; beq
        PPC_STORE_U32(Low32(ctx.r1) + kLinked, Low32(ctx.r11));
        ctx.r25 = steps::ZoneCount(base, object);
        for (ctx.r26 = 0; Low32(ctx.r26) < Low32(ctx.r25); ctx.r26 = Low32(ctx.r26) + 1) {
            ctx.r4 = Low32(ctx.r1) + kLinked;
            ctx.r3 = steps::Zone(object, Low32(ctx.r26));
            Call(ctx, base, &sub_820FE6F8, calls::kRangeTest);  // RouteRange::Test
            if (Low32(ctx.r3) != kTestInside) continue;
            if (steps::FindSlot(base, object, Low32(ctx.r26)) < 0) {
                const int idle = steps::FirstIdleSlot(base, object);
                if (idle >= 0) {
                    ctx.r4 = ctx.r26;
                    ctx.r3 = steps::Slot(object, static_cast<uint32_t>(idle));
                    Call(ctx, base, &sub_82152E08, calls::kLoadNext);  // TracksideZoneSlot::LoadZone
                }
            }
            break;
        }
    }
}

}  // namespace

// sub_821562F8 TracksideCameras::Update(r3 object O). The camera target
// refreshed and the CarFrame built; the zones holding the car listed; none:
// the tick ends. The zone z = the current one (+360) if listed, else the
// first listed; p = z's progress of the car. No slot holds z: every idle slot
// not holding +360 starts loading z, the tick ends; the slot not loaded: the
// tick ends. The stretch holding p (none: the tick ends); t = (p - lo) / len +
// f / len clamped to [K34, K30]; the phase stepped; the first shot evaluated
// at t into O+368; the viewport's zoom, near plane, roll, eye, target, up and
// car point. When p moved: the look-ahead progress beyond the stretch, the
// next shot's eye (or the next zone loaded and the current eye) to P+1840,
// +352 := p.
PPC_FUNC_IMPL(__imp__sub_821562F8) {
    guest_frames::Open(ctx, base, kFrame, kSaved, kSavedFloats);
    ctx.r31 = Low32(ctx.r3);
    const uint32_t object = Low32(ctx.r31);
    const uint32_t frame = Low32(ctx.r1);
    ctx.r30 = PPC_LOAD_U32(object + tc::kViewport);  // lwz r30,20(r31)

    // 1. The camera target and the CarFrame.
    ctx.r4 = PPC_LOAD_U32(object + tc::kVehicle);
    ctx.r3 = object + tc::kTarget;
    Call(ctx, base, &sub_82153290, calls::kTargetUpdate);  // CameraTarget::Update
    guest_frames::CopyWords(ctx, base, frame + kCarFrame, object + tc::kCarPosition);
    for (uint32_t row = 0; row < 64; row += 16)
        guest_frames::CopyWords(ctx, base, frame + kCarFrame + kCarFrameMatrix + row, object + tc::kCarMatrix + row);

    // 2, 3. The zones holding the car; the current zone.
    steps::CollectZones(ctx, base, frame + kList, frame + kListValue, object + tc::kCarRoutePosition,
                        {calls::kRangeUpdate, calls::kInsert});
    const uint32_t listed = steps::ListCount(base, frame + kList);
    if (listed == 0) {
        guest_frames::Close(ctx, base, kFrame, kSaved, kSavedFloats);
        return;
    }
    ctx.r29 = steps::ListAt(base, frame + kList, 0);
    ctx.r11 = PPC_LOAD_U32(object + tc::kCurrentZone);  // lwz r11,360(r31)
    for (uint32_t i = 0; i < listed; ++i) {
        if (steps::ListAt(base, frame + kList, i) == Low32(ctx.r11)) {
            ctx.r29 = ctx.r11;
            break;
        }
    }
    PPC_STORE_U32(object + tc::kCurrentZone, Low32(ctx.r29));  // stw r29,360(r31)
    const uint32_t zone = steps::Zone(object, Low32(ctx.r29));

    // 4. The car's progress through the zone.
    ctx.r4 = object + tc::kCarRoutePosition;
    ctx.r3 = zone;
    Call(ctx, base, &sub_820FE830, calls::kProgress);  // RouteRange::ProgressOf
    ctx.r28 = Low32(ctx.r3);
    const uint32_t p = Low32(ctx.r28);

    // 5. The zone's file.
    const int held = steps::FindSlot(base, object, Low32(ctx.r29));
    if (held < 0) {
        for (uint32_t k = 0; k < tc::kSlotCount; ++k) {
            const uint32_t slot = steps::Slot(object, k);
            const uint32_t state = trackside_slot_state::Load(base, slot);
            if (state != tc::slot::state::kEmpty && state != tc::slot::state::kLoaded) continue;
            if (PPC_LOAD_U32(slot + tc::slot::kZone) == PPC_LOAD_U32(object + tc::kCurrentZone)) continue;
            ctx.r4 = ctx.r29;
            ctx.r3 = slot;
            Call(ctx, base, &sub_82152E08, calls::kLoadCurrent);  // TracksideZoneSlot::LoadZone
        }
        guest_frames::Close(ctx, base, kFrame, kSaved, kSavedFloats);
        return;
    }
    ctx.r27 = steps::Slot(object, static_cast<uint32_t>(held));
    if (trackside_slot_state::Load(base, Low32(ctx.r27)) != tc::slot::state::kLoaded) {
        guest_frames::Close(ctx, base, kFrame, kSaved, kSavedFloats);
        return;
    }

    // 6. The stretch.
    uint32_t stretch = 0;
    const bool found = steps::FindStretch(base, Low32(ctx.r27), p, stretch);
    ctx.r24 = stretch;
    if (!found) {
        guest_frames::Close(ctx, base, kFrame, kSaved, kSavedFloats);
        return;
    }
    const uint32_t start = PPC_LOAD_U32(Low32(ctx.r24) + tc::set::kStart);
    const uint32_t end = PPC_LOAD_U32(Low32(ctx.r24) + tc::set::kEnd);
    const uint32_t lo = start < end ? start : end;
    const uint32_t hi = start < end ? end : start;
    const uint32_t length = hi - lo;

    // 7. t.
    ctx.r4 = object + tc::kTarget;
    ctx.r3 = object + tc::kCarRoutePosition;
    Call(ctx, base, &sub_820F9B48, calls::kFraction);  // TrackRoute::PointFraction
    EnterScalar(ctx);
    ctx.f13 = UnsignedWordToSingleThrough(base, frame + kConvert, p - lo);  // p - lo
    ctx.f12 = UnsignedWordToSingleThrough(base, frame + kConvert, length);  // the length
    ctx.f13 = Fdivs(ctx.f13, ctx.f12);
    ctx.f0 = Fdivs(ctx.f1, ctx.f12);
    ctx.f1 = Fadds(ctx.f13, ctx.f0);
    ctx.f0 = LoadK(ctx, base, rc::k::kZero);
    if (ctx.f1 < ctx.f0) ctx.f1 = ctx.f0;  // fcmpu; bge; fmr
    ctx.f0 = LoadK(ctx, base, rc::k::kOne);
    if (ctx.f1 > ctx.f0) ctx.f1 = ctx.f0;  // fcmpu; ble; fmr

    // 8. The phase: 0 -> 1; 1 -> 2 within the stretch's last point; 2 -> 0
    // back at its lower bound.
    ctx.r11 = PPC_LOAD_U32(object + tc::kPhase);
    if (Low32(ctx.r11) == 0) {
        ctx.r11 = 1;
    } else if (Low32(ctx.r11) == 1) {
        if (p >= hi - 1) ctx.r11 = 2;
    } else if (Low32(ctx.r11) == 2) {
        if (lo >= p) ctx.r11 = 0;
    }
    PPC_STORE_U32(object + tc::kPhase, Low32(ctx.r11));

    // 9. The stretch's first shot.
    ctx.r6 = frame + kCarFrame;
    ctx.r5 = zone;
    ctx.r4 = object + tc::kView;
    ctx.r3 = PPC_LOAD_U32(Low32(ctx.r24) + tc::set::kFirstShot);
    Call(ctx, base, &sub_820AC248, calls::kShotUpdate);  // TracksideCamera::Update

    // 10. The viewport.
    EnterScalar(ctx);
    ctx.f31 = Lfs(base, object + tc::kView + tc::view::kZoom);
    ctx.f1 = ctx.f31;
    ctx.r3 = ctx.r30;
    Call(ctx, base, &sub_820AAE90, calls::kSetZoom);  // Viewport::SetZoom
    EnterScalar(ctx);
    ctx.f1 = fixed_view_steps::ScaledNear(ctx, base);
    Call(ctx, base, &sub_820AA368, calls::kSetNear);  // CameraPasses::SetNear
    EnterScalar(ctx);
    ctx.f1 = Lfs(base, object + tc::kView + tc::view::kRoll);
    ctx.r3 = ctx.r30;
    Call(ctx, base, &sub_820AA2D0, calls::kSetRoll);  // Viewport::SetRoll
    const uint32_t viewport = Low32(ctx.r30);
    guest_frames::CopyWords(ctx, base, viewport + rc::view::kEye, object + tc::kView + tc::view::kEye);
    guest_frames::CopyWords(ctx, base, viewport + rc::view::kTarget, object + tc::kView + tc::view::kTarget);
    guest_frames::CopyWords(ctx, base, viewport + rc::view::kUp, viewport + rc::view::kVector1712);
    guest_frames::CopyWords(ctx, base, viewport + rc::view::kFourth, object + tc::kCarPosition);

    // 11. The look-ahead, when the progress moved.
    ctx.r11 = PPC_LOAD_U32(object + tc::kPreviousProgress);  // lwz r11,352(r31)
    if (p != Low32(ctx.r11)) {
        ctx.r10 = static_cast<int32_t>(p) > static_cast<int32_t>(Low32(ctx.r11)) ? hi + 1 : lo - 1;
        PPC_STORE_U32(object + tc::kLookAhead, Low32(ctx.r10));  // stw r10,356(r31)
        uint32_t ahead = 0;
        if (steps::FindStretch(base, Low32(ctx.r27), Low32(ctx.r10), ahead)) {
            const uint32_t view = frame + kAheadView;
            ctx.r10 = LoadWord(ctx, base, rc::k::kOne);
            for (const uint32_t w : {tc::kViewW0, tc::kViewW1, tc::kViewW2})
                PPC_STORE_U32(view + (w - tc::kView), Low32(ctx.r10));
            // At or after the current set in the file: their places from the
            // file's first set (a file may run over the top of the window).
            ctx.r9 = PPC_LOAD_U32(Low32(ctx.r27) + tc::slot::kFirstSet);
            const bool later = ahead - Low32(ctx.r9) >= Low32(ctx.r24) - Low32(ctx.r9);
            ctx.f1 = later ? LoadK(ctx, base, rc::k::kZero) : LoadK(ctx, base, rc::k::kOne);
            ctx.r6 = frame + kCarFrame;
            ctx.r5 = zone;
            ctx.r4 = view;
            ctx.r3 = PPC_LOAD_U32(ahead + tc::set::kFirstShot);
            Call(ctx, base, &sub_820AC248, calls::kAheadShotUpdate);  // TracksideCamera::Update
            NextEye(ctx, base, view);
        } else {
            LoadNextZone(ctx, base);
            NextEye(ctx, base, object + tc::kView);
        }
        PPC_STORE_U32(object + tc::kPreviousProgress, Low32(ctx.r28));  // stw r28,352(r31)
    }
    guest_frames::Close(ctx, base, kFrame, kSaved, kSavedFloats);
}
