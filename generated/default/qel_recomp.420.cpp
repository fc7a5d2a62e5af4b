// Translated functions: the surface record's height offset, grip factor and
// drag factor under a wheel (sub_820B0508, sub_820B05B8, sub_820B0560; leaves
// of the wear factor's shape in qel_recomp.413.cpp). Each looks up the
// record of the wheel's surface kind in the table at +2668 (axle 1 from wheel
// 2 on) and reads one of its words, or a default word without a record or
// before the table is filled. Scalar code: each clears the flush bits on
// entry.
#include <cstdint>

#include "qel_pch.h"

#include "car_physics/tire_wear.h"
#include "ppc_float_ops.h"

using namespace ppc_ops;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

}  // namespace

// sub_820B0508 Vehicle::SurfaceValue(r3 vehicle, r4 wheel) -> f1: the height
// offset at +0 of the wheel's surface record, or the zero word.
PPC_FUNC_IMPL(__imp__sub_820B0508) {
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.r10 = ctx.r11 + kZero;
    ctx.r9 = PPC_LOAD_U8(ctx.r3 + 2664);
    if (Low(ctx.r9) != 0) {  // cmplwi cr6,r9,0; beq cr6
        ctx.r8 = Low(ctx.r4) * 368;  // mulli r8,r4,368
        ctx.r8 = Low(ctx.r3 + ctx.r8);
        ctx.r7 = PPC_LOAD_U32(ctx.r8 + 592);
        // qel-fix: a kind whose slot 32 x axle + kind lies past the 64-entry
        // table counts as no record (with a warning) instead of reading a
        // wild pointer.
        uint32_t slot = 0;
        if (car_physics::SurfaceTableSlot(Low(ctx.r4), Low(ctx.r7), &slot)) {
            ctx.r6 = slot;
            ctx.r6 = Low(ctx.r6 << 2);  // rlwinm r6,r6,2,0,29
            ctx.r6 = Low(ctx.r3 + ctx.r6);
            ctx.r5 = PPC_LOAD_U32(ctx.r6 + 2668);
            if (Low(ctx.r5) != 0) ctx.r10 = ctx.r5;  // cmplwi cr6,r5,0; beq cr6
        }
    }
    ctx.f1 = Lfs(base, ctx.r10);
}
PPC_FORWARD(sub_820B0508)

// sub_820B05B8 Vehicle::SurfaceValue12(r3 vehicle, r4 wheel) -> f1: the grip
// factor at +12 of the wheel's surface record, or the one word; the word
// into the wheel's +184.
PPC_FUNC_IMPL(__imp__sub_820B05B8) {
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.r10 = ctx.r11 + kOne;
    ctx.r8 = Low(ctx.r4) * 368;  // mulli r8,r4,368
    ctx.r8 = Low(ctx.r3 + ctx.r8);
    ctx.r9 = PPC_LOAD_U8(ctx.r3 + 2664);
    if (Low(ctx.r9) != 0) {  // cmplwi cr6,r9,0; beq cr6
        ctx.r7 = PPC_LOAD_U32(ctx.r8 + 592);
        // qel-fix: as in sub_820B0508, a slot past the table is no record.
        uint32_t slot = 0;
        if (car_physics::SurfaceTableSlot(Low(ctx.r4), Low(ctx.r7), &slot)) {
            ctx.r6 = slot;
            ctx.r6 = Low(ctx.r6 << 2);  // rlwinm r6,r6,2,0,29
            ctx.r6 = Low(ctx.r3 + ctx.r6);
            ctx.r5 = PPC_LOAD_U32(ctx.r6 + 2668);
            if (Low(ctx.r5) != 0) ctx.r10 = ctx.r5 + 12;  // cmplwi cr6,r5,0; beq cr6
        }
    }
    ctx.r10 = PPC_LOAD_U32(ctx.r10);
    PPC_STORE_U32(ctx.r8 + 600, ctx.r10);
    ctx.f1 = Lfs(base, ctx.r8 + 600);
}
PPC_FORWARD(sub_820B05B8)

// sub_820B0560 Vehicle::SurfaceValue20(r3 vehicle, r4 wheel) -> f1: the drag
// factor at +20 of the wheel's surface record, or the zero word; the word
// into the wheel's +196.
PPC_FUNC_IMPL(__imp__sub_820B0560) {
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.r10 = ctx.r11 + kZero;
    ctx.r8 = Low(ctx.r4) * 368;  // mulli r8,r4,368
    ctx.r8 = Low(ctx.r3 + ctx.r8);
    ctx.r9 = PPC_LOAD_U8(ctx.r3 + 2664);
    if (Low(ctx.r9) != 0) {  // cmplwi cr6,r9,0; beq cr6
        ctx.r7 = PPC_LOAD_U32(ctx.r8 + 592);
        // qel-fix: as in sub_820B0508, a slot past the table is no record.
        uint32_t slot = 0;
        if (car_physics::SurfaceTableSlot(Low(ctx.r4), Low(ctx.r7), &slot)) {
            ctx.r6 = slot;
            ctx.r6 = Low(ctx.r6 << 2);  // rlwinm r6,r6,2,0,29
            ctx.r6 = Low(ctx.r3 + ctx.r6);
            ctx.r5 = PPC_LOAD_U32(ctx.r6 + 2668);
            if (Low(ctx.r5) != 0) ctx.r10 = ctx.r5 + 20;  // cmplwi cr6,r5,0; beq cr6
        }
    }
    ctx.r10 = PPC_LOAD_U32(ctx.r10);
    PPC_STORE_U32(ctx.r8 + 612, ctx.r10);
    ctx.f1 = Lfs(base, ctx.r8 + 612);
}
PPC_FORWARD(sub_820B0560)
