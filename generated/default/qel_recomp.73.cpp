// Translated functions: folded accessors, two-instruction functions that the
// image keeps once for every class that has them.
#include "qel_pch.h"

// sub_822B80D8 WordAt12(r3): r3 = the word at r3 + 12, zero-extended.
PPC_FUNC_IMPL(__imp__sub_822B80D8) { ctx.r3 = PPC_LOAD_U32(ctx.r3 + 12); }

// sub_822BE2C8 WordAt8(r3): r3 = the word at r3 + 8, zero-extended.
PPC_FUNC_IMPL(__imp__sub_822BE2C8) { ctx.r3 = PPC_LOAD_U32(ctx.r3 + 8); }

// sub_82379328 RigidBody::Torque(r3): addi r3,r3,128 on the full register.
PPC_FUNC_IMPL(__imp__sub_82379328) { ctx.r3 = ctx.r3 + 128; }

// sub_82379D50 XACTWaveEntry::GetLoopLength(r3): r3 = the word at r3 + 32.
PPC_FUNC_IMPL(__imp__sub_82379D50) { ctx.r3 = PPC_LOAD_U32(ctx.r3 + 32); }
