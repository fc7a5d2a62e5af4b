// Flags of the graphics library's command list. They register in
// this order, after the files before this one in src/flag_sources.cmake.
#include "base/flags.h"

QEL_BOOL_FLAG(native_command_list, true,
    "Run the graphics library's command list functions (CommandList's constructor "
    "sub_8258C960, Flip sub_8258C9C0, BeginTick sub_8258C998, OpenChunk sub_8258C9D0, "
    "CloseChunk sub_8258CA50, ChunkSlots sub_8258CA88, AllocateVertices sub_8258CB08, "
    "AllocateBytes sub_8258CB98, AllocateResolve sub_8258CC30) natively instead of through "
    "the translated code (same results; checked by --run_harnesses=command_list)")
