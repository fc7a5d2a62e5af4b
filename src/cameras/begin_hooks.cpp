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
    auto record = [base, pass](uint32_t list) { return cameras::RecordBegin(base, list, pass); };
    if (cameras::RecordPass(ctx, base, rec::kBeginListCalls, cameras::BeginRoute(n), record)) return true;
    ctx.r3 = pass;
    return false;
}

}  // namespace hooks
