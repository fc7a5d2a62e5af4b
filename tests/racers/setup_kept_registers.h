// The registers a set-up function gives back to its caller: r1, LR, r14 to
// r31 and f14 to f31, each holding a pattern of its own number on entry.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "kivo/ppc_context.h"
#include "support/guest_image.h"
#include "support/race_image.h"

namespace setup_kept {

inline uint64_t GprPattern(unsigned r) { return 0x5A00000000000000ull | uint64_t{r} << 40 | (0x00C0FFEEu + r); }
// Doubles that are no singles, so that a register saved or restored through
// a single-precision store would come back changed.
inline double FprPattern(unsigned f) { return -1.0e300 / static_cast<double>(f) + 0.1 * f; }

inline PPCContext KeptContext() {
    PPCContext ctx = test_support::MakeContext();
    for (unsigned r = 14; r <= 31; ++r) ctx.gpr(r) = GprPattern(r);
    for (unsigned f = 14; f <= 31; ++f) ctx.fpr(f) = FprPattern(f);
    ctx.lr = test_support::race::kReturnAddress;
    return ctx;
}

inline void ExpectKept(PPCContext after, const PPCContext& before) {
    EXPECT_EQ(after.r1, before.r1);
    EXPECT_EQ(after.lr, before.lr);
    for (unsigned r = 14; r <= 31; ++r) EXPECT_EQ(after.gpr(r), GprPattern(r)) << "r" << r;
    for (unsigned f = 14; f <= 31; ++f)
        EXPECT_EQ(std::bit_cast<uint64_t>(after.fpr(f)), std::bit_cast<uint64_t>(FprPattern(f))) << "f" << f;
}

}  // namespace setup_kept
