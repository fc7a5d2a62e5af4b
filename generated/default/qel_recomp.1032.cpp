// Translated steps of Scene::Draw: the cars' auxiliary camera passes.
#include <cstdint>

#include "qel_pch.h"
#include "records/scene.h"
#include "scene_draw_parts.h"

namespace scene_draw_guest {

void PrepareCarPasses(PPCContext& __restrict ctx, uint8_t* base) {
    (void)base;
    // Not translated yet: stop as an unbuilt callee does.
    guest::FailUnresolvedCall(static_cast<uint32_t>(ctx.lr), 0x820C5DE8u);
}

}  // namespace scene_draw_guest
