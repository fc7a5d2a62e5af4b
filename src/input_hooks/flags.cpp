// Flags of the hooks around the title's input: the action mappers' update on
// logic passes. They register in this order, after the files before
// this one in src/flag_sources.cmake.
#include "base/flags.h"

QEL_BOOL_FLAG(input_mappers_by_tick, true,
    "Update the action mappers (sub_8210B018) on logic passes only, so menu input repeats at "
    "the game's rate at any frame rate")
