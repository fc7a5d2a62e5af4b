// Flags of the frame pacer: the frame rate cap and its logs. They
// register in this order, after the files before this one in
// src/flag_sources.cmake.
#include "base/flags.h"

QEL_INT_FLAG(max_fps, 0,
    "Frame rate cap; 0 means unlimited")

// The frame pacer.
QEL_BOOL_FLAG(log_fps, false,
    "Log frames and game ticks per second")

// The frame-time log.
QEL_BOOL_FLAG(log_frame_times, false,
    "Log where frame time goes (main thread work, waits, render thread drawing and "
    "presenting, blending), every 2 s")
