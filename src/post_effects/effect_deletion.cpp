/*
 * Runs an effect's deleting destructor natively, driven by a table of offsets and table addresses
 * for its kind. It first decides whether it can do the whole job, because a refusal makes the
 * caller run the translated destructor on the same object from the start. The releases go through
 * DestroyCalls, so guest code may run in the middle of the teardown.
 */
#include "post_effects/effect_deletion.h"

#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "memory/crt_allocators.h"
#include "memory/native_heap.h"
#include "records/glow.h"

namespace post_effects {

namespace {

// The deleting destructor's line and the destructor's, by kind.
QEL_ONCE_LABEL(kGlowDeleteOnce, "sub_821389C8 Glow::~Glow (deleting)")
QEL_ONCE_LABEL(kGlowDestructOnce, "sub_82136E30 Glow::~Glow")
QEL_ONCE_LABEL(kColorFilterDeleteOnce, "sub_82138570 ColorFilter::~ColorFilter (deleting)")
QEL_ONCE_LABEL(kColorFilterDestructOnce, "sub_821351A8 ColorFilter::~ColorFilter")
QEL_ONCE_LABEL(kMotionBlurDeleteOnce, "sub_821385C0 MotionBlur::~MotionBlur (deleting)")
QEL_ONCE_LABEL(kMotionBlurDestructOnce, "sub_82136390 MotionBlur::~MotionBlur")

struct KindOnce {
    guest::OnceLabel* deleting;
    guest::OnceLabel* destructor;
};
// Indexed by the kind's number, so the rows must keep the order of deletion::kKinds, which
// DeleteEffect reads with the same index.
const KindOnce kOnce[3] = {
    {&kGlowDeleteOnce, &kGlowDestructOnce},
    {&kColorFilterDeleteOnce, &kColorFilterDestructOnce},
    {&kMotionBlurDeleteOnce, &kMotionBlurDestructOnce},
};

}  // namespace

std::optional<uint32_t> DeleteEffect(uint8_t* base, EffectKind kind, uint32_t object, uint32_t flags,
                                     const DestroyCalls& calls) {
    const uint32_t k = static_cast<uint32_t>(kind);
    // The adapters pass only their own kinds; any other has no destructor.
    if (k >= 3) return std::nullopt;
    guest::LogRunning(*kOnce[k].deleting);
    const bool free_object = (flags & effect::kDeleteFree) != 0;
    // Ownership matters only when the object is to be freed: flags 2 leaves bit 0 clear and skips
    // this test, flags 1 does not.
    if (free_object && object != 0 && !memory::IsHeapBlock(object)) return std::nullopt;

    guest::LogRunning(*kOnce[k].destructor);
    const deletion::KindWords& words = deletion::kKinds[k];
    guest::store_be<uint32_t>(base, object + effect::kTable, words.table);
    for (uint32_t i = 0; i < words.surface_count; ++i) calls.release_surface(object + words.surfaces[i]);
    for (uint32_t i = 0; i < words.texture_count; ++i) calls.release_render_texture(object + words.textures[i]);
    // Stored after the last release, so guest code called by the releases still finds the kind's
    // own table in the object.
    guest::store_be<uint32_t>(base, object + effect::kTable, effect::kBaseClassTable);
    // Comes last because the store above writes into the block. The address returned afterwards is
    // only the destructor's result and must not be read through once freed.
    if (free_object) memory::crt::OperatorDelete(object);
    return object;
}

}  // namespace post_effects
