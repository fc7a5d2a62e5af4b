// The native forms of the car overlays' marker and model-sprite kinds. They
// write nothing: each answers from the save records (read through the
// racers' save-flag natives) or from the id alone.
#pragma once

#include <cstdint>

namespace race_overlays {

// sub_82122EA8 CarOverlays::MarkerKind(this, id, default): the default for
// an id in no marker group; else 0 when the racer has neither save flag,
// 2 when SaveFlag199FA holds for every id of its group, 1 otherwise. The
// object is not read.
uint32_t MarkerKind(uint8_t* base, uint32_t object, int32_t id, uint32_t fallback);
// sub_82123188 CarOverlays::ModelSpriteKind(this, id): the kind of the
// car's model sprites, 0 for any id the table does not name.
uint32_t ModelSpriteKind(int32_t id);

}  // namespace race_overlays
