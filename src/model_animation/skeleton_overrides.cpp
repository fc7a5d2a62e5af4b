// The overrides of the skeleton's own operations: they read
// native_model_animation on every call. The heap rows' natives may decline,
// and so may the composition (a skeleton with a solver node); the translated
// function then runs from its start with the context the override was
// called with.
#include <xmmintrin.h>

#include <array>

#include "guest/fp_mode.h"
#include "guest/override.h"
#include "guest/register_words.h"
#include "model_animation/flags.h"
#include "model_animation/skeleton_natives.h"
#include "qel_pch.h"

namespace model_animation {
namespace {

using guest::Low;

// r3 = the object.
template <uint32_t (*Native)(uint8_t*, uint32_t)>
void AdaptConstruct(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    ctx.r3 = Native(base, Low(ctx.r3));
}

// A heap row: the native on r3, else the translated function on the context
// as it came. The frees do no float work and leave the flush mode alone.
template <bool (*Native)(uint8_t*, uint32_t), PPCFunc* Translated>
void AdaptFree(PPCContext& ctx, uint8_t* base) {
    if (!Native(base, Low(ctx.r3))) Translated(ctx, base);
}

void AdaptCursorClear(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    SkeletonCursorClear(base, Low(ctx.r3));
}

void AdaptLoadNodeValues(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    SkeletonLoadNodeValues(base, Low(ctx.r3), Low(ctx.r4));
}

// r3 = the count; no float work.
void AdaptNodeCount(PPCContext& ctx, uint8_t* base) { ctx.r3 = SkeletonNodeCount(base, Low(ctx.r3)); }

void AdaptApplyAnimation(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    SkeletonApplyAnimation(base, Low(ctx.r3));
}

// A composed skeleton leaves the flush mode set, as the translated
// composition's vector multiplies leave it; a declined one is composed by the
// translated function from the context as it came.
void AdaptUpdateMatrices(PPCContext& ctx, uint8_t* base) {
    const uint32_t control = ctx.fp_control;
    guest::ClearFlushMode(ctx);
    switch (SkeletonUpdateMatrices(base, Low(ctx.r3))) {
        case UpdateStatus::kNothing:
            break;
        case UpdateStatus::kComposed:
            if ((ctx.fp_control & guest::kFlushBits) != guest::kFlushBits) guest::SetFlushMode(ctx);
            break;
        case UpdateStatus::kDeclined:
            if (ctx.fp_control != control) {
                ctx.fp_control = control;
                _mm_setcsr(control);
            }
            __imp__sub_825998A0(ctx, base);
            break;
    }
}

}  // namespace
}  // namespace model_animation

namespace ma = model_animation;

QEL_OVERRIDE(sub_8259A140, native_model_animation, (&ma::AdaptConstruct<&ma::SkeletonBaseConstruct>))
QEL_OVERRIDE(sub_82599758, native_model_animation, (&ma::AdaptConstruct<&ma::SkeletonConstruct>))
QEL_OVERRIDE(sub_8259A228, native_model_animation, (&ma::AdaptFree<&ma::SkeletonBaseFree, &__imp__sub_8259A228>))
QEL_OVERRIDE(sub_8259A9D0, native_model_animation,
             (&ma::AdaptFree<&ma::SkeletonBaseDestruct, &__imp__sub_8259A9D0>))
QEL_OVERRIDE(sub_825999C8, native_model_animation, (&ma::AdaptFree<&ma::SkeletonDestruct, &__imp__sub_825999C8>))
QEL_OVERRIDE(sub_825997A0, native_model_animation,
             (&ma::AdaptFree<&ma::SkeletonFreeNodeValues, &__imp__sub_825997A0>))
QEL_OVERRIDE(sub_825A2068, native_model_animation, (&ma::AdaptCursorClear))
QEL_OVERRIDE(sub_825997E0, native_model_animation, (&ma::AdaptLoadNodeValues))
QEL_OVERRIDE(sub_82599880, native_model_animation, (&ma::AdaptNodeCount))
QEL_OVERRIDE(sub_825998A0, native_model_animation, (&ma::AdaptUpdateMatrices))
QEL_OVERRIDE(sub_825998B8, native_model_animation, (&ma::AdaptApplyAnimation))

namespace model_animation {

constexpr std::array<guest::OverrideRow, 11> kSkeletonOverrides = {{
    {0x8259A140u, "sub_8259A140 SkeletonBase::SkeletonBase", &__imp__sub_8259A140, &sub_8259A140,
     &FLAGS_native_model_animation_storage_},
    {0x82599758u, "sub_82599758 Skeleton::Skeleton", &__imp__sub_82599758, &sub_82599758,
     &FLAGS_native_model_animation_storage_},
    {0x8259A228u, "sub_8259A228 SkeletonBase::Free", &__imp__sub_8259A228, &sub_8259A228,
     &FLAGS_native_model_animation_storage_},
    {0x8259A9D0u, "sub_8259A9D0 SkeletonBase::~SkeletonBase", &__imp__sub_8259A9D0, &sub_8259A9D0,
     &FLAGS_native_model_animation_storage_},
    {0x825999C8u, "sub_825999C8 Skeleton::~Skeleton", &__imp__sub_825999C8, &sub_825999C8,
     &FLAGS_native_model_animation_storage_},
    {0x825997A0u, "sub_825997A0 Skeleton::FreeNodeValues", &__imp__sub_825997A0, &sub_825997A0,
     &FLAGS_native_model_animation_storage_},
    {0x825A2068u, "sub_825A2068 SkeletonCursor::Clear", &__imp__sub_825A2068, &sub_825A2068,
     &FLAGS_native_model_animation_storage_},
    {0x825997E0u, "sub_825997E0 Skeleton::LoadNodeValues", &__imp__sub_825997E0, &sub_825997E0,
     &FLAGS_native_model_animation_storage_},
    {0x82599880u, "sub_82599880 Skeleton::NodeCount", &__imp__sub_82599880, &sub_82599880,
     &FLAGS_native_model_animation_storage_},
    {0x825998A0u, "sub_825998A0 Skeleton::UpdateMatrices", &__imp__sub_825998A0, &sub_825998A0,
     &FLAGS_native_model_animation_storage_},
    {0x825998B8u, "sub_825998B8 Skeleton::ApplyAnimation", &__imp__sub_825998B8, &sub_825998B8,
     &FLAGS_native_model_animation_storage_},
}};
static_assert(guest::AddressesUnique(kSkeletonOverrides));

}  // namespace model_animation
