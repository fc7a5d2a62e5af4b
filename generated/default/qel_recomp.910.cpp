// Translated functions: the lit model's group 2 and group 3 draws, which run
// the glow draws' one body (qel_recomp.909.cpp) with their rows: each draws
// its flag-switched parts and its last part, then the camera-facing glows
// at its parts 0 to 3, group 2's in (c30, c30, c30, c30), group 3's in
// (c30, c34, c34, c30) and fading by their projected size.
#include <cstdint>

#include "glow_pass.h"
#include "qel_pch.h"
#include "records/lit_model.h"
#include "records/model_glows.h"

namespace {

using glow_pass::Colour;
using glow_pass::Settings;
namespace parts = lit_model_parts;
namespace flags = lit_model_flags;

constexpr uint8_t Part(uint32_t k) { return static_cast<uint8_t>(k); }
constexpr uint8_t Bit(uint32_t bit) { return static_cast<uint8_t>(bit); }

// Group 2: part 5 switched, part 6 valued; white glows.
constexpr Settings kGroup2 = {
    &model_glows_sites::kGroup2, false, 0,
    {{{Bit(flags::kFirstSwitched), Part(parts::kGroup2SwitchedPart)}}}, 1,
    parts::kGroup2EntryPart, true, Colour::kWhite,
    0, parts::kGlowParts, parts::kGlowParts, false, {{1, 1, 1}}, false};

// Group 3: parts 9 and 10 switched, part 11 drawn; red glows that fade.
constexpr Settings kGroup3 = {
    &model_glows_sites::kGroup3, false, 0,
    {{{Bit(flags::kFirstSwitched), Part(parts::kGroup3SwitchedParts[0])},
      {Bit(flags::kSecondSwitched), Part(parts::kGroup3SwitchedParts[1])}}}, 2,
    parts::kGroup3LastPart, false, Colour::kRed,
    0, parts::kGlowParts, parts::kGlowParts, false, {{1, 0, 1}}, true};

static_assert(parts::kGroup2EntryPart < parts::kGroup2Parts && parts::kGroup3LastPart < parts::kGroup3Parts);
static_assert(flags::kFirstSwitched == model_glows::kGlowOn && flags::kNoGlow == model_glows::kGlowOff);

}  // namespace

// sub_820E61D8 PoolB6::DrawGroup2(r3 group, r4 CarDrawBlock, r5 pass).
PPC_FUNC_IMPL(__imp__sub_820E61D8) { glow_pass::Draw(ctx, base, kGroup2); }

// sub_820E5B08 PoolB6::DrawGroup3(r3 group, r4 CarDrawBlock, r5 pass).
PPC_FUNC_IMPL(__imp__sub_820E5B08) { glow_pass::Draw(ctx, base, kGroup3); }
