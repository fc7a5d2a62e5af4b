/*
 * Stores two guest addresses as big-endian words at fixed places, unchecked, so a later call
 * simply replaces the earlier pair.
 */
#include "race_overlays/render_targets.h"

#include "guest/byte_order.h"
#include "records/overlay_sprites.h"

namespace race_overlays {

void SetRenderTargets(uint8_t* base, uint32_t queue, uint32_t list) {
    namespace targets = overlay_sprites::world_sprites::targets;
    guest::store_be<uint32_t>(base, targets::kQueue, queue);
    guest::store_be<uint32_t>(base, targets::kList, list);
    guest::LogRunning(once::kSetRenderTargets);
}

}  // namespace race_overlays
