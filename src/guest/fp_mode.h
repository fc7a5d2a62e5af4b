// The flush mode of guest floating point. Scalar code runs with flush-to-zero
// and denormals-are-zero off, vector code with both on; fp_control holds the
// host MXCSR image of the current mode.
#pragma once

#include <xmmintrin.h>

#include "kivo/ppc_context.h"

namespace guest {

inline constexpr uint32_t kFlushBits = 0x8040u;     // MXCSR flush-to-zero | denormals-are-zero
inline constexpr uint32_t kRoundingBits = 0x6000u;  // MXCSR rounding mode; 0 is to nearest

// Entering scalar code: clear the flush bits when either is set.
inline void ClearFlushMode(PPCContext& ctx) {
    if (ctx.fp_control & kFlushBits) {
        ctx.fp_control &= ~kFlushBits;
        _mm_setcsr(ctx.fp_control);
    }
}

// Entering a vector operation: set both flush bits.
inline void SetFlushMode(PPCContext& ctx) {
    ctx.fp_control |= kFlushBits;
    _mm_setcsr(ctx.fp_control);
}

}  // namespace guest
