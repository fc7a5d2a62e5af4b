// The adapter of a camera pass's end (see end.h): the list fetched, the end
// recorded and its units submitted in the translated function's 176-byte
// guest frame, with its return addresses. The render target is looked up as
// the translated end looks it up: r3 = index and LR = the pass's lookup
// address, then CameraPasses::RenderTarget as a draw step.
#include "cameras/end.h"
#include "cameras/surfaces.h"
#include "records/camera_pass.h"
#include "records/camera_recording.h"
#include "guest/byte_order.h"

namespace hooks {

bool CameraPassRecordEnd(PPCContext& ctx, uint8_t* base) {
    const uint32_t pass = static_cast<uint32_t>(ctx.r3);
    const cameras::Route& route =
        cameras::EndRoute(guest::load_be<uint32_t>(base, pass + camera_pass::kNumber));
    auto lookup = [&](uint32_t index) {
        ctx.r3 = index;
        ctx.lr = route.lookup;
        RenderTargetStep(ctx, base);
        return static_cast<uint32_t>(ctx.r3);
    };
    auto record = [&](uint32_t list) { return cameras::RecordEnd(base, list, pass, lookup); };
    const bool done = cameras::RecordPass(ctx, base, camera_recording::kEndListCalls, route, record);
    if (!done) ctx.r3 = pass;
    return done;
}

}  // namespace hooks
