// Flags of the title's narrow string. They register in this order,
// after the files before this one in src/flag_sources.cmake.
#include "base/flags.h"

QEL_BOOL_FLAG(native_std_string, true,
    "Run the title's standard-library narrow string (docs/functions/std-string.md: _Tidy, "
    "assign, append, allocation, _Copy and _Grow, and the constructors, with --native_heap "
    "where they allocate; the wildcard replace, sub_82593088, with its find and search, "
    "sub_82592970 and sub_82592740, whose replace on a match stays translated) natively "
    "instead of through the translated code (same results; checked by "
    "--run_harnesses=std_string)")
