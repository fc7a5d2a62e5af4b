// Translated functions: the surface record's height offset, grip factor and
// drag factor under a wheel (sub_820B0508, sub_820B05B8, sub_820B0560; leaves
// of the wear factor's shape in qel_recomp.413.cpp). Each looks up the
// record of the wheel's surface kind in the table at +2668 (axle 1 from wheel
// 2 on, surface_record_word.h) and reads one of its words, or a default word
// without a record or before the table is filled. Scalar code: each clears
// the flush bits on entry.
#include <cstdint>

#include "qel_pch.h"

#include "ppc_float_ops.h"
#include "surface_record_word.h"

using namespace ppc_ops;

// sub_820B0508 Vehicle::SurfaceValue(r3 vehicle, r4 wheel) -> f1: the height
// offset at +0 of the wheel's surface record, or the zero word.
PPC_FUNC_IMPL(__imp__sub_820B0508) {
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.r10 = ctx.r11 + kZero;
    surface_record::FieldAddress(ctx, base, 0);
    ctx.f1 = Lfs(base, ctx.r10);
}

// sub_820B05B8 Vehicle::SurfaceValue12(r3 vehicle, r4 wheel) -> f1: the grip
// factor at +12 of the wheel's surface record, or the one word; the word
// into the wheel's +184.
PPC_FUNC_IMPL(__imp__sub_820B05B8) {
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.r10 = ctx.r11 + kOne;
    surface_record::FieldAddress(ctx, base, 12);
    ctx.r10 = PPC_LOAD_U32(ctx.r10);
    PPC_STORE_U32(ctx.r8 + 600, ctx.r10);
    ctx.f1 = Lfs(base, ctx.r8 + 600);
}

// sub_820B0560 Vehicle::SurfaceValue20(r3 vehicle, r4 wheel) -> f1: the drag
// factor at +20 of the wheel's surface record, or the zero word; the word
// into the wheel's +196.
PPC_FUNC_IMPL(__imp__sub_820B0560) {
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.r10 = ctx.r11 + kZero;
    surface_record::FieldAddress(ctx, base, 20);
    ctx.r10 = PPC_LOAD_U32(ctx.r10);
    PPC_STORE_U32(ctx.r8 + 612, ctx.r10);
    ctx.f1 = Lfs(base, ctx.r8 + 612);
}
