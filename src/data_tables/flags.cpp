// Flags of the data tables. They register in this order, after the
// files before this one in src/flag_sources.cmake.
#include "base/flags.h"

QEL_BOOL_FLAG(native_data_tables, true,
    "Run the data tables (docs/functions/data-tables.md: SwapWord, sub_820C97D8; the entries' "
    "swaps, sub_82111AE0, sub_82111B30 and sub_821128E0; the loads' callbacks, sub_821170D8, "
    "sub_821170C0, sub_821170F0, sub_82116FF0 and sub_82117058; the accessors, sub_82117158, "
    "sub_82117178, sub_82116DA8, sub_82117190, sub_821171B0, sub_82117210 and sub_82117228) "
    "natively instead of through the translated code (same results; checked by "
    "--run_harnesses=data_tables)")
