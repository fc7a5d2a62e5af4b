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
// (graphics_resources/resources_fixture.h), with the EDRAM colour codes the
// title's table gives the formats colour targets are made in (the back
// buffer's 8:8:8:8 code 0, the main view's 2:10:10:10 float code 3) and the
// screen texture's format's 32 bits per texel. Without the format table
// every texture header answers 0 bytes. Besides: every class table of the effects
// the race creates (the glow's, the colour filter's, the depth blur's and the
// kept screen copy's) with their real functions, the stage settings and the
// effects' vertex element list.
void WriteSceneTitleData(const GuestImage& image);

// The race cameras' view classes (slot 0: each view's per-tick update) and
// the library camera's table's viewport-size and field-of-view slots.
void WriteCameraViewClasses(const GuestImage& image);

// The tiling layout the title image holds, at `layout`, and the word that
// names it (0x8260034C), which the resolve targets' creation sizes its
// second target set by: two-sample tiles, the screen in two bands of 1280
// pixels, rows 0 to 368 and 368 to 720. The layout takes 48 bytes.
inline constexpr uint32_t kTilingLayoutBytes = 48;
void WriteTilingLayout(const GuestImage& image, uint32_t layout);

}  // namespace test_support::race_title_data
