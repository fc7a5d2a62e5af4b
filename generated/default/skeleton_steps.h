// The steps the skeleton's node update, posing, solvers and soft nodes share,
// so that equal inputs give equal words in every caller: the three-lane dot,
// the normalisation by the reciprocal square root's estimate and one Newton
// step, the wrap of an angle into about half a turn either side of zero, and
// the range of a node index and of the second pass.
#pragma once

#include <bit>
#include <cstdint>

#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/skeleton.h"

namespace skeleton_steps {

using namespace ppc_ops;

// The three-lane dot of the vectors at a and b, x first: fmuls, fmadds, fmadds.
inline double Dot3(uint8_t* base, uint32_t a, uint32_t b) {
    double f0 = Fmuls(Lfs(base, a + 0), Lfs(base, b + 0));
    f0 = Fmadds(Lfs(base, a + 4), Lfs(base, b + 4), f0);
    return Fmadds(Lfs(base, a + 8), Lfs(base, b + 8), f0);
}

// A vector's x, y, z scaled by the reciprocal square root of its squared
// length d: the estimate, then one Newton step r + r (1/2 - d/2 r^2). A d of
// zero (either sign) leaves the vector as it is.
inline void Normalise(double d, double& x, double& y, double& z) {
    if (d == 0.0) return;  // fcmpu d,0; beq
    const double half = 0.5;
    double f0 = Frsqrte(d);
    double f13 = Fmuls(half, d);
    double f12 = Fmuls(f0, f0);
    f12 = Fnmsubs(f13, f12, half);
    f0 = Fmadds(f0, f12, f0);
    x = Fmuls(x, f0);
    y = Fmuls(y, f0);
    z = Fmuls(z, f0);
}

// An angle wrapped into about half a turn either side of zero: pi with the
// angle's sign added, times K1, truncated to a word, and the angle less that
// many turns K2 as one fused step.
inline double WrapAngle(uint8_t* base, double angle) {
    const uint32_t pi = skeleton::kPiBits | (static_cast<uint32_t>(std::bit_cast<uint64_t>(angle) >> 63) << 31);
    double f13 = Fadds(angle, static_cast<double>(std::bit_cast<float>(pi)));
    f13 = Fmuls(f13, Lfs(base, skeleton::kTurnsPerRadian));
    const int32_t turns = static_cast<int32_t>(std::bit_cast<uint64_t>(Fctiwz(f13)));
    const double f12 = Frsp(static_cast<double>(turns));
    return Fnmsubs(f12, Lfs(base, skeleton::kFullTurn), angle);
}

// A node index taken from the skeleton's records names a node only within
// [0, N), as signed words.
inline bool InNodes(uint64_t index, uint64_t count) {
    return static_cast<int32_t>(static_cast<uint32_t>(index)) >= 0 &&
           static_cast<int32_t>(static_cast<uint32_t>(index)) < static_cast<int32_t>(static_cast<uint32_t>(count));
}

enum class SecondPass { kEnd, kSkip, kNode };

// The second pass's j-th node S + j of the skeleton in r31, into node. It
// leaves r11 = the header, r10 = M, r9 = S, r8 = N and r7 = N - S.
// qel-fix: the title takes S + j for every j below M, reading and writing
// node records, matrices and poses past the arrays when S + M exceeds N. The
// pass ends at min(M, N - S) (N - S as the 32-bit difference), and a node
// S + j below 0 is skipped.
inline SecondPass SecondPassNode(PPCContext& ctx, uint8_t* base, uint64_t j, uint64_t& node) {
    const auto low = [](uint64_t reg) { return static_cast<uint32_t>(reg); };
    const auto sign = [](uint64_t reg) { return static_cast<int32_t>(static_cast<uint32_t>(reg)); };
    ctx.r11 = PPC_LOAD_U32(low(ctx.r31) + skeleton::kHeader);
    ctx.r10 = PPC_LOAD_U32(low(ctx.r11) + skeleton::kDataSecondCount);
    if (sign(j) >= sign(ctx.r10)) return SecondPass::kEnd;
    ctx.r9 = PPC_LOAD_U32(low(ctx.r11) + skeleton::kDataSecondFirst);
    ctx.r8 = PPC_LOAD_U32(low(ctx.r11) + skeleton::kDataNodeCount);
    ctx.r7 = low(ctx.r8) - low(ctx.r9);
    if (sign(j) >= sign(ctx.r7)) return SecondPass::kEnd;
    node = low(ctx.r9) + low(j);
    return InNodes(node, ctx.r8) ? SecondPass::kNode : SecondPass::kSkip;
}

}  // namespace skeleton_steps
