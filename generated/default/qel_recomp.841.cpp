// Translated functions: the trackside mode's activation (view mode 4). It
// resets the object for the mode, sets the lens, refreshes the camera target,
// activates the embedded follow camera and sets up each zone of the course as
// a route range from its start section's first point to its end section's
// last point, with the branch sections of the zones that hold a fork.
#include "base/log.h"
#include "fixed_view_steps.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/race_cameras.h"
#include "records/trackside_cameras.h"
#include "trackside_mode_steps.h"

namespace rc = race_cameras;
namespace tc = trackside_cameras;
namespace steps = trackside_mode_steps;

using namespace ppc_ops;
using fixed_view_steps::LoadWord;
using fixed_view_steps::Low32;

namespace {

// r31 the object, r30 the viewport, r29 the vehicle, r28 the zone, r27 the
// zone count, r26 the zone's record. The conversion doubleword of the lens at
// r1 + 80, the zone's start and end positions at r1 + 88.
constexpr uint32_t kFrame = 160;
constexpr unsigned kSaved = 6;
constexpr uint32_t kEnds = 88;
static_assert(fixed_view_steps::kConversionSlot + 8 <= kEnds);
static_assert(kEnds + 8 <= kFrame - 8 - 8 * kSaved);

// The return addresses of the calls.
namespace calls {
inline constexpr uint32_t kSlotReset = 0x82155364u;
inline constexpr uint32_t kLens = 0x821553E0u;  // the display's slot 7; the lens's next calls follow it
inline constexpr uint32_t kSetNear = 0x8215541Cu;
inline constexpr uint32_t kTargetUpdate = 0x82155434u;
inline constexpr uint32_t kChaseActivate = 0x82155468u;
inline constexpr uint32_t kRangeInit = 0x821554C8u;
inline constexpr uint32_t kAddBranch = 0x82155500u;  // row r's calls from kAddBranch + 0x70 r
inline constexpr uint32_t kBranchRowStride = 0x70u;
static_assert(tc::fn::kActivate < kSlotReset && kAddBranch + 12 * kBranchRowStride < 0x82155BF8u);
}  // namespace calls

// The class table of the slots and of the follow camera.
constexpr uint32_t kFollowVectorWs[] = {44,  60,  76,  92,  108, 124, 140, 156, 172, 188,
                                        204, 220, 236, 252, 284, 300, 316, 332, 364};
static_assert(rc::chase::kLastEyeW == 364);

}  // namespace

// sub_82155288 TracksideCameras::Activate(r3 object O, r4 viewport P, r5
// vehicle V) -> r3 O. The object's vector w words := K30, +16 and +20 := 0,
// the class table, the four slots and the follow camera's class table, w
// words and +16, +20; then V and P stored; the lens (zoom from the display's
// size at the views' angle, the near plane from P's ratio); the camera target
// refreshed; +448 := 0, +43508 := 2; ChaseView::Activate on the follow
// camera; each zone's route range from (start section, 0) to (end section,
// its point count - 1) with its branch sections; the phase := 0.
PPC_FUNC_IMPL(__imp__sub_82155288) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = Low32(ctx.r3);
    ctx.r30 = Low32(ctx.r4);
    ctx.r29 = Low32(ctx.r5);
    const uint32_t object = Low32(ctx.r31);

    // The object's own words.
    ctx.r10 = LoadWord(ctx, base, rc::k::kOne);  // lwz r10,K30(r11)
    for (uint32_t at = tc::kTargetWFirst; at <= tc::kTargetWLast; at += 16)
        if (at != tc::kTargetWSkipped) PPC_STORE_U32(object + at, Low32(ctx.r10));
    for (const uint32_t at : {tc::kViewW0, tc::kViewW1, tc::kViewW2}) PPC_STORE_U32(object + at, Low32(ctx.r10));
    ctx.r9 = 0;
    PPC_STORE_U32(object + tc::kVehicle, Low32(ctx.r9));   // stw r9,16(r31)
    PPC_STORE_U32(object + tc::kViewport, Low32(ctx.r9));  // stw r9,20(r31)
    ctx.r11 = Lis(tc::kClass);
    ctx.r11 = Join(ctx.r11, Low(tc::kClass));
    PPC_STORE_U32(object + 0, Low32(ctx.r11));

    // The slots.
    //
    // qel-fix: the title writes each slot's words afresh (zone -1, handle -1,
    // buffer 0, state 0) over what it held: every activation of the mode then
    // loses the buffers of loaded files, and a read still in flight completes
    // into a slot that has forgotten it. Each slot is reset instead, which
    // releases its file (or leaves an outstanding read orphaned, to free its
    // own buffer) and leaves the same words.
    for (uint32_t k = 0; k < tc::kSlotCount; ++k) {
        ctx.r3 = steps::Slot(object, k);
        ctx.r11 = Lis(tc::slot::kClass);
        ctx.r11 = Join(ctx.r11, Low(tc::slot::kClass));
        PPC_STORE_U32(Low32(ctx.r3) + 0, Low32(ctx.r11));
        Call(ctx, base, &sub_82152D38, calls::kSlotReset);  // TracksideZoneSlot::Reset
    }

    // The follow camera's words.
    const uint32_t follow = object + tc::kChaseView;
    ctx.r10 = LoadWord(ctx, base, rc::k::kOne);
    for (const uint32_t at : kFollowVectorWs) PPC_STORE_U32(follow + at, Low32(ctx.r10));
    ctx.r11 = Lis(tc::kChaseClass);
    ctx.r11 = Join(ctx.r11, Low(tc::kChaseClass));
    PPC_STORE_U32(follow + 0, Low32(ctx.r11));
    ctx.r9 = 0;
    PPC_STORE_U32(object + tc::kChaseWord43152, Low32(ctx.r9));
    PPC_STORE_U32(object + tc::kChaseWord43156, Low32(ctx.r9));
    PPC_STORE_U32(object + tc::kVehicle, Low32(ctx.r29));   // stw r29,16(r31)
    PPC_STORE_U32(object + tc::kViewport, Low32(ctx.r30));  // stw r30,20(r31)

    // The lens.
    fixed_view_steps::LensZoom(ctx, base, calls::kLens);
    ctx.f1 = fixed_view_steps::ScaledNear(ctx, base);
    Call(ctx, base, &sub_820AA368, calls::kSetNear);  // CameraPasses::SetNear

    // The target, the words of the mode and the follow camera.
    ctx.r4 = ctx.r29;
    ctx.r3 = object + tc::kTarget;
    Call(ctx, base, &sub_82153290, calls::kTargetUpdate);  // CameraTarget::Update
    ctx.r9 = 0;
    PPC_STORE_U32(object + tc::kSuspended, Low32(ctx.r9));  // stw r9,448(r31)
    ctx.r9 = 2;
    PPC_STORE_U32(object + tc::kWord43508, Low32(ctx.r9));  // li r9,2; stw r9,43508(r31)
    ctx.r5 = ctx.r29;
    ctx.r4 = ctx.r30;
    ctx.r3 = follow;
    Call(ctx, base, &sub_82154548, calls::kChaseActivate);  // ChaseView::Activate

    // The zones.
    ctx.r27 = steps::ZoneCount(base, object);
    for (ctx.r28 = 0; Low32(ctx.r28) < Low32(ctx.r27); ctx.r28 = Low32(ctx.r28) + 1) {
        const uint32_t zone = Low32(ctx.r28);
        ctx.r11 = Lis(tc::global::kZoneTable);
        ctx.r11 = Join(ctx.r11, Low(tc::global::kZoneTable));
        ctx.r26 = PPC_LOAD_U32(Low32(ctx.r11) + 4 * zone);  // lwzx r26,r11,r10
        const uint32_t ends = Low32(ctx.r1) + kEnds;
        ctx.r11 = PPC_LOAD_U16(Low32(ctx.r26) + tc::zone_record::kStart);  // lhz r11,4(r26)
        PPC_STORE_U16(ends + 0, static_cast<uint16_t>(ctx.r11));
        ctx.r10 = 0;
        PPC_STORE_U16(ends + 2, static_cast<uint16_t>(ctx.r10));
        ctx.r11 = PPC_LOAD_U16(Low32(ctx.r26) + tc::zone_record::kEnd);  // lhz r11,8(r26)
        PPC_STORE_U16(ends + 4, static_cast<uint16_t>(ctx.r11));
        // qel-fix: the title reads the end section's record through the
        // section table unchecked. A section the route does not have counts
        // as one of no points (its last point -1), with one error line.
        const uint32_t record = steps::RouteSection(base, static_cast<int16_t>(ctx.r11));
        if (record == 0) {
            base::Log(base::LogLevel::kError,
                      "TracksideCameras::Activate: zone {} ends on section {}, which the route does not have", zone,
                      static_cast<int16_t>(ctx.r11));
            ctx.r10 = 0;
        } else {
            ctx.r10 = PPC_LOAD_U16(record + tc::route::kPointCount);  // lhz r10,0(r10)
        }
        ctx.r10 = Low32(ctx.r10) - 1;  // addi r10,r10,-1
        PPC_STORE_U16(ends + 6, static_cast<uint16_t>(ctx.r10));
        ctx.r4 = ends;
        ctx.r3 = steps::Zone(object, zone);
        Call(ctx, base, &sub_820FE058, calls::kRangeInit);  // RouteRange::Init
        for (uint32_t row = 0; row < std::size(tc::kBranches); ++row) {
            if (tc::kBranches[row].zone != zone) continue;
            for (uint32_t i = 0; i < tc::kBranches[row].count; ++i) {
                ctx.r4 = tc::kBranches[row].sections[i];  // li r4,section
                ctx.r3 = steps::Zone(object, zone);
                Call(ctx, base, &sub_820FE8C8, calls::kAddBranch + calls::kBranchRowStride * row + 8 * i);
            }
        }
    }

    ctx.r9 = 0;
    PPC_STORE_U32(object + tc::kPhase, Low32(ctx.r9));  // stw r9,43520(r31)
    ctx.r3 = ctx.r31;
    guest_frames::Close(ctx, base, kFrame, kSaved);
}
