// A star definition has room for six lines. The title's star table keeps
// within that, but nothing checks it: a longer entry would run StarDef::Init
// over the star's inclination and tint colours, and from about 15 lines
// over the glow's texture and surface words. Both forms of StarDef::Init ask
// here how many lines to write.
#pragma once

#include <cstdint>

namespace post_effects {

// The lines to write for a star of `lines` lines at `star`: `lines`, or six
// when it is larger, with an error line (rate-limited) for the star.
uint32_t StarLinesToWrite(uint32_t star, uint32_t lines);

// For tests: the lines are counted from zero again.
void ResetStarBoundReportsForTest();

}  // namespace post_effects
