// The camera passes' view steps natively (see from_view.h).
#include "cameras/from_view.h"

#include "c_runtime/trig_functions.h"
#include "cameras/from_view_entry.h"
#include "cameras/library_camera.h"
#include "cameras/passes.h"
#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "records/camera_pass.h"
#include "records/camera_pass_views.h"
#include "records/viewport.h"
#include "vector_library/float_rules.h"

namespace cameras {
namespace {

namespace cp = camera_pass;
namespace cv = camera_pass_views;
namespace vp = viewport;

// Writes view state straight into the pass records in guest memory: enabled words, pass 0's near
// plane, and the eye, zoom and lens values copied from a viewport entry. No state is kept on the
// host side apart from the once-only logging. FromViewport relies on SetZoom for the field of view
// and hands its arctangent back, so that the override can run the pass update afterwards.
void SetEnabled(uint8_t* base, uint32_t pass, uint32_t value) {
    guest::store_be<uint32_t>(base, pass + cp::kEnabled, value);
}

// Passes outside the list keep their enabled word; nothing is cleared here.
template <class Passes>
void EnableAll(uint8_t* base, const Passes& passes) {
    for (uint32_t n : passes) SetEnabled(base, cp::Pass(n), 1);
}

}  // namespace

void Enable(uint8_t* base, uint32_t pass) {
    SetEnabled(base, pass, 1);
    QEL_LOG_ONCE("sub_820A0968 CameraPass::Enable");
}

void Disable(uint8_t* base, uint32_t pass) {
    SetEnabled(base, pass, 0);
    QEL_LOG_ONCE("sub_820A0958 CameraPass::Disable");
}

void SetNear(uint8_t* base, double near_plane) {
    guest::store_be<float>(base, cp::kPass0Near, static_cast<float>(near_plane));
    QEL_LOG_ONCE("sub_820AA368 CameraPasses::SetNear");
}

// The pass's viewport height must already be set. If the scale word held 0.5, a height of 720 and
// a zoom of 360 would give q = 1 and an angle of pi/4.
double SetZoom(uint8_t* base, uint32_t pass, float zoom) {
    QEL_LOG_ONCE("sub_820AA378 CameraPass::SetZoom");
    using vector_library::DivF;
    using vector_library::MulF;
    guest::store_be<float>(base, pass + cp::kZoom, zoom);
    // The pass stores its height as a signed integer, unlike the library camera's float, so it is
    // converted rather than loaded as a float.
    const float height = static_cast<float>(guest::load_be<int32_t>(base, pass + cp::kViewportHeight));
    // Multiply first, then divide, each in single precision: regrouping could change the last bit.
    const float q = DivF(MulF(guest::load_be<float>(base, vp::kHalfScale), height), zoom);
    const double angle = c_runtime::Atan(static_cast<double>(q));
    guest::store_be<float>(base, pass + cp::kFieldOfView, ReduceAngle(base, vector_library::ToFloat(angle)));
    // The unreduced double, not the stored field of view.
    return angle;
}

bool FromViewport(uint8_t* base, uint32_t pass, uint32_t viewport_index, uint32_t entry_index, double& f1) {
    QEL_LOG_ONCE("sub_820AA4A8 CameraPass::FromViewport");
    const uint32_t table = guest::load_be<uint32_t>(base, vp::kTableWord);
    // qel-fix: the title reads the table and the entry unguarded.
    if (table == 0 || ViewportIndicesOutOfRange(viewport_index, entry_index)) {
        ReportMissingViewportEntry();
        return false;
    }
    const uint32_t viewport = guest::load_be<uint32_t>(base, table + vp::TableEntry(viewport_index));
    if (viewport == 0) {
        ReportMissingViewportEntry();
        return false;
    }
    const uint32_t entry = viewport + vp::Entry(entry_index);
    // Copied as integers, which keeps every bit pattern, NaNs included.
    for (uint32_t k = 0; k < 12; ++k)
        guest::store_be<uint32_t>(base, pass + cp::kEye + 4 * k, guest::load_be<uint32_t>(base, entry + vp::kEntryEye + 4 * k));
    // Uses the height of the pass, not one from the entry.
    f1 = SetZoom(base, pass, guest::load_be<float>(base, entry + vp::kEntryZoom));
    guest::store_be<uint32_t>(base, pass + cp::kFar, guest::load_be<uint32_t>(base, entry + vp::kEntryFar));
    guest::store_be<uint32_t>(base, pass + cp::kRoll, guest::load_be<uint32_t>(base, entry + vp::kEntryRoll));
    return true;
}

uint32_t EnableForView(uint8_t* base) {
    QEL_LOG_ONCE("sub_820AA1A8 CameraPasses::EnableForView");
    // With no table the word is 0 and the reads land in the guest's low
    // page, as the title's do.
    const uint32_t table = guest::load_be<uint32_t>(base, vp::kTableWord);
    if (guest::load_be<uint32_t>(base, table + vp::TableEntry(cv::kSplitTableEntry)) != 0) {
        EnableAll(base, cv::kSplitViewPasses);
    } else {
        EnableAll(base, cv::kMainViewPasses);
        const uint32_t first = guest::load_be<uint32_t>(base, table + vp::TableEntry(0));
        const uint32_t kind = guest::load_be<uint32_t>(base, first + vp::kViewKind);
        // The unsigned subtraction accepts kinds 1 and 2 only: 0 wraps to 0xFFFFFFFF and 3 gives
        // 2.
        if (kind - 1u <= 1u) SetEnabled(base, cp::Pass(cv::kKindPass), 1);
    }
    if (static_cast<uint32_t>(Mode(base, cv::kModeSetting)) == cv::kModeOne) {
        EnableAll(base, cv::kModeOnePasses);
        // Written out by number, so it must stay in step with the mode's pass list.
        return cp::Pass(9);
    }
    SetEnabled(base, cp::Pass(cv::kModeOneOnlyPass), 1);
    return cp::Pass(cv::kModeOneOnlyPass);
}

}  // namespace cameras
