// The race overlays' overrides: one sub_<address> per row of
// RACE_OVERLAY_ROWS (override_table.h), and the table of the rows.
#include "guest/override_rows.h"
#include "qel_pch.h"
#include "race_overlays/light_sprites.h"
#include "race_overlays/marker.h"
#include "race_overlays/marker_kinds.h"
#include "race_overlays/model_sprites.h"
#include "memory/override_support.h"
#include "race_overlays/override_table.h"
#include "race_overlays/particle_construct.h"
#include "race_overlays/particle_lists.h"
#include "race_overlays/particle_updates.h"
#include "race_overlays/render_targets.h"
#include "race_overlays/slot_table.h"
#include "race_overlays/smoke.h"
#include "race_overlays/sparks.h"
#include "race_overlays/sprite_reset.h"
#include "race_overlays/trail.h"
#include "race_overlays/views.h"

#define RO_DEFINE_OVERRIDE(address, name, native, arguments, result, flush)                               \
    extern "C" void sub_##address(PPCContext& ctx, uint8_t* base) {                                       \
        ::race_overlays::Override<&::race_overlays::native, RO_ARGS arguments, RO_RESULT_##result,        \
                                  RO_FLUSH_##flush, &__imp__sub_##address>(ctx, base);                     \
    }
RACE_OVERLAY_ROWS(RO_DEFINE_OVERRIDE)
#undef RO_DEFINE_OVERRIDE

// List B's deleting destructor frees a block: the native runs only while the
// game's heap is the native heap on this thread, and declines for a block
// that heap did not hand out.
extern "C" void sub_8212C070(PPCContext& ctx, uint8_t* base) {
    if (FLAGS_native_race_overlays_storage_().get() && memory::NativeHeapActive() &&
        ::race_overlays::ParticlesBDeletingDestructor(base, static_cast<uint32_t>(ctx.r3),
                                                      static_cast<uint32_t>(ctx.r4))) {
        return;
    }
    __imp__sub_8212C070(ctx, base);
}

namespace race_overlays {
namespace {

#define RO_ROW(address, name, native, arguments, result, flush)                                        \
    OverrideRow{0x##address##u,     "sub_" #address " " name, #native,  &sub_##address, &__imp__sub_##address, \
                RO_ARGS arguments, RO_RESULT_##result,        RO_FLUSH_##flush, kDeclines<&native>},
constexpr OverrideRow kRows[] = {RACE_OVERLAY_ROWS(RO_ROW)};
#undef RO_ROW

static_assert(guest::RowAddressesUnique(kRows), "a guest address is listed twice");

}  // namespace

std::span<const OverrideRow> OverrideRows() { return kRows; }

const OverrideRow* FindOverrideRow(uint32_t address) { return guest::FindRow(OverrideRows(), address); }

}  // namespace race_overlays
