// The overrides of the action reads: the four reads with a native form run it
// under native_action_mappers; those and three translated-only reads report
// each read to the pause-menu log while log_pause_menu is set.
#include <array>

#include "action_mappers/flags.h"
#include "action_mappers/mapper_reads.h"
#include "debug/flags.h"
#include "debug/pause_menu_log.h"
#include "guest/override.h"
#include "qel_pch.h"

namespace action_mappers {
namespace {

constexpr uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

using NativeRead = uint32_t (*)(uint8_t*, uint32_t, uint32_t);

// A bit or u16 read: native or translated, then the read report.
template <NativeRead Native, PPCFunc* Translated, uint32_t Slot>
void ReadOverride(PPCContext& ctx, uint8_t* base) {
    const uint32_t caller = Low(ctx.lr), mapper = Low(ctx.r3), id = Low(ctx.r4);
    if (FLAGS_native_action_mappers_storage_().get()) {
        ctx.r3 = Native(base, mapper, id);
    } else {
        Translated(ctx, base);
    }
    if (FLAGS_log_pause_menu_storage_().get()) {
        const uint32_t result = Low(ctx.r3);
        debug::NoteRead(base, Slot, mapper, id, caller, result != 0, static_cast<double>(result));
    }
}

// A read with no native form, wrapped for the report only.
template <PPCFunc* Translated, uint32_t Slot, bool FloatResult>
void ReportedRead(PPCContext& ctx, uint8_t* base) {
    const uint32_t caller = Low(ctx.lr), mapper = Low(ctx.r3), id = Low(ctx.r4);
    Translated(ctx, base);
    if (!FLAGS_log_pause_menu_storage_().get()) return;
    const double value = FloatResult ? ctx.f1 : static_cast<double>(Low(ctx.r3));
    debug::NoteRead(base, Slot, mapper, id, caller, value != 0.0, value);
}

}  // namespace
}  // namespace action_mappers

extern "C" void sub_8210BE70(PPCContext& ctx, uint8_t* base) {
    action_mappers::ReadOverride<&action_mappers::Held, &__imp__sub_8210BE70, debug::kReadSlotHeld>(ctx, base);
}
extern "C" void sub_8210BF40(PPCContext& ctx, uint8_t* base) {
    action_mappers::ReadOverride<&action_mappers::Pressed, &__imp__sub_8210BF40, debug::kReadSlotPressed>(ctx, base);
}
extern "C" void sub_8210C010(PPCContext& ctx, uint8_t* base) {
    action_mappers::ReadOverride<&action_mappers::Fired, &__imp__sub_8210C010, debug::kReadSlotFired>(ctx, base);
}
extern "C" void sub_8210BA28(PPCContext& ctx, uint8_t* base) {
    action_mappers::ReadOverride<&action_mappers::AnalogRaw, &__imp__sub_8210BA28, debug::kReadSlotAnalogRaw>(ctx,
                                                                                                              base);
}
extern "C" void sub_8210BED8(PPCContext& ctx, uint8_t* base) {
    action_mappers::ReportedRead<&__imp__sub_8210BED8, debug::kReadSlotHeldBefore, false>(ctx, base);
}
extern "C" void sub_8210BFA8(PPCContext& ctx, uint8_t* base) {
    action_mappers::ReportedRead<&__imp__sub_8210BFA8, debug::kReadSlotReleased, false>(ctx, base);
}
extern "C" void sub_8210BA68(PPCContext& ctx, uint8_t* base) {
    action_mappers::ReportedRead<&__imp__sub_8210BA68, debug::kReadSlotAnalogOf, true>(ctx, base);
}
