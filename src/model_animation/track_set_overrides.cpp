// The overrides of the track sets' constructor, releases and set-ups and of
// the model's animation: they read native_model_animation on every call. The
// heap rows' natives may decline, and the translated function then runs from
// its start with the context the override was called with.
#include <array>

#include "guest/fp_mode.h"
#include "guest/override.h"
#include "guest/register_words.h"
#include "model_animation/flags.h"
#include "model_animation/track_set_natives.h"
#include "qel_pch.h"

namespace model_animation {
namespace {

using guest::Low;

// r3 = the last track count read; f1 = the last bound a step read, as the
// translated steps leave it.
void AdaptModelAnimate(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    ctx.r3 = ModelAnimate(base, Low(ctx.r3), &ctx.f1);
}

// r3 = the set.
void AdaptConstruct(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    ctx.r3 = TrackSetConstruct(base, Low(ctx.r3));
}

// A heap row: the native on r3 (and r4), else the translated function on the
// context as it came. The releases do no float work and leave the flush mode
// as it was, as their translated forms do; a set-up's translated form clears
// it.
template <bool (*Native)(uint8_t*, uint32_t, HeapRowRegisters*), PPCFunc* Translated>
void AdaptRelease(PPCContext& ctx, uint8_t* base) {
    HeapRowRegisters left;
    if (!Native(base, Low(ctx.r3), &left)) {
        Translated(ctx, base);
        return;
    }
    ctx.r3 = left.r3;
}

template <bool (*Native)(uint8_t*, uint32_t, uint32_t, HeapRowRegisters*), PPCFunc* Translated>
void AdaptSetup(PPCContext& ctx, uint8_t* base) {
    HeapRowRegisters left;
    if (!Native(base, Low(ctx.r3), Low(ctx.r4), &left)) {
        Translated(ctx, base);
        return;
    }
    guest::ClearFlushMode(ctx);
    ctx.r3 = left.r3;
    if (left.f1_set) ctx.f1 = left.f1;
}

}  // namespace
}  // namespace model_animation

namespace ma = model_animation;

QEL_OVERRIDE(sub_82594B60, native_model_animation, (&ma::AdaptModelAnimate))
QEL_OVERRIDE(sub_825A1B70, native_model_animation, (&ma::AdaptConstruct))
QEL_OVERRIDE(sub_825A11D0, native_model_animation,
             (&ma::AdaptRelease<&ma::TrackSetReleaseArray, &__imp__sub_825A11D0>))
QEL_OVERRIDE(sub_825A1BA8, native_model_animation, (&ma::AdaptRelease<&ma::TrackSetRelease, &__imp__sub_825A1BA8>))
QEL_OVERRIDE(sub_825A1E08, native_model_animation,
             (&ma::AdaptSetup<&ma::TrackSetSetupFloat4, &__imp__sub_825A1E08>))
QEL_OVERRIDE(sub_825A1BE8, native_model_animation,
             (&ma::AdaptSetup<&ma::TrackSetSetupFloat, &__imp__sub_825A1BE8>))
QEL_OVERRIDE(sub_825A1218, native_model_animation, (&ma::AdaptSetup<&ma::TrackSetSetup32, &__imp__sub_825A1218>))
QEL_OVERRIDE(sub_825A1A38, native_model_animation,
             (&ma::AdaptSetup<&ma::TrackSetSetup208, &__imp__sub_825A1A38>))

namespace model_animation {

constexpr std::array<guest::OverrideRow, 8> kTrackSetOverrides = {{
    {0x82594B60u, "sub_82594B60 Model::Animate", &__imp__sub_82594B60, &sub_82594B60,
     &FLAGS_native_model_animation_storage_},
    {0x825A1B70u, "sub_825A1B70 TrackSet::TrackSet", &__imp__sub_825A1B70, &sub_825A1B70,
     &FLAGS_native_model_animation_storage_},
    {0x825A11D0u, "sub_825A11D0 TrackSet::ReleaseArray", &__imp__sub_825A11D0, &sub_825A11D0,
     &FLAGS_native_model_animation_storage_},
    {0x825A1BA8u, "sub_825A1BA8 TrackSet::Release", &__imp__sub_825A1BA8, &sub_825A1BA8,
     &FLAGS_native_model_animation_storage_},
    {0x825A1E08u, "sub_825A1E08 TrackSet::SetupFloat4", &__imp__sub_825A1E08, &sub_825A1E08,
     &FLAGS_native_model_animation_storage_},
    {0x825A1BE8u, "sub_825A1BE8 TrackSet::SetupFloat", &__imp__sub_825A1BE8, &sub_825A1BE8,
     &FLAGS_native_model_animation_storage_},
    {0x825A1218u, "sub_825A1218 TrackSet::Setup32", &__imp__sub_825A1218, &sub_825A1218,
     &FLAGS_native_model_animation_storage_},
    {0x825A1A38u, "sub_825A1A38 TrackSet::Setup208", &__imp__sub_825A1A38, &sub_825A1A38,
     &FLAGS_native_model_animation_storage_},
}};
static_assert(guest::AddressesUnique(kTrackSetOverrides));

}  // namespace model_animation
