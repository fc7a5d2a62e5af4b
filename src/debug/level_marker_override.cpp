// PauseMenu::SetLevelMarker (sub_8220D040) with the call log in front of it:
// with --log_pause_movie set the call (its row node and level) is logged as
// the translation receives it, then the translation runs. The log only
// reads: the row's nodes are the same with the flag on or off.
#include "debug/flags.h"
#include "debug/log_call.h"
#include "qel_pch.h"

extern "C" void sub_8220D040(PPCContext& ctx, uint8_t* base) {
    if (FLAGS_log_pause_movie_storage_().get()) debug::LogCall("8220D040 node and flags by selection", ctx);
    __imp__sub_8220D040(ctx, base);
}
