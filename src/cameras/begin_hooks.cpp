// The adapter of the native begin: the list fetched and the units submitted
// as the translated CameraPass::RecordBegin does it.
#include "cameras/begin.h"
#include "guest/byte_order.h"
#include "records/camera_pass.h"
#include "records/camera_recording.h"

namespace hooks {

namespace rec = camera_recording;

bool CameraPassRecordBegin(PPCContext& ctx, uint8_t* base) {
    const uint32_t pass = static_cast<uint32_t>(ctx.r3);
    const uint32_t n = guest::load_be<uint32_t>(base, pass + camera_pass::kNumber);
    // After a recording the queue fetches see the registers the translated
    // begin's last slot requests leave: r4 = 1 (one slot) and, once the clear
    // block was asked for without a header, r5 = 0.
    auto record = [&ctx, base, pass, n](uint32_t list) {
        const std::optional<cameras::Submissions> recorded = cameras::RecordBegin(base, list, pass);
        if (recorded && recorded->count != 0) {
            ctx.r4 = 1;
            if (n != 20 || guest::load_be<uint32_t>(base, rec::kPass10Enabled) == 0) ctx.r5 = 0;
        }
        return recorded;
    };
    if (cameras::RecordPass(ctx, base, rec::kBeginListCalls, cameras::BeginRoute(n), record)) return true;
    ctx.r3 = pass;
    return false;
}

}  // namespace hooks
