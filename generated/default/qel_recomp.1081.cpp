// Translated function: the depth blur's deleting destructor, slot 1 of its
// table: DepthBlur::~DepthBlur, then the free when bit 0 of the flags is set.
#include <cstdint>

#include "guest_frames.h"
#include "effect_base_steps.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/post_effects.h"

namespace dr = post_effects::depth_blur_record;

using namespace ppc_ops;
using effect_base_steps::DestructThenFree;

namespace {
static_assert(post_effects::kClasses[1].deleting_destructor == dr::kDeletingDestructor);
static_assert(post_effects::fn::kDepthBlurDestruct == 0x82134618u && post_effects::fn::kFree == 0x825A9B58u);
}  // namespace

// sub_82138520 DepthBlur::~DepthBlur (deleting)(r3 object, r4 flags) -> r3
// the object. r31 object, r30 flags.
PPC_FUNC_IMPL(__imp__sub_82138520) {
    guest_frames::Open(ctx, base, dr::kDeleteFrame, dr::kDeleteSaved);
    // bl DepthBlur::~DepthBlur; the free
    DestructThenFree(ctx, base, &sub_82134618, dr::kDeleteDestruct, dr::kDeleteFree);
    guest_frames::Close(ctx, base, dr::kDeleteFrame, dr::kDeleteSaved);
}
