// The copy of a route range into a zone slot that a host copy may not write
// (a slot at or above 0xA0000000, or one whose storage meets the source's),
// made as the title's ZoneRanges::Insert makes it: from Insert's 112-byte
// frame, through the title's memcpy and its override.
#include <cstdint>

#include "c_runtime/mem_overrides.h"
#include "guest/byte_order.h"
#include "qel_pch.h"
#include "track_zones/route_ranges.h"
#include "track_zones/zone_setups.h"

namespace track_zones {

void CopyRange(void* context, uint32_t destination, uint32_t source, uint32_t frame) {
    const auto& pair = *static_cast<const GuestPair*>(context);
    PPCContext& ctx = *pair.ctx;
    uint8_t* base = pair.base;
    const uint64_t saved_r1 = ctx.r1;
    const uint64_t saved_lr = ctx.lr;
    const uint32_t insert_frame = frame - kInsertFrame;
    guest::store_be<uint32_t>(base, insert_frame, frame);  // Insert's back chain
    ctx.r1 = insert_frame;
    ctx.lr = kInsertCopyReturn;
    ctx.r3 = destination;
    ctx.r4 = source;
    ctx.r5 = route_range::kSize;
    sub_825A7410(ctx, base);
    ctx.r1 = saved_r1;
    ctx.lr = saved_lr;
}

}  // namespace track_zones
