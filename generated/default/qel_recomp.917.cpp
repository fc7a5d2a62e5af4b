// Translated functions: the cockpit panel record's links (the body's pool-A
// object at +24, +28, +32) and its block flag.
#include <cstdint>

#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/car_body.h"
#include "records/cockpit_panel.h"

namespace cp = cockpit_panel;
namespace blk = cockpit_panel_block;
namespace body = cockpit_panel_body_object;

using namespace ppc_ops;

// sub_820E37D0 PartLink::SetWith4048(r3 record, r4 owner): +24 = the owner
// (the car body), +28 = the owner's pool-A object (its +24) plus 3,760,
// +32 = the same object plus 4,048. r3 is left as it came.
PPC_FUNC_IMPL(__imp__sub_820E37D0) {
    PPC_STORE_U32(U32(ctx.r3 + cp::kOwner), U32(ctx.r4));             // stw r4,24(r3)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r4 + car_body::kObject));          // lwz r11,24(r4)
    ctx.r11 = U32(ctx.r11 + body::kOffset3760);                       // addi r11,r11,3760
    PPC_STORE_U32(U32(ctx.r3 + cp::kBody3760), U32(ctx.r11));         // stw r11,28(r3)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r4 + car_body::kObject));          // lwz r10,24(r4)
    ctx.r10 = U32(ctx.r10 + body::kOffset4048);                       // addi r10,r10,4048
    PPC_STORE_U32(U32(ctx.r3 + cp::kBody4048), U32(ctx.r10));         // stw r10,32(r3)
}

// sub_820E3658 PoolB3::SetBlockFlag(r3 block, r4 value): block +11452 = the
// value (non-zero keeps the choice part from the block's draw).
PPC_FUNC_IMPL(__imp__sub_820E3658) {
    PPC_STORE_U32(U32(ctx.r3 + blk::kFlag), U32(ctx.r4));             // stw r4,11452(r3)
}
