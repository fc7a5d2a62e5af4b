// mffs and mtfsf as the standard library's control-word routines use them:
// the guest's FPSCR kept in the host MXCSR, of which only the rounding field
// has a counterpart. Shared by every translated routine that reads or writes
// the control word.
#pragma once

#include <xmmintrin.h>

#include <cstdint>

#include "qel_pch.h"

namespace ppc_ops {

// The MXCSR rounding bits the guest's RN field maps to, and back.
inline constexpr uint32_t kMxcsrFromRn[4] = {0x0000, 0x6000, 0x4000, 0x2000};
inline constexpr uint32_t kRnFromMxcsr[4] = {0, 3, 2, 1};

// mffs: the FPSCR as the guest reads it from the MXCSR value `mxcsr`: RN from
// the host's rounding control, every other bit zero.
inline uint64_t FpscrFrom(uint32_t mxcsr) { return kRnFromMxcsr[(mxcsr >> 13) & 3]; }

// mtfsf 0xFF of `word`: the host loses the flush and rounding bits and takes
// the rounding bits of RN (word & 3); the context's control image follows.
inline void MtfsfRounding(PPCContext& ctx, uint32_t word) {
    ctx.fp_control = (_mm_getcsr() & ~(::guest::kFlushBits | 0x6000u)) | kMxcsrFromRn[word & 3];
    _mm_setcsr(ctx.fp_control);
}

}  // namespace ppc_ops
