// CourseLights::Nearest (guest 0x820F4128) natively: the course lights of the
// scenery entries filled this frame that lie nearest a point, within a
// distance and a cone, close lights merged, the nearest kept up to a count.
// Four lights of a group are tested at once; the lights a multi-pass group
// passed on its first pass are replayed on its later passes. It writes the
// same words as the translated function: the result records and r3.
#pragma once

#include <cstdint>

#include "kivo/ppc_context.h"

namespace hooks::nearest_lights {

inline constexpr uint32_t kFunction = 0x820F4128u;
inline constexpr uint32_t kMostLights = 32;     // a larger `max` finds nothing
inline constexpr uint32_t kMostRecorded = 64;   // a group's first-pass lights kept for its replay
inline constexpr uint32_t kResultSize = 32;     // x, y, z, the one word, four colour words
inline constexpr uint32_t kOneWord = 0x82000A30u;  // every result's fourth word

// The arguments: r3 the scenery, r4 the output, r5 the point (three f32), r6
// `max`, r9 the cone direction (its 16-byte block), f1 the merge radius R,
// f2 the largest squared distance D^2 and f3 the smallest cosine K (both
// exactly f32 values: the override runs the translated code otherwise).
struct Query {
    uint32_t scenery;
    uint32_t out;
    uint32_t point;
    uint32_t max;
    uint32_t cone;
    double radius;
    float largest_square;
    float smallest_cosine;
};

// Whether a double holds a value an f32 gives exactly (a NaN: one whose low
// 29 fraction bits are clear), by integer steps on its bits, so that the
// floating-point mode is neither read nor changed.
bool IsSingleValue(double value);

// uint32_t CourseLights::Nearest(Scenery* scenery, Result* out, const float*
// point, uint32_t max, ..., const Vec4* cone, float R, float D2, float K):
// the number of result records written to `out`. `fp_control` is the MXCSR
// image the caller runs scalar code with; the search's vector steps run with
// the flush bits set on top of it, and it is in force again on return.
uint32_t Nearest(uint8_t* base, const Query& query, uint32_t fp_control);

// The override's native path: when f2 and f3 hold f32 values, clears the
// flush mode, runs Nearest on the registers and leaves its count in r3 (no
// other register, and no guest word but the result records, changes);
// otherwise changes nothing and answers false, and the translated code runs.
bool RunNative(PPCContext& ctx, uint8_t* base);
// The override's native side: RunNative, else the translated code.
void Adapt(PPCContext& ctx, uint8_t* base);

}  // namespace hooks::nearest_lights
