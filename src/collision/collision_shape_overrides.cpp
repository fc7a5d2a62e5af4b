// The collision shape record's overrides under native_collision. Set, an
// adapter calls the native with the guest registers and the frame the title
// would have had below r1, and writes the registers the title leaves (r3 the
// result, or the record's shape and f1 its radius after the bounds); clear,
// or where the native declines, the translated function runs.
#include "collision/collision_shape.h"
#include "collision/flags.h"
#include "guest/byte_order.h"
#include "guest/register_words.h"
#include "guest/fp_mode.h"
#include "guest/override.h"
#include "memory/override_support.h"
#include "qel_pch.h"

namespace collision {
namespace {

using guest::Low;
uint32_t Frame(const PPCContext& ctx, uint32_t size) { return Low(ctx.r1) - size; }

// What the title leaves after the bounds: r3 the record's shape, f1 its radius.
void LeaveBoundsRegisters(PPCContext& ctx, const uint8_t* base, uint32_t record, float radius) {
    ctx.r3 = guest::load_be<uint32_t>(base, record + kRecordShape);
    ctx.f1 = radius;
}

// Previous and Current do no floating-point work: the flush bits stay.
void AdaptPrevious(PPCContext& ctx, uint8_t* base) {
    uint32_t out = 0;
    if (!CollisionShapePrevious(base, Low(ctx.r3), out)) {
        __imp__sub_820BADF8(ctx, base);
        return;
    }
    ctx.r3 = out;
}

void AdaptCurrent(PPCContext& ctx, uint8_t* base) {
    uint32_t out = 0;
    if (!CollisionShapeCurrent(base, Low(ctx.r3), out)) {
        __imp__sub_820BAE38(ctx, base);
        return;
    }
    ctx.r3 = out;
}

void AdaptUpdateBounds(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    const uint32_t record = Low(ctx.r3);
    LeaveBoundsRegisters(ctx, base, record, CollisionShapeUpdateBounds(base, record));
}

void AdaptPlace(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    const uint32_t record = Low(ctx.r3);
    float radius = 0.0f;
    if (!CollisionShapePlace(base, record, Low(ctx.r4), Frame(ctx, kRecordPlaceFrame), radius)) {
        __imp__sub_820BB758(ctx, base);
        return;
    }
    LeaveBoundsRegisters(ctx, base, record, radius);
}

// The set-up allocates: its native acts only while the game's heap is the
// native heap.
void AdaptSetUp(PPCContext& ctx, uint8_t* base) {
    if (!memory::NativeHeapActive()) {
        __imp__sub_820BB580(ctx, base);
        return;
    }
    guest::ClearFlushMode(ctx);
    const uint32_t record = Low(ctx.r3);
    float radius = 0.0f;
    if (!CollisionShapeSetUp(base, record, Low(ctx.r4), Low(ctx.r5), Low(ctx.r6), Frame(ctx, kRecordSetUpFrame),
                             radius)) {
        __imp__sub_820BB580(ctx, base);
        return;
    }
    LeaveBoundsRegisters(ctx, base, record, radius);
}

}  // namespace
}  // namespace collision

QEL_OVERRIDE(sub_820BADF8, native_collision, (&collision::AdaptPrevious))
QEL_OVERRIDE(sub_820BAE38, native_collision, (&collision::AdaptCurrent))
QEL_OVERRIDE(sub_820BAC00, native_collision, (&collision::AdaptUpdateBounds))
QEL_OVERRIDE(sub_820BB758, native_collision, (&collision::AdaptPlace))
QEL_OVERRIDE(sub_820BB580, native_collision, (&collision::AdaptSetUp))
