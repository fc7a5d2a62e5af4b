// The overrides of the action mappers' update. The list update keeps off
// render-only passes under input_mappers_by_tick and reports its marker to the
// pause-menu log in both forms; each form runs natively only after the
// known-class checks, else the translated function runs.
#include <array>

#include "action_mappers/client_list.h"
#include "action_mappers/flags.h"
#include "action_mappers/mapper_update.h"
#include "debug/flags.h"
#include "debug/pause_menu_log.h"
#include "debug/pause_menu_log_pass.h"
#include "guest/fp_mode.h"
#include "guest/override.h"
#include "input_hooks/flags.h"
#include "qel_pch.h"

namespace action_mappers {
namespace {

constexpr uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

bool NativeOn() { return FLAGS_native_action_mappers_storage_().get(); }

}  // namespace
}  // namespace action_mappers

// ActionMappers::Update: r3 = the input client list -> r3 = the bound count.
extern "C" void sub_8210B018(PPCContext& ctx, uint8_t* base) {
    using namespace action_mappers;
    if (FLAGS_input_mappers_by_tick_storage_().get() && debug::IsRenderOnlyPass()) return;
    if (FLAGS_log_pause_menu_storage_().get())
        debug::NoteRead(base, debug::kReadSlotUpdate, 0, 0, Low(ctx.lr), false, 0.0);
    const uint32_t list = Low(ctx.r3);
    if (NativeOn() && UpdateAllKnown(base, list)) {
        // The translated form enters scalar code only in a mapper's update.
        if (ClientListBoundCount(base, list, kMapperKind, 0) != 0) guest::ClearFlushMode(ctx);
        double f1 = ctx.f1;
        ctx.r3 = UpdateAll(base, list, f1);
        ctx.f1 = f1;
        return;
    }
    __imp__sub_8210B018(ctx, base);
}

// ActionMapper::Update: r3 = the mapper.
extern "C" void sub_8210C370(PPCContext& ctx, uint8_t* base) {
    using namespace action_mappers;
    const uint32_t mapper = Low(ctx.r3), caller = Low(ctx.lr);
    const uint32_t fired_before =
        FLAGS_log_pause_menu_storage_().get() ? guest::load_be<uint32_t>(base, mapper + update_layout::kFired) : 0;
    if (NativeOn() && MapperCallsKnown(base, mapper)) {
        guest::ClearFlushMode(ctx);
        const MapperUpdateResult result = MapperUpdate(base, mapper);
        ctx.r3 = result.last_repeat;
        ctx.f1 = static_cast<double>(result.last_analog);
    } else {
        __imp__sub_8210C370(ctx, base);
    }
    debug::PauseMenuLog_AfterMapperUpdate(base, mapper, caller, fired_before);
}

QEL_OVERRIDE(sub_8210B568, native_action_mappers, (&guest::Adapt<&action_mappers::RepeatUpdate>))
QEL_OVERRIDE(sub_8210B5B8, native_action_mappers, (&guest::Adapt<&action_mappers::CurveApply>))
