// The frame's display gamma (the `xbox_gamma` setting): the console's two
// tables of 256 10-bit outputs, one for a television (hdtv) and one for a
// plain power-law display (power), and what the gamma pass makes of a colour
// channel through one of them. Entry k is the output for the level k / 255.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "graphics/renderer_layout/extent.h"

namespace native {

inline constexpr uint32_t kFrameGammaEntries = 256;
using FrameGammaTable = std::array<uint16_t, kFrameGammaEntries>;

const FrameGammaTable& HdtvGammaTable();
const FrameGammaTable& PowerGammaTable();

// The table a setting chooses: "off" none, "hdtv" and "power" theirs (exact,
// case-sensitive); anything else logs a warning and chooses none.
const FrameGammaTable* ChooseFrameGamma(std::string_view setting);

// One red, green or blue value through the table as the gamma pass computes
// it: f = clamp(value, 0, 1) x 255, i = int(f), j = min(i + 1, 255),
// mix(T[i], T[j], f - i) / 1023. Alpha passes the pass unchanged.
float FrameGammaOutput(const FrameGammaTable& table, float value);

// The gamma pass's work groups of 8 x 8 over the whole frame extent.
Extent GammaDispatchGroups(Extent frame);

}  // namespace native
