// MenuList::Update (sub_8220C1E0) with the pause-menu log beside it: the
// update is the translation's; when log_pause_menu is set, one line per
// update tells the list's selection and scroll before and after, and its
// pad mapper's words. The log only reads: the list's words are the same with
// the flag on or off.
#include "debug/flags.h"
#include "debug/pause_menu_log.h"
#include "qel_pch.h"
#include "records/action_mapper.h"
#include "records/menu_framework.h"

namespace {

namespace ls = menu_framework::list;
namespace pads = menu_framework::pads;

int32_t SelectedItem(uint8_t* base, uint32_t list) {
    return static_cast<int32_t>(guest::load_be<uint32_t>(base, list + ls::kScroll) +
                                guest::load_be<uint32_t>(base, list + ls::kRow));
}

}  // namespace

extern "C" void sub_8220C1E0(PPCContext& ctx, uint8_t* base) {
    if (!FLAGS_log_pause_menu_storage_().get()) {
        __imp__sub_8220C1E0(ctx, base);
        return;
    }
    debug::ListUpdateLine line;
    line.list = static_cast<uint32_t>(ctx.r3);
    line.caller = static_cast<uint32_t>(ctx.lr);
    line.item_before = SelectedItem(base, line.list);
    line.scroll_before = static_cast<int32_t>(guest::load_be<uint32_t>(base, line.list + ls::kScroll));
    __imp__sub_8220C1E0(ctx, base);
    line.item_after = SelectedItem(base, line.list);
    line.scroll_after = static_cast<int32_t>(guest::load_be<uint32_t>(base, line.list + ls::kScroll));
    line.side_step = static_cast<int32_t>(guest::load_be<uint32_t>(base, line.list + ls::kSideStep));
    line.wrapped = guest::load_be<uint32_t>(base, line.list + ls::kWrapped);
    const uint32_t player = guest::load_be<uint32_t>(base, line.list + ls::kPlayer);
    const uint32_t pad = guest::load_be<uint32_t>(base, pads::kPlayerPads + 4 * player);
    line.mapper = guest::load_be<uint32_t>(base, pads::kEntries + pads::kEntryBytes * pad);
    if (line.mapper != 0) {
        line.held = guest::load_be<uint32_t>(base, line.mapper + action_mappers::kHeld);
        line.fired = guest::load_be<uint32_t>(base, line.mapper + action_mappers::kFired);
    }
    debug::PauseMenuLog_ListUpdate(base, line);
}
