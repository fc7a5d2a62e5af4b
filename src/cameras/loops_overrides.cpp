// The overrides of the camera passes' loops: draw steps of the debugging
// aids (loops_hooks.cpp) that read native_cameras on every call.
#include "cameras/loops.h"
#include "qel_pch.h"

// sub_8209F8A0 CameraPasses::RecordBegins().
extern "C" void sub_8209F8A0(PPCContext& ctx, uint8_t* base) { hooks::RecordBeginsStep(ctx, base); }

// sub_8209F900 CameraPasses::RecordEnds().
extern "C" void sub_8209F900(PPCContext& ctx, uint8_t* base) { hooks::RecordEndsStep(ctx, base); }
