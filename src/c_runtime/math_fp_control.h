// The guest's floating-point control word as the title's library exchanges it
// (_ctrlfp, _clearfp, _abstract_sw), carried by the host MXCSR. Only the
// rounding mode has a host counterpart; the exception enables read as zero.
#pragma once

#include <cstdint>

#include "guest/fp_mode.h"
#include "kivo/ppc_context.h"

namespace c_runtime {

// The guest's exception-enable bits (XE, ZE, UE, OE, VE), inverted in the
// library's form so that a set bit means "masked".
inline constexpr unsigned long kEnableBits = 0xF8;
// The mask the title's tan and ldexp bracket their work with.
inline constexpr unsigned long kTanLdexpMask = 0xFFFFFFFFC007FEFFul;
inline constexpr unsigned long kClearFpMask = 0xFFFFFFFFFFF80700ul;

inline constexpr uint32_t kMxcsrRoundingBits = guest::kRoundingBits;
inline constexpr uint32_t kMxcsrFlushBits = guest::kFlushBits;

// The guest control word read from the host: RN, all other bits zero.
unsigned long ReadControlWord();

// (((new XOR old) XOR 0xF8) AND mask) XOR old.
unsigned long CtrlFpWord(unsigned long old_word, unsigned long new_word, unsigned long mask);

// Sets the host rounding mode from the word's RN with the flush bits clear,
// and stores the new MXCSR as the context's control image.
void ApplyControlWord(PPCContext& ctx, unsigned long word);

// unsigned int _ctrlfp(unsigned int new, unsigned int mask) (sub_825B0B80):
// returns the previous word in the library's form (old XOR 0xF8).
unsigned long CtrlFp(PPCContext& ctx, unsigned long new_word, unsigned long mask);

// unsigned int _clearfp(void) (sub_825AB568): keeps the rounding mode and
// returns the previous word as an abstract status word.
uint32_t ClearFp(PPCContext& ctx);

// unsigned int _abstract_sw(unsigned int) (sub_825AB380).
uint32_t AbstractSw(unsigned int w);

}  // namespace c_runtime
