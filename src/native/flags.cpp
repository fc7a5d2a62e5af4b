// Flags of the native renderer's buffer and physical-write logs.
// They register in this order, after the files before this one in
// src/flag_sources.cmake.
#include "base/flags.h"

QEL_BOOL_FLAG(native_renderer_log_buffers, false,
    "Log the vertex and index buffer objects draws bind, and where their data comes from (a "
    "debugging aid for the native renderer)")

QEL_BOOL_FLAG(native_renderer_log_physical_writes, false,
    "Log memcpy's writes into the physical views by thread, pass and caller, and whether they "
    "land in vertex or index data drawn around them (a debugging aid for the native renderer)")
