// Flags of the debugging aids' replay statistics and thread CPU sampler (Part
// 1.109). They register in this order, after the files before this one in
// src/flag_sources.cmake.
#include "base/flags.h"

QEL_BOOL_FLAG(log_replay_commands, false,
    "Log how often each render command is replayed per frame, and sample arguments of the "
    "unidentified ones, every 2 s")

// The thread CPU sampler.
QEL_BOOL_FLAG(log_thread_cpu, false,
    "Log each busy thread's CPU use by name every 2 s (Linux only)")
