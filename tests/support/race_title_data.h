// Title data a race world writes before the race scene's build and the
// race's drawn ticks, as the title image holds it: the post effects' tables
// and settings the scene's build reads, and the race cameras' view classes.
#pragma once

#include "support/guest_image.h"

namespace test_support::race_title_data {

// The title data the race scene's build reads: the effect descriptors, the
// glare and star tables, the glow's class table and the EDRAM base word
// (support/post_effects_image.h), and the GPU format table whose bits per
// texel the texture headers size the render textures by
// (graphics_resources/resources_fixture.h). Without the format table every
// texture header answers 0 bytes. Besides: every class table of the effects
// the race creates (the glow's, the colour filter's, the depth blur's and the
// kept screen copy's) with their real functions, the stage settings and the
// effects' vertex element list.
void WriteSceneTitleData(const GuestImage& image);

// The race cameras' view classes (slot 0: each view's per-tick update) and
// the library camera's table's viewport-size and field-of-view slots.
void WriteCameraViewClasses(const GuestImage& image);

}  // namespace test_support::race_title_data
