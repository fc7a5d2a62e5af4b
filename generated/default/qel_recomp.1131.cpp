// Translated functions: the world-space recorders' fronts for a record that
// may be hidden. Each returns at once when the record's word +64 is not 0,
// and otherwise branches on to its recorder with the three arguments and
// the link register as they came, so that the recorder (and frame pacing's
// override of it) sees the caller's return address.
#include <cstdint>

#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/overlay_sprites.h"

namespace ws = overlay_sprites::world_sprites;
namespace sl = overlay_sprites::sprite_list;
namespace wl = overlay_sprites::world_sprites::list;

using namespace ppc_ops;

static_assert(sl::kHidden == wl::kHidden);

// sub_82129298 WorldSprites::RecordIfShown(r3 sprite, r4 camera pass, r5 layer).
PPC_FUNC_IMPL(__imp__sub_82129298) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + sl::kHidden);                          // lwz r11,64(r3)
    if (U32(ctx.r11) != 0) return;                                              // cmpwi r11,0; bnelr
    sub_821281A8(ctx, base);                                                    // b WorldSprites::RecordSingle
}

// sub_821292B0 WorldSprites::RecordListIfShown(r3 list, r4 camera pass, r5 layer).
PPC_FUNC_IMPL(__imp__sub_821292B0) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + wl::kHidden);                          // lwz r11,64(r3)
    if (U32(ctx.r11) != 0) return;                                              // cmpwi r11,0; bnelr
    sub_82128750(ctx, base);                                                    // b WorldSprites::RecordList
}
