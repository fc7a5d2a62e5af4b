// The post effects' overrides. Each sub_<X> reads native_post_effects on
// every call: off, the translated function runs; on, its adapter below.
// None of these natives does float work, so no adapter touches the flush
// bits; the recording helpers' adapters (recording_overrides.cpp) are the
// exception: the texel size and the quad clear them. The target filter's
// constructor also needs the graphics resources and the heap native.
#include "post_effects/overrides.h"

#include <optional>
#include <type_traits>

#include "graphics/resources/resources_switch.h"
#include "guest/register_words.h"
#include "guest/trampoline.h"
#include "guest/window_access.h"
#include "memory/override_support.h"
#include "post_effects/flags.h"
#include "post_effects/get.h"
#include "post_effects/race_effects.h"
#include "post_effects/recording_overrides.h"
#include "post_effects/target_filter.h"
#include "qel_pch.h"
#include "records/post_effects.h"

namespace post_effects {
namespace {

using guest::Low;

void AdaptMarkUpdated(PPCContext&, uint8_t* base) { MarkUpdated(base); }

void AdaptToggleEffects(PPCContext& ctx, uint8_t* base) { ctx.r3 = ToggleRaceEffects(base, Low(ctx.r3)); }

// Each destructor runs as the translated loop calls it: r1 lowered by 112
// and the return address inside the loop, both put back afterwards; r3 as
// the loop leaves it.
void AdaptDestroyRace(PPCContext& ctx, uint8_t* base) {
    const uint64_t r1 = ctx.r1, lr = ctx.lr;
    ctx.r1 = Low(r1) - frames::kDestroyRace;
    const guest::GuestEnv env{&ctx, base};
    const auto destroy = [env](uint32_t function, uint32_t object) {
        return guest::CallGuestArgs(env, function, Low(env.ctx->r1), frames::kDestroyReturn,
                                    {object, effect::kDeleteFree});
    };
    // The context and the base only: std::function keeps it without allocating.
    static_assert(sizeof(destroy) <= 2 * sizeof(void*) && std::is_trivially_copyable_v<decltype(destroy)>);
    const uint32_t last = DestroyRace(base, destroy);
    ctx.r1 = r1;
    ctx.lr = lr;
    ctx.r3 = last;
}

// r3 = record, r4 = descriptor (r5 not read). The native runs where the
// translated constructor's Device::CreateSurface would run natively too:
// the graphics resources native for the run and the native heap active for
// the thread. It gets the translated constructor's 112-byte frame below r1,
// its back chain stored, with r1 lowered to it and the return address of
// the constructor's memcpy for the duration; both are put back before the
// translated constructor runs on a decline, from the same registers.
void AdaptTargetFilterConstruct(PPCContext& ctx, uint8_t* base) {
    if (graphics::ResourcesNative() && memory::NativeHeapActive()) {
        const uint64_t r1 = ctx.r1, lr = ctx.lr;
        const uint32_t frame = Low(r1) - frames::kTargetFilter;
        guest::StoreWrapped<uint32_t>(base, frame, Low(r1));
        ctx.r1 = frame;
        ctx.lr = effect_sites::kTargetFilterMemcpy;
        const std::optional<uint32_t> record = TargetFilterConstruct(base, frame, Low(ctx.r3), Low(ctx.r4));
        ctx.r1 = r1;
        ctx.lr = lr;
        if (record) {
            ctx.r3 = *record;
            return;
        }
    }
    __imp__sub_82135AA8(ctx, base);
}

}  // namespace
}  // namespace post_effects

QEL_OVERRIDE(sub_82133AE8, native_post_effects, (guest::Adapt<&post_effects::Get>))
QEL_OVERRIDE(sub_82133A08, native_post_effects, (&post_effects::AdaptMarkUpdated))
QEL_OVERRIDE(sub_82133A70, native_post_effects, (&post_effects::AdaptDestroyRace))
QEL_OVERRIDE(sub_8215B690, native_post_effects, (&post_effects::AdaptToggleEffects))
QEL_OVERRIDE(sub_82135AA8, native_post_effects, (&post_effects::AdaptTargetFilterConstruct))

namespace post_effects {

namespace {
constexpr std::array<guest::OverrideRow, kOverrideCount> kRows = {{
    {0x82133AE8, "sub_82133AE8 PostEffects::Get", &__imp__sub_82133AE8, &guest::Adapt<&Get>,
     &FLAGS_native_post_effects_storage_},
    {0x82133A08, "sub_82133A08 PostEffects::MarkUpdated", &__imp__sub_82133A08, &AdaptMarkUpdated,
     &FLAGS_native_post_effects_storage_},
    {0x82133A70, "sub_82133A70 PostEffects::DestroyRace", &__imp__sub_82133A70, &AdaptDestroyRace,
     &FLAGS_native_post_effects_storage_},
    {0x8215B690, "sub_8215B690 Race::ToggleEffects", &__imp__sub_8215B690, &AdaptToggleEffects,
     &FLAGS_native_post_effects_storage_},
    {0x82133340, "sub_82133340 PostEffect::RecordBeginStates", &__imp__sub_82133340, &AdaptRecordBeginStates,
     &FLAGS_native_post_effects_storage_},
    {0x82133608, "sub_82133608 PostEffect::RecordEndStates", &__imp__sub_82133608, &AdaptRecordEndStates,
     &FLAGS_native_post_effects_storage_},
    {0x82133790, "sub_82133790 PostEffect::RecordTargets", &__imp__sub_82133790, &AdaptRecordTargets,
     &FLAGS_native_post_effects_storage_},
    {0x82133D00, "sub_82133D00 PostEffect::RecordPixelConstants", &__imp__sub_82133D00, &AdaptRecordPixelConstants,
     &FLAGS_native_post_effects_storage_},
    {0x82133D70, "sub_82133D70 PostEffect::RecordPixelBool", &__imp__sub_82133D70, &AdaptRecordPixelBool,
     &FLAGS_native_post_effects_storage_},
    {0x82133DD8, "sub_82133DD8 PostEffect::RecordTexelSize", &__imp__sub_82133DD8, &AdaptRecordTexelSize,
     &FLAGS_native_post_effects_storage_},
    {0x82133E30, "sub_82133E30 PostEffect::AddQuad", &__imp__sub_82133E30, &AdaptAddQuad,
     &FLAGS_native_post_effects_storage_},
    {0x82133F58, "sub_82133F58 PostEffect::RecordResolve", &__imp__sub_82133F58, &AdaptRecordResolve,
     &FLAGS_native_post_effects_storage_},
    {0x82135AA8, "sub_82135AA8 TargetFilter::TargetFilter", &__imp__sub_82135AA8, &AdaptTargetFilterConstruct,
     &FLAGS_native_post_effects_storage_},
}};
static_assert(guest::AddressesUnique(kRows));
}  // namespace

const std::array<guest::OverrideRow, kOverrideCount> kOverrides = kRows;

}  // namespace post_effects
