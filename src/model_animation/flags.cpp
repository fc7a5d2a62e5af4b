// Flags of the model animation. They register in this order, after
// the files before this one in src/flag_sources.cmake.
#include "base/flags.h"

// Defines the one switch, on by default, that the model animation's overrides share. Even when it
// is on, a native form can decline before it writes anything: the drawer's constructor without a
// heap cell, a skeleton free whose array is no native heap block, or the matrix update when a node
// needs a look-at or two-bone solver.
QEL_BOOL_FLAG(native_model_animation, true,
    "Run the model animation (docs/functions/model-animation.md: Model::Animate, "
    "sub_82594B60; the track sets' constructor, release and set-ups, sub_825A1B70, "
    "sub_825A11D0, sub_825A1BA8, sub_825A1E08, sub_825A1BE8, sub_825A1218 and sub_825A1A38; "
    "their accessors, sampling and stepping, from sub_825A6670 to sub_825A10A8; the "
    "skeleton's constructors, destructors and frees, sub_82599758, sub_8259A140, "
    "sub_825999C8, sub_8259A9D0, sub_8259A228 and sub_825997A0; its cursor, node values, "
    "matrices and animation, sub_825A2068, sub_825A2090, sub_825997E0, sub_82599880, "
    "sub_825998A0, sub_8259C3A8, sub_825998B8 and sub_825A20E8; the primitive drawer's "
    "constructor, sub_825A1378; sub_825A18D8) natively instead of through the translated code "
    "(same results; checked by --run_harnesses=model_animation)")
