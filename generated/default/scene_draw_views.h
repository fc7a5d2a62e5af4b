// The view loop of Scene::Draw (0x820C5DE8): a host function of the draw's
// translation that runs inside its frame, with its saved registers r23 to
// r31 and r31 = the scene (records/scene.h, scene_draw::frame).
#pragma once

#include <cstdint>

#include "qel_pch.h"

namespace scene_draw_views {

// Installs the default group keys, works out the player's car, then for each
// of `count` view records from guest `views` copies the record into the
// scene and, while its camera pass is enabled, publishes the pass's vector
// and matrix, sets the player cars' visibility words (race mode) and draws
// every claimed car model with the view's keys and flag word.
void DrawViews(PPCContext& ctx, uint8_t* base, uint32_t views, uint32_t count, bool race);

}  // namespace scene_draw_views
