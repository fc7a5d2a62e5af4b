// Translated functions: the trackside mode's preload, which the race cameras
// task runs while another mode is shown and the trackside view is in the
// player's camera cycle: every zone that holds the car's route position gets
// a slot loading its file, unless a slot holds it already.
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "qel_pch.h"
#include "records/camera_animations.h"
#include "records/trackside_cameras.h"
#include "trackside_mode_steps.h"

namespace tc = trackside_cameras;
namespace steps = trackside_mode_steps;

using namespace ppc_ops;
using steps::Low32;

namespace {

// r31 the object, r30 the route position, r29 the listed entry, r25 and r26
// the zone walk. The list of hit zones at r1 + 80 and the word its inserts
// copy right after it.
constexpr uint32_t kFrame = 496;
constexpr unsigned kSaved = 7;
constexpr uint32_t kList = 80;
constexpr uint32_t kListValue = kList + small_lists::list40::kSize;
static_assert(kListValue + 4 <= kFrame - 8 - 8 * kSaved);

namespace calls {
inline constexpr uint32_t kRangeUpdate = 0x821569DCu;
inline constexpr uint32_t kInsert = 0x82156A00u;
inline constexpr uint32_t kLoadZone = 0x82156AE4u;
static_assert(tc::fn::kPreload < kRangeUpdate && kLoadZone < 0x82156B68u);  // CameraSequence::LoadShot follows
}  // namespace calls

}  // namespace

// sub_82156980 TracksideCameras::Preload(r3 object O, r4 route position):
// the zones holding the position listed in index order; each listed zone
// that no slot holds is given to the first slot in state 0 or 3, if any.
PPC_FUNC_IMPL(__imp__sub_82156980) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = Low32(ctx.r3);
    ctx.r30 = Low32(ctx.r4);
    const uint32_t object = Low32(ctx.r31);
    const uint32_t list = Low32(ctx.r1) + kList;
    steps::CollectZones(ctx, base, list, Low32(ctx.r1) + kListValue, Low32(ctx.r30),
                        {calls::kRangeUpdate, calls::kInsert});
    const uint32_t listed = steps::ListCount(base, list);
    for (uint32_t i = 0; i < listed; ++i) {
        ctx.r29 = steps::ListAt(base, list, i);
        if (steps::FindSlot(base, object, Low32(ctx.r29)) >= 0) continue;
        const int idle = steps::FirstIdleSlot(base, object);
        if (idle < 0) continue;
        ctx.r4 = ctx.r29;
        ctx.r3 = steps::Slot(object, static_cast<uint32_t>(idle));
        Call(ctx, base, &sub_82152E08, calls::kLoadZone);  // TracksideZoneSlot::LoadZone
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}
