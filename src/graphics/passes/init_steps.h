// The passes' set-up in steps, each making one group of the fixed objects
// into the State: true when all of its objects exist, false (with the handle
// that failed left null, and no line: Init logs the passes' resources line)
// otherwise. Init (init.cpp) runs them in order.
#pragma once

#include "graphics/passes/state.h"

namespace native {

// The gamma table's buffer, its set layout, pipeline layout, pool and set
// (written with the output image and the buffer) and the compute pipeline;
// only when a table is chosen and the output image exists.
bool CreateGammaObjects(Passes::State& state);

// The mirror pool, the mirror set layout and one set per mirror (written),
// and the draw constants' set layout.
bool CreateDrawSetLayouts(Passes::State& state);

// The draws' default sampler.
bool CreateDefaultSampler(Passes::State& state);

// The six 1 x 1 placeholder images, white and zero, filled by one command
// buffer and left ready for shaders to read.
bool CreatePlaceholders(Passes::State& state);

// The composition's set layout, pipeline layout, three shader modules and
// nearest sampler, and one descriptor pool per frame in flight.
bool CreateCompositionObjects(Passes::State& state);

}  // namespace native
