// The guest control word over the host MXCSR.
#include "c_runtime/math_fp_control.h"

#include <xmmintrin.h>

namespace c_runtime {

namespace {
// RN read from the host rounding control (MXCSR bits 13-14).
constexpr unsigned long kRnFromHost[4] = {0, 3, 2, 1};
// MXCSR rounding bits written for each RN.
constexpr uint32_t kHostFromRn[4] = {0x0000, 0x6000, 0x4000, 0x2000};

// Reading MXCSR waits for every floating-point operation in flight, so each
// function below reads it once and works on that value.
unsigned long RnOf(uint32_t mxcsr) { return kRnFromHost[(mxcsr >> 13) & 3]; }

// The word applied over `current`, the MXCSR in force: written only when it
// changes (loading MXCSR stalls the pipeline, and the mode asked for is mostly
// the one in force already).
void ApplyOver(PPCContext& ctx, uint32_t current, unsigned long word) {
    const uint32_t mxcsr = (current & ~(kMxcsrFlushBits | kMxcsrRoundingBits)) | kHostFromRn[word & 3];
    if (mxcsr != current) _mm_setcsr(mxcsr);
    ctx.fp_control = mxcsr;
}
}  // namespace

unsigned long ReadControlWord() { return RnOf(_mm_getcsr()); }

unsigned long CtrlFpWord(unsigned long old_word, unsigned long new_word, unsigned long mask) {
    return (((new_word ^ old_word) ^ kEnableBits) & mask) ^ old_word;
}

void ApplyControlWord(PPCContext& ctx, unsigned long word) { ApplyOver(ctx, _mm_getcsr(), word); }

// The flush bits, which the title's _ctrlfp clears first, go with the same
// single write.
unsigned long CtrlFp(PPCContext& ctx, unsigned long new_word, unsigned long mask) {
    const uint32_t current = _mm_getcsr();
    const unsigned long old_word = RnOf(current);
    ApplyOver(ctx, current, CtrlFpWord(old_word, new_word, mask));
    return old_word ^ kEnableBits;
}

uint32_t ClearFp(PPCContext& ctx) {
    const uint32_t current = _mm_getcsr();
    const unsigned long old_word = RnOf(current);
    ApplyOver(ctx, current, CtrlFpWord(old_word, 0, kClearFpMask));
    return AbstractSw(static_cast<unsigned int>(old_word ^ kEnableBits));
}

uint32_t AbstractSw(unsigned int w) {
    uint32_t out = 0x80000;
    if (w & 0x08) out |= 0x01;
    if (w & 0x20) out |= 0x02;
    if (w & 0x40) out |= 0x04;
    if (w & 0x10) out |= 0x08;
    if (w & 0x80) out |= 0x10;
    constexpr uint32_t kRounding[4] = {0x000, 0x300, 0x200, 0x100};
    return out | kRounding[w & 3];
}

}  // namespace c_runtime
