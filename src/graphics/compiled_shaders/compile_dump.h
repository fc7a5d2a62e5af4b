// The dump mode of the title's HLSL compiler, for making the stored table:
// every compile runs the title's compiler, its result is written to the
// folder dump_shader_compiles names and the compile is logged.
#pragma once

#include <cstdint>

#include "kivo/ppc_context.h"

namespace debug {

bool ShaderCompileDump_Active();
void ShaderCompileDump_Compile(PPCContext& ctx, uint8_t* base);

}  // namespace debug
