// The order of the device's state setter tables as the title's own code
// addresses them, for the test worlds that write the title's default-state
// tables (0x826388F8, 0x82638D78).
//
// A render-state item {setter offset, value} reaches the setter whose address
// the device keeps at +0x38 + offset; Device::SetDefaultState stores entry i
// of the title's render-state table there (offset 4i). Likewise a sampler
// item {sampler, setter offset, value} reaches +0x1B8 + offset, entry
// offset / 4 of the sampler table. So the title's table must hold at entry
// k / 4 the setter that the title's items with offset k mean.
//
// Each offset the title's recorders use is placed where what the use does
// says it must be; the comment beside it names the use that pins it. Every
// other setter takes a free offset beside its family: the world's choice,
// marked "(placed)", which no use of the title pins. The title's items begin
// at offset 40 (the z enable); the ten entries below it name the title's
// empty function, and the 85 render-state setters with the scissor test
// fill offsets 40 to 380 exactly.
//
// Each row also gives the default the world writes into the table: the
// value the title's uses restore or leave as the normal state, or the
// device set-up's value, where a use shows one; 0 elsewhere.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "c_runtime/setup_functions.h"
#include "graphics/device_state/blend_states.h"
#include "graphics/device_state/default_state.h"
#include "graphics/device_state/render_states.h"
#include "graphics/device_state/samplers.h"

namespace test_support::render_state_order {

// The setters' guest addresses by name.
namespace setter {
#define QEL_SETTER_BY_NAME(address, name, kind) inline constexpr uint32_t k##name = 0x##address##u;
QEL_RENDER_STATE_SETTERS(QEL_SETTER_BY_NAME)
QEL_BLEND_STATE_SETTERS(QEL_SETTER_BY_NAME)
inline constexpr uint32_t kScissorTestEnable = 0x822A3D20u;
namespace sampler {
QEL_SAMPLER_STATE_SETTERS(QEL_SETTER_BY_NAME)
}  // namespace sampler
#undef QEL_SETTER_BY_NAME
}  // namespace setter

// One entry of a table: the setter offset, the setter, the default value.
struct State {
    uint32_t offset, setter, value;
};

namespace s = setter;

inline constexpr State kRenderStates[] = {
    // Depth and stencil.
    {40, s::kZEnable, 1},        // pinned: the view and screen groups' quads turn 40 off; the effects'
                                 // end block and the screen copy's close set it back to 1
    {44, s::kZFunc, 6},          // pinned: 6 beside 40 and 48 in every depth block (the handler's chunks,
                                 // the glow's merge), the z function the device's set-up gives
    {48, s::kZWriteEnable, 1},   // pinned: the sprites turn z-writes off for their chunk and back to 1;
                                 // the models' draw mode word selects it
    {52, s::kStencilEnable, 0},  // the handler's depth blocks hold it at 0 beside 40, 44 and 48: stencil
                                 // off (no use sets it otherwise; placed with the depth states)
    // Rasterisation and blending.
    {56, s::kCullMode, 0},                 // pinned: the models' face orders 2 and 6 (exchanged when mirrored),
                                           // 0 for the screen quads
    {60, s::kAlphaBlendEnable, 0},         // pinned: on for the sprites, the UI and the history blend,
                                           // off again after them
    {64, s::kSeparateAlphaBlendEnable, 0}, // (placed)
    {68, s::kBlendFactor, 0},              // (placed)
    {72, s::kSrcBlend, 1},                 // pinned: source factor 6 with destination 7 when blending, 1 with
                                           // 0 without (the rectangles' blend switch off)
    {76, s::kDestBlend, 0},                // pinned: beside 72, as above
    {80, s::kBlendOp, 0},                  // the light glows' and the UI's additive modes set 0 and 4 with
                                           // their two factors: the colour operation
    {84, s::kSrcBlendAlpha, 1},            // (placed), its default as the colour source factor's
    {88, s::kDestBlendAlpha, 0},           // (placed)
    {92, s::kBlendOpAlpha, 0},             // (placed)
    // Alpha test.
    {96, s::kAlphaTestEnable, 0},  // pinned: off for the sprites and the effects, on for marked entries
    {100, s::kAlphaRef, 0},        // pinned: 64 whenever 96 turns on (marked entries, the glows'
                                   // depth mode 2), else the entry's own value: the reference
    {104, s::kAlphaFunc, 0},       // pinned: 4 or 6 beside 96 and 100 in the handler's chunks, a
                                   // comparison like the z function's 6
    {108, s::kTwoSidedStencilMode, 0},  // (placed), the stencil family after the alpha test
    {112, s::kStencilFunc, 0},
    {116, s::kStencilFail, 0},
    {120, s::kStencilZFail, 0},
    {124, s::kStencilPass, 0},
    {128, s::kCcwStencilFunc, 0},
    {132, s::kCcwStencilFail, 0},
    {136, s::kCcwStencilZFail, 0},
    {140, s::kCcwStencilPass, 0},
    {144, s::kStencilRef, 0},
    {148, s::kStencilMask, 0},
    {152, s::kStencilWriteMask, 0},
    {156, s::kCcwStencilRef, 0},
    {160, s::kCcwStencilMask, 0},
    {164, s::kCcwStencilWriteMask, 0},
    {168, s::kHiStencilEnable, 0},
    {172, s::kHiStencilWriteEnable, 0},
    {176, s::kHiStencilFunc, 0},
    {180, s::kHiStencilRef, 0},
    {184, s::kFillMode, 0},            // (placed)
    {188, s::kAlphaToMaskEnable, 0},   // (placed)
    {192, s::kAlphaToMaskOffsets, 0},  // (placed)
    {196, s::kClipPlaneEnable, 0},     // (placed)
    {200, s::kScissorTestEnable, 0},   // pinned: a quad without clipping and the scissor reset (the
                                       // whole-screen rectangle) set it to 0
    {204, s::kSlopeScaleDepthBias, 0}, // pinned as a pair with 208: the handler's chunk 8 sets both to
                                       // title floats, chunk 9 both back to the zero word; which of the
    {208, s::kDepthBias, 0},           // two is which no use tells (placed in the setters' order)
    {212, s::kColorWriteEnable, 0xF},  // pinned: the handler's chunks 11 to 15 set 1, 2, 4, 8, then 15:
                                       // one channel at a time, then all four
    {216, s::kColorWriteEnable1, 0},   // (placed) beside target 0's, at 0 as the device's set-up leaves
    {220, s::kColorWriteEnable2, 0},   // the other three targets
    {224, s::kColorWriteEnable3, 0},
    {228, s::kWrap0, 0},  // (placed), the sixteen wraps in order
    {232, s::kWrap1, 0},
    {236, s::kWrap2, 0},
    {240, s::kWrap3, 0},
    {244, s::kWrap4, 0},
    {248, s::kWrap5, 0},
    {252, s::kWrap6, 0},
    {256, s::kWrap7, 0},
    {260, s::kWrap8, 0},
    {264, s::kWrap9, 0},
    {268, s::kWrap10, 0},
    {272, s::kWrap11, 0},
    {276, s::kWrap12, 0},
    {280, s::kWrap13, 0},
    {284, s::kWrap14, 0},
    {288, s::kWrap15, 0},
    {292, s::kPrimitiveResetEnable, 0},  // (placed)
    {296, s::kPrimitiveResetIndex, 0},   // (placed)
    {300, s::kTessellationMode, 0},      // (placed)
    {304, s::kViewportEnable, 1},        // pinned: every quad given in pixels of the 1280 x 720 screen (the
                                         // UI's, the font's, the screen copy's, the effects') turns it off
                                         // and sets it back to 1 after
    {308, s::kHighPrecisionBlendEnable, 1},   // pinned: four states the effects' begin block sets to 0 and
    {312, s::kHighPrecisionBlendEnable1, 1},  // their end block back to 1, the value the device's set-up
    {316, s::kHighPrecisionBlendEnable2, 1},  // gives the four targets' high-precision blending; the
    {320, s::kHighPrecisionBlendEnable3, 1},  // history blend turns them on for its blend (not the colour
                                              // writes: 212 is target 0's)
    {324, s::kHalfPixelOffset, 0},  // on only for the effects' texel-for-texel passes (begin 1, end 0; the
                                    // handler's sequence A 0): the half-pixel offset (placed by that use)
    {328, s::kMultiSampleAntiAlias, 1},  // the base chunk sets 328 to 1 beside 332
    {332, s::kMultiSampleMask, 0xFFFF},  // pinned: the base chunk's 0xFFFF, a mask of 16 bits, which is
                                         // what the sample mask keeps
    {336, s::kPointSize, 0},  // (placed), points and tessellation
    {340, s::kPointSizeMin, 0},
    {344, s::kPointSizeMax, 0},
    {348, s::kPointSpriteEnable, 0},
    {352, s::kMaxTessellationLevel, 0},
    {356, s::kMinTessellationLevel, 0},
    {360, s::kGuardBandX, 0},  // (placed), the bands
    {364, s::kGuardBandY, 0},
    {368, s::kDiscardBandX, 0},
    {372, s::kDiscardBandY, 0},
    {376, s::kPresentInterval, 0},  // (placed); the default state keeps the interval it found
    {380, s::kPresentImmediateThreshold, 0},
};

namespace ss = setter::sampler;

inline constexpr State kSamplerStates[] = {
    {0, ss::kAddressU, 0},  // pinned: the sampler items begin at 0 with address u; 0 and 4 take the
    {4, ss::kAddressV, 0},  // same value together (2) wherever the title clamps a texture
    {8, ss::kAddressW, 0},  // (placed) after u and v
    {12, ss::kBorderColor, 0},  // (placed)
    {16, ss::kMagFilter, 0},    // pinned: the magnification filter (linear 1 for the effects and UI)
    {20, ss::kMinFilter, 0},    // pinned: the minification filter, set with 16
    {24, ss::kMipFilter, 0},    // set to 2 with the two filters wherever both are: the mip filter
    {28, ss::kMipMapLodBias, 0},    // (placed): the models' full draw gives it a value of their own
    {32, ss::kMaxMipLevel, 0},      // (placed)
    {36, ss::kMaxAnisotropy, 0},    // (placed): stage 6 sets it to 3 with both filters at 4
    {40, ss::kMinMipLevel, 0},      // (placed)
    {44, ss::kMagFilterZ, 0},       // (placed)
    {48, ss::kMinFilterZ, 0},       // (placed)
    {52, ss::kSeparateZFilterEnable, 0},  // (placed)
    {56, ss::kAnisotropyBias, 0},         // (placed)
    {60, ss::kTrilinearThreshold, 0},     // (placed)
    {64, ss::kHGradientExpBias, 0},       // (placed)
    {68, ss::kVGradientExpBias, 0},       // (placed)
    {72, ss::kWhiteBorderColorW, 0},      // (placed)
    {76, ss::kPointBorderEnable, 0},      // (placed)
};

// The table entry k holds: its setter (the title's empty function where no
// state is placed) and its default.
struct Entry {
    uint32_t setter = c_runtime::kEmptyDestructor, value = 0;
};

template <size_t Count, size_t Rows>
constexpr std::array<Entry, Count> TableOf(const State (&states)[Rows]) {
    std::array<Entry, Count> table{};
    for (const State& state : states) {
        // An offset off the table, misaligned or placed twice fails the build.
        if (state.offset % 4 != 0 || state.offset / 4 >= Count) throw "offset outside the table";
        if (table[state.offset / 4].setter != c_runtime::kEmptyDestructor) throw "offset placed twice";
        table[state.offset / 4] = {state.setter, state.value};
    }
    return table;
}

inline constexpr auto kRenderTable = TableOf<graphics::device_state::kRenderStateCount>(kRenderStates);
inline constexpr auto kSamplerTable = TableOf<graphics::device_state::kSamplerStateCount>(kSamplerStates);

// Every setter of the device's lists is placed once, and nothing else is.
template <size_t Rows, size_t Count>
constexpr bool EachOnce(const State (&states)[Rows], const std::array<uint32_t, Count>& setters) {
    if (Rows != Count) return false;
    for (const uint32_t wanted : setters) {
        size_t found = 0;
        for (const State& state : states) found += state.setter == wanted ? 1 : 0;
        if (found != 1) return false;
    }
    return true;
}

#define QEL_SETTER_ADDRESS(address, name, kind) 0x##address##u,
static_assert(EachOnce(kRenderStates, std::array{QEL_RENDER_STATE_SETTERS(QEL_SETTER_ADDRESS)
                                                     QEL_BLEND_STATE_SETTERS(QEL_SETTER_ADDRESS) s::kScissorTestEnable}));
static_assert(EachOnce(kSamplerStates, std::array{QEL_SAMPLER_STATE_SETTERS(QEL_SETTER_ADDRESS)}));
#undef QEL_SETTER_ADDRESS

// The offset of a setter in the render-state table (the test's own look-up,
// for expectations that name a state by its setter).
constexpr uint32_t RenderOffsetOf(uint32_t setter_address) {
    for (const State& state : kRenderStates)
        if (state.setter == setter_address) return state.offset;
    throw "no such render-state setter";
}

}  // namespace test_support::render_state_order
