// Translated functions: field getters of other areas that the application's
// adjustor thunks reach (qel_recomp.85.cpp). Each is lwz r3,offset(r3); blr.
#include "qel_pch.h"

// sub_82117770 BankPair::SoundBank(r3 pair): the word at +76.
PPC_FUNC_IMPL(__imp__sub_82117770) { ctx.r3 = PPC_LOAD_U32(ctx.r3 + 76); }

// sub_824892F8 WordAt44(r3 object).
PPC_FUNC_IMPL(__imp__sub_824892F8) { ctx.r3 = PPC_LOAD_U32(ctx.r3 + 44); }

// sub_8248F030 WordAt68(r3 object).
PPC_FUNC_IMPL(__imp__sub_8248F030) { ctx.r3 = PPC_LOAD_U32(ctx.r3 + 68); }

// sub_824936E8 WordAt48(r3 object).
PPC_FUNC_IMPL(__imp__sub_824936E8) { ctx.r3 = PPC_LOAD_U32(ctx.r3 + 48); }

// sub_82493700 WordAt92(r3 object).
PPC_FUNC_IMPL(__imp__sub_82493700) { ctx.r3 = PPC_LOAD_U32(ctx.r3 + 92); }
