// The deleting destructors' overrides. With flags bit 0 clear, or the native
// heap active for the thread (native_heap and native_c_runtime_heap), the
// native runs in a 112-byte scratch frame below r1 with a zero return
// address, its releases calling back into the title through
// hooks::PostEffectsDestroyCalls; otherwise, or when it declines (an object
// the native heap does not own), the translated deleting destructor runs
// from the registers as they came.
#include "guest/register_words.h"
#include "memory/override_support.h"
#include "post_effects/calls.h"
#include "post_effects/effect_deletion.h"
#include "post_effects/flags.h"
#include "qel_pch.h"
#include "records/glow.h"

namespace post_effects {
namespace {

using guest::Low;

template <EffectKind Kind, PPCFunc* Translated>
void AdaptDelete(PPCContext& ctx, uint8_t* base) {
    const uint32_t object = Low(ctx.r3), flags = Low(ctx.r4);
    if ((flags & effect::kDeleteFree) == 0 || memory::CrtHeapActive()) {
        const uint64_t r1 = ctx.r1, lr = ctx.lr;
        ctx.r1 = Low(r1) - frames::kDelete;
        ctx.lr = 0;
        const DestroyCalls calls = hooks::PostEffectsDestroyCalls(ctx, base);
        const std::optional<uint32_t> deleted = DeleteEffect(base, Kind, object, flags, calls);
        ctx.r1 = r1;
        ctx.lr = lr;
        if (deleted) {
            ctx.r3 = *deleted;
            return;
        }
    }
    Translated(ctx, base);
}

}  // namespace
}  // namespace post_effects

QEL_OVERRIDE(sub_821389C8, native_post_effects,
             (&post_effects::AdaptDelete<post_effects::EffectKind::kGlow, &__imp__sub_821389C8>))
QEL_OVERRIDE(sub_82138570, native_post_effects,
             (&post_effects::AdaptDelete<post_effects::EffectKind::kColorFilter, &__imp__sub_82138570>))
QEL_OVERRIDE(sub_821385C0, native_post_effects,
             (&post_effects::AdaptDelete<post_effects::EffectKind::kMotionBlur, &__imp__sub_821385C0>))

namespace post_effects {

namespace {
constexpr std::array<guest::OverrideRow, kDeleteOverrideCount> kRows = {{
    {0x821389C8u, "sub_821389C8 Glow::~Glow (deleting)", &__imp__sub_821389C8,
     &AdaptDelete<EffectKind::kGlow, &__imp__sub_821389C8>, &FLAGS_native_post_effects_storage_},
    {0x82138570u, "sub_82138570 ColorFilter::~ColorFilter (deleting)", &__imp__sub_82138570,
     &AdaptDelete<EffectKind::kColorFilter, &__imp__sub_82138570>, &FLAGS_native_post_effects_storage_},
    {0x821385C0u, "sub_821385C0 MotionBlur::~MotionBlur (deleting)", &__imp__sub_821385C0,
     &AdaptDelete<EffectKind::kMotionBlur, &__imp__sub_821385C0>, &FLAGS_native_post_effects_storage_},
}};
static_assert(guest::AddressesUnique(kRows));
// Each row is its kind's deleting destructor.
static_assert(kRows[0].address == deletion::kKinds[0].deleting_destructor &&
              kRows[1].address == deletion::kKinds[1].deleting_destructor &&
              kRows[2].address == deletion::kKinds[2].deleting_destructor);
}  // namespace

const std::array<guest::OverrideRow, kDeleteOverrideCount> kDeleteOverrides = kRows;

}  // namespace post_effects
