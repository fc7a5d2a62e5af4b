// The one body of the four glow draws (records/model_glows.h): the model
// parts' slot-11 and slot-10 sets and the lit model's groups 2 and 3 run it
// with the settings of their row (qel_recomp.909.cpp holds the body and the
// set draws, 910.cpp the group draws).
#pragma once

#include <array>
#include <cstdint>

#include "kivo/ppc_context.h"
#include "records/model_glows.h"

namespace glow_pass {

// A part drawn when its bit of the draw block's flag byte is set.
struct Switched {
    uint8_t bit;
    uint8_t part;
};

enum class Colour : uint8_t {
    kRed,    // (c30, c34, c34, c30)
    kWhite,  // (c30, c30, c30, c30)
    kTable,  // ModelDraw::LookupPair(row r6, column r7) at entry
};

struct Settings {
    const model_glows_sites::Sites* sites;
    bool needs_part0;          // returns at once while part 0's model word is 0
    uint32_t own_world;        // 0: the switched and last parts take D + 16; else this set offset
    std::array<Switched, 5> switched;
    uint32_t switched_count;
    uint32_t last_part;        // drawn after the switched parts
    bool last_value;           // ... after SetKind1002Value with D + 636
    Colour colour;
    uint32_t glow_first;       // the glow parts [first, end)
    uint32_t glow_end;
    uint32_t gated_from;       // glow parts from here on only while bit 0x40 is set
    bool alternate_on;         // bit 0x40 alone turns the glows on
    std::array<uint8_t, 3> switches;  // ComputePartMatrices' r8, r9, r10
    bool fade;                 // the entry values follow the glow's scale
};

// r3 the set or group, r4 the CarDrawBlock, r5 the camera pass (r6, r7 the
// colour's row and column for Colour::kTable).
void Draw(PPCContext& ctx, uint8_t* base, const Settings& settings);

}  // namespace glow_pass
