// The overrides of the primitive drawer's constructor and of the clear-values
// set-up: they read native_model_animation on every call. The constructor's
// native form may decline (no native heap), and the translated one runs then.
#include <array>

#include "guest/override.h"
#include "model_animation/flags.h"
#include "model_animation/primitive_drawer_natives.h"
#include "qel_pch.h"

namespace model_animation {
namespace {

// r3 = drawer, returned as the translated constructor returns it.
void AdaptPrimitiveDrawerConstruct(PPCContext& ctx, uint8_t* base) {
    const uint32_t drawer = static_cast<uint32_t>(ctx.r3);
    if (!PrimitiveDrawerConstruct(base, drawer)) {
        __imp__sub_825A1378(ctx, base);
        return;
    }
    ctx.r3 = drawer;
}

// r3 = record, left as it came.
void AdaptRecordClear(PPCContext& ctx, uint8_t* base) { RecordClear(base, static_cast<uint32_t>(ctx.r3)); }

}  // namespace
}  // namespace model_animation

QEL_OVERRIDE(sub_825A1378, native_model_animation, (&model_animation::AdaptPrimitiveDrawerConstruct))
QEL_OVERRIDE(sub_825A18D8, native_model_animation, (&model_animation::AdaptRecordClear))

namespace model_animation {

constexpr std::array<guest::OverrideRow, 2> kPrimitiveDrawerOverrides = {{
    {0x825A1378u, "sub_825A1378 PrimitiveDrawer::PrimitiveDrawer", &__imp__sub_825A1378, &sub_825A1378,
     &FLAGS_native_model_animation_storage_},
    {0x825A18D8u, "sub_825A18D8 ClearValues::Init", &__imp__sub_825A18D8, &sub_825A18D8,
     &FLAGS_native_model_animation_storage_},
}};
static_assert(guest::AddressesUnique(kPrimitiveDrawerOverrides));

}  // namespace model_animation
