// Flags of the collision world's narrow phase and shapes. They
// register in this order, after the files before this one in
// src/flag_sources.cmake.
#include "base/flags.h"

QEL_BOOL_FLAG(native_collision, true,
    "Run the collision world's narrow phase and its shapes (docs/functions/collision.md: the "
    "box's methods and accessors, BoxShape::RelativeCenter sub_820BA5D8, "
    "BoxShape::RelativePlacement sub_820BA408 and the others; the shape records; the shapes' "
    "lifetime, with --native_heap; the box-box separation tests; the pair's next check time; "
    "impacts; push-outs; the pair's solving and response; the query and its contact) natively "
    "instead of through the translated code (the same words, bit for bit; checked by "
    "--run_harnesses=collision)")
