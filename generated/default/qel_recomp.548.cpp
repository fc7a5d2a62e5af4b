// Translated functions: the fixed-capacity link lists. Link (sub_821531C0
// for 16 slots, sub_820FE2C8 for 64, sub_8228B5A0 for 128) puts the first
// free slot into the used chain as entry number `position`; Insert
// (sub_820FE330, sub_8228BC18) links and then writes the new entry's item
// word. A list of N slots is N {s16 next, s16 item}, the free head at 4N, the
// used head at 4N + 4, the u16 count at 4N + 8 and the item area at 4N + 12.
// Integer code only: no floating-point register, no flush bit.
#include "qel_pch.h"

#include "link_list_steps.h"
#include "track_zones/list_guard.h"

using link_list_steps::InsertBody;
using link_list_steps::LinkBody;
using track_zones::ListCall;

// sub_821531C0 List16::Link(r3 list, r4 position): no result, r3 unchanged.
PPC_FUNC_IMPL(__imp__sub_821531C0) { LinkBody(ctx, base, 16, ListCall::kList16Link); }

// sub_820FE2C8 List64::Link(r3 list, r4 position): no result.
PPC_FUNC_IMPL(__imp__sub_820FE2C8) { LinkBody(ctx, base, 64, ListCall::kList64Link); }

// sub_8228B5A0 List128::Link(r3 list, r4 position): no result.
PPC_FUNC_IMPL(__imp__sub_8228B5A0) { LinkBody(ctx, base, 128, ListCall::kList128Link); }

// sub_820FE330 List64::Insert(r3 list, r4 address of the value, r5
// position): no result, r3 unchanged (Link leaves it the list).
PPC_FUNC_IMPL(__imp__sub_820FE330) {
    InsertBody(ctx, base, 64, ListCall::kList64Insert, &sub_820FE2C8, 0x820FE368);
}

// sub_8228BC18 List128::Insert(r3 list, r4 address of the value, r5
// position): no result.
PPC_FUNC_IMPL(__imp__sub_8228BC18) {
    InsertBody(ctx, base, 128, ListCall::kList128Insert, &sub_8228B5A0, 0x8228BC50);
}
