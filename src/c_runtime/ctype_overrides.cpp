// The overrides of the title's character functions.
#include "c_runtime/ctype_functions.h"
#include "c_runtime/flags.h"
#include "c_runtime/mem_overrides.h"
#include "qel_pch.h"

namespace c_runtime::adapters {

// int toupper(int c): r3 less 32 for 'a' to 'z', else unchanged.
void ToUpper(PPCContext& ctx, uint8_t*) {
    ctx.r3 += SignExtended(ToUpperStep(static_cast<int32_t>(Low(ctx.r3))));
}

// int tolower(int c): r3 plus 32 for 'A' to 'Z', else unchanged.
void ToLower(PPCContext& ctx, uint8_t*) {
    ctx.r3 += SignExtended(ToLowerStep(static_cast<int32_t>(Low(ctx.r3))));
}

// int isalpha(int c), isdigit, isalnum: the class entry AND the mask.
void IsAlpha(PPCContext& ctx, uint8_t* base) { ctx.r3 = CTypeC(base, Low(ctx.r3), kIsAlphaMask); }
void IsDigit(PPCContext& ctx, uint8_t* base) { ctx.r3 = CTypeC(base, Low(ctx.r3), kIsDigitMask); }
void IsAlnum(PPCContext& ctx, uint8_t* base) { ctx.r3 = CTypeC(base, Low(ctx.r3), kIsAlnumMask); }

// int isleadbyte(int c)
void IsLeadByte(PPCContext& ctx, uint8_t* base) { ctx.r3 = c_runtime::IsLeadByte(base, Low(ctx.r3)); }

}  // namespace c_runtime::adapters

QEL_OVERRIDE(sub_825A8600, native_c_runtime, (&c_runtime::adapters::ToUpper))
QEL_OVERRIDE(sub_825A8618, native_c_runtime, (&c_runtime::adapters::ToLower))
QEL_OVERRIDE(sub_825AB020, native_c_runtime, (&c_runtime::adapters::IsAlpha))
QEL_OVERRIDE(sub_825AB040, native_c_runtime, (&c_runtime::adapters::IsDigit))
QEL_OVERRIDE(sub_825AB0A0, native_c_runtime, (&c_runtime::adapters::IsAlnum))
QEL_OVERRIDE(sub_825B6898, native_c_runtime, (&c_runtime::adapters::IsLeadByte))
