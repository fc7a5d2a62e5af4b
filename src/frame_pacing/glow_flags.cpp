// Flags of the glow's blending. They register in this order, after
// the files before this one in src/flag_sources.cmake.
#include "base/flags.h"

QEL_BOOL_FLAG(blend_glow, true,
    "Blend the glow's strength and history weight between ticks")

QEL_BOOL_FLAG(glow_history_every_frame, true,
    "Write the glow's history every frame, its weight scaled to the frame's share of a tick, "
    "instead of once a tick")

QEL_BOOL_FLAG(log_glow_recorder, false,
    "Log the glow recorder's history flags and weights, every 2 s")
