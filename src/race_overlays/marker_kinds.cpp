// The native forms of the marker and model-sprite kinds (marker_kinds.h),
// from the one table of groups and kinds the translations read
// (records/car_overlays_marker_steps.h).
#include "race_overlays/marker_kinds.h"

#include "guest/once_log.h"
#include "race_overlays/once_lines.h"
#include "race_overlays/views.h"
#include "records/car_overlays_marker_steps.h"

namespace race_overlays {

namespace ms = car_overlays::marker_steps;

uint32_t MarkerKind(uint8_t* base, uint32_t /*object*/, int32_t id, uint32_t fallback) {
    guest::LogRunning(once::kMarkerKind);
    for (const ms::MarkerGroup& g : ms::kMarkerGroups) {
        if (id < g.first || id > g.last) continue;
        if (NoSaveFlags(base, static_cast<uint32_t>(id)) != 0) return 0;
        for (int32_t n = g.first; n <= g.last; ++n) {
            if (SaveFlag199FA(base, static_cast<uint32_t>(n)) == 0) return 1;
        }
        return 2;
    }
    return fallback;
}

uint32_t ModelSpriteKind(int32_t id) {
    guest::LogRunning(once::kModelSpriteKind);
    for (const ms::SpriteKindRow& row : ms::kSpriteKinds) {
        if (row.id == id) return row.kind;
    }
    return 0;
}

}  // namespace race_overlays
