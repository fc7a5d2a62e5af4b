// Flags of the graphics library's draw-state code:
// category "GPU", registered last of all (this file is the last in
// src/flag_sources.cmake).
#include "base/flags.h"

KIVO_DEFINE_BOOL_FLAG(half_pixel_offset, true, "Enable half pixel offset", "GPU")

KIVO_DEFINE_BOOL_FLAG(resolve_resolution_scale_fill_half_pixel_offset, true,
                      "Fill half pixel offset during resolution scale resolve", "GPU")
