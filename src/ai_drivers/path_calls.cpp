/*
 * Enters translated guest code from native code, storing the back chain at the new frame's base
 * before the call, and decides whether a driver record's span can be worked on directly.
 */
#include "ai_drivers/path_calls.h"

#include "ai_drivers/frames.h"
#include "ai_drivers/guest_globals.h"
#include "c_runtime/guest_views.h"
#include "guest/byte_order.h"

namespace ai_drivers {

uint64_t CallDriverUpdate(const guest::GuestEnv* context, uint32_t r3, uint32_t callee) {
    const uint32_t caller_r1 = static_cast<uint32_t>(context->ctx->r1);
    const uint32_t frame = caller_r1 - frames::kUpdateAll;
    guest::store_be<uint32_t>(context->base, frame, caller_r1);
    return guest::CallGuestWide(*context, callee, frame, kDriverUpdateReturn, {r3}, guest::AfterCall::kClearFlushMode);
}

uint64_t CallNormalizer(const guest::GuestEnv* context, uint32_t callee, uint32_t stack, uint32_t r3, uint32_t r4,
                        uint32_t r5, uint32_t r6, uint64_t r7) {
    // Unlike CallDriverUpdate, this never reads the context's r1, so `stack` must already be the
    // lowered address.
    guest::store_be<uint32_t>(context->base, stack, stack + kNormalizerFrame);
    return guest::CallGuestWide(*context, callee, stack, kNormalizerReturn, {r3, r4, r5, r6, r7},
                                guest::AfterCall::kClearFlushMode);
}

bool RecordSpanUsable(uint32_t record) {
    const uint32_t start = record + kRecordSpanOffset;
    // The start address is tested first, so the region lookup is skipped for a span that begins
    // too high.
    return start <= kRecordSpanLast && c_runtime::InOneView(start, kRecordSpanLength);
}

}  // namespace ai_drivers
