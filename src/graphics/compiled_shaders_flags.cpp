// Flags of the stored compiled shaders. They register in this
// order, after the files before this one in src/flag_sources.cmake.
#include "base/flags.h"

QEL_BOOL_FLAG(use_hardcoded_shaders, true,
    "Use the shaders the game's HLSL compiler made from the HLSL in the image, kept in the "
    "table of compiled shaders (src/graphics/compiled_shaders), instead of compiling them at "
    "boot (D3DXCompileShader sub_822B8F10); they are the bytes the boot's compiles make")
