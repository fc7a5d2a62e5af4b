// The overrides of the skeleton's own operations: they read
// native_model_animation on every call. The heap rows' natives may decline,
// and so may the composition (a skeleton with a solver node); the translated
// function then runs from its start with the context the override was
// called with.
#include <xmmintrin.h>

#include <array>

#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "guest/override.h"
#include "guest/register_words.h"
#include "model_animation/flags.h"
#include "model_animation/skeleton_natives.h"
#include "qel_pch.h"
#include "records/skeleton.h"

namespace model_animation {
namespace {

using guest::Low;

// Integer stores only: the flush mode stays. The base's constructor leaves r3
// whole as it came; the skeleton's answers the object's address.
void AdaptBaseConstruct(PPCContext& ctx, uint8_t* base) { SkeletonBaseConstruct(base, Low(ctx.r3)); }
void AdaptConstruct(PPCContext& ctx, uint8_t* base) { ctx.r3 = SkeletonConstruct(base, Low(ctx.r3)); }

// A heap row: the native on r3, else the translated function on the context
// as it came. The frees do no float work and leave the flush mode alone; r3
// = the last block freed, as the translated form leaves it.
template <bool (*Native)(uint8_t*, uint32_t, uint32_t*), PPCFunc* Translated>
void AdaptFree(PPCContext& ctx, uint8_t* base) {
    uint32_t r3 = 0;
    if (!Native(base, Low(ctx.r3), &r3)) {
        Translated(ctx, base);
        return;
    }
    ctx.r3 = r3;
}

void AdaptCursorClear(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    SkeletonCursorClear(base, Low(ctx.r3));
}

// Raw words only. Without node times nothing is done and the context stays as
// it came; otherwise r3 = the cursor, and the flush mode is clear, as the
// cursor's view leaves them.
void AdaptLoadNodeValues(PPCContext& ctx, uint8_t* base) {
    const uint32_t skeleton = Low(ctx.r3);
    if (!SkeletonLoadNodeValues(base, skeleton, Low(ctx.r4))) return;
    guest::ClearFlushMode(ctx);
    ctx.r3 = guest::load_be<uint32_t>(base, skeleton + skeleton::kCursors);
}

// r3 = the count; no float work.
void AdaptNodeCount(PPCContext& ctx, uint8_t* base) { ctx.r3 = SkeletonNodeCount(base, Low(ctx.r3)); }

// r3 and f1 as the last sample left them (as they came when no channel was
// sampled).
void AdaptApplyAnimation(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    SampleRegisters left;
    SkeletonApplyAnimation(base, Low(ctx.r3), &left);
    if (!left.sampled) return;
    ctx.r3 = left.r3;
    ctx.f1 = left.f1;
}

// Without node times the context stays as it came. A composed skeleton
// leaves the flush mode set, as the translated composition leaves it, and r3
// = the last product (the skeleton when there was none). A declined one is
// composed by the translated function from the context as it came.
void AdaptUpdateMatrices(PPCContext& ctx, uint8_t* base) {
    const uint32_t control = ctx.fp_control;
    guest::ClearFlushMode(ctx);
    uint32_t last_out = Low(ctx.r3);
    switch (SkeletonUpdateMatrices(base, Low(ctx.r3), &last_out)) {
        case UpdateStatus::kNothing:
            if (ctx.fp_control != control) {
                ctx.fp_control = control;
                _mm_setcsr(control);
            }
            break;
        case UpdateStatus::kComposed:
            if ((ctx.fp_control & guest::kFlushBits) != guest::kFlushBits) guest::SetFlushMode(ctx);
            ctx.r3 = last_out;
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

QEL_OVERRIDE(sub_8259A140, native_model_animation, (&ma::AdaptBaseConstruct))
QEL_OVERRIDE(sub_82599758, native_model_animation, (&ma::AdaptConstruct))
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
