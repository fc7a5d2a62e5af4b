// Flags of the action mappers. They register in this order, after
// the files before this one in src/flag_sources.cmake.
#include "base/flags.h"

QEL_BOOL_FLAG(native_action_mappers, true,
    "Run the action mappers (docs/functions/action-mappers.md: the repeat and curve objects' "
    "updates; the listeners' held test; the client list; the update, ActionMappers::Update "
    "sub_8210B018, ActionMapper::Update sub_8210C370 and the others; the read slots; the "
    "setters; ActionMappers::Configure sub_8209F228; the set-up; the mapper's constructor; "
    "ActionMapper::Bind sub_8210B270, InputClientList::BindAll sub_8210AF08 and "
    "ActionMappers::Init sub_8209F430, with --native_heap) natively instead of through the "
    "translated code (same results; checked by --run_harnesses=action_mappers)")
