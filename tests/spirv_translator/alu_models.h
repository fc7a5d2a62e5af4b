// C++ models of the ALU's vector and scalar operations, as the hardware
// computes them: products with a zero factor are +0, comparisons are
// ordered, reciprocals and logarithms have clamping and flushing forms.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "spirv_translator/alu_fixture.h"

namespace spirv_translator_test::alu_model {

inline constexpr float kMax = std::numeric_limits<float>::max();
inline constexpr float kInf = std::numeric_limits<float>::infinity();
inline const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The smaller magnitude, a NaN losing to a number.
inline float NMin(float a, float b) {
    // With two NaNs the second operand comes back, still a NaN, so the result is a NaN only when
    // neither operand is a number.
    if (std::isnan(a)) return b;
    if (std::isnan(b)) return a;
    return std::min(a, b);
}
inline float NMax(float a, float b) {
    if (std::isnan(a)) return b;
    if (std::isnan(b)) return a;
    return std::max(a, b);
}
// A zero factor makes the smaller magnitude 0 even beside a NaN or an infinity, so Product(NaN,
// -0) and Product(-0, 5) are both +0, where a plain multiplication gives NaN and -0. Two nonzero
// factors take the ordinary product, which can still underflow to a zero of either sign.
inline float Product(float a, float b) { return NMin(std::fabs(a), std::fabs(b)) == 0.0f ? 0.0f : a * b; }
inline float Select(bool c, float t, float f) { return c ? t : f; }

inline Vec4 Cube(const Vec4& v) {
    // The operand is read as (z, unread, x, y). For (-2, 0, 1, 0.5) that is x = 1, y = 0.5, z =
    // -2, so z is the major axis and the result is (-0.5, -1, -4, 5).
    const float x = v[2], y = v[3], z = v[0];
    const float ax = std::fabs(x), ay = std::fabs(y), az = std::fabs(z);
    // Both tests use >=, so a tie goes to z first, then to y, and x wins only when strictly
    // larger. The third result is twice the signed major axis, the fourth the face number.
    if (az >= ax && az >= ay) return {-y, z < 0 ? -x : x, 2.0f * z, z < 0 ? 5.0f : 4.0f};
    if (ay >= ax) return {y < 0 ? -z : z, x, 2.0f * y, y < 0 ? 3.0f : 2.0f};
    return {-y, x < 0 ? z : -z, 2.0f * x, x < 0 ? 1.0f : 0.0f};
}

// Every component of the vector result for operands a, b, c read in full.
inline Vec4 Vector(uint32_t op, const Vec4& a, const Vec4& b, const Vec4& c) {
    Vec4 r{};
    // Writes into the shared r and returns a copy; an operation with fewer operands ignores the
    // extra parameters.
    auto each = [&](auto f) {
        for (int i = 0; i < 4; ++i) r[i] = f(a[i], b[i], c[i]);
        return r;
    };
    auto all = [&](float v) { return Vec4{v, v, v, v}; };
    switch (op) {
        case 0: return each([](float x, float y, float) { return x + y; });
        case 1: return each([](float x, float y, float) { return Product(x, y); });
        case 2:
        // A NaN on either side fails the comparison and yields y, so max(NaN, 1) is 1 but max(1,
        // NaN) is NaN. Equal zeros yield x here, while the minimum below yields y for them.
        case 29: return each([](float x, float y, float) { return x >= y ? x : y; });
        case 3: return each([](float x, float y, float) { return x < y ? x : y; });
        case 4: return each([](float x, float y, float) { return Select(x == y, 1, 0); });
        case 5: return each([](float x, float y, float) { return Select(x > y, 1, 0); });
        case 6: return each([](float x, float y, float) { return Select(x >= y, 1, 0); });
        // Written as a negated equality so that a NaN counts as different and gives 1.
        case 7: return each([](float x, float y, float) { return Select(!(x == y), 1, 0); });
        case 8: return each([](float x, float, float) { return x - std::floor(x); });
        case 9: return each([](float x, float, float) { return std::trunc(x); });
        case 10: return each([](float x, float, float) { return std::floor(x); });
        // The product is rounded to float before z is added: kMax * 2 - inf becomes inf - inf =
        // NaN, where a fused multiply-add would give -inf.
        case 11: return each([](float x, float y, float z) { return Product(x, y) + z; });
        case 12: return each([](float x, float y, float z) { return x == 0 ? y : z; });
        case 13: return each([](float x, float y, float z) { return x >= 0 ? y : z; });
        case 14: return each([](float x, float y, float z) { return x > 0 ? y : z; });
        case 15: {
            float s = Product(a[0], b[0]);
            // The order of the additions matters: products 1e20, 1, -1e20, 1 sum to 1 from left to
            // right, because the first 1 is lost in 1e20 and the last one isn't.
            for (int i = 1; i < 4; ++i) s = s + Product(a[i], b[i]);
            return all(s);
        }
        case 16: return all(Product(a[0], b[0]) + Product(a[1], b[1]) + Product(a[2], b[2]));
        case 17: return all(Product(a[0], b[0]) + Product(a[1], b[1]) + c[0]);
        case 18: return Cube(a);
        case 19: return all(NMax(NMax(NMax(a[0], a[1]), a[2]), a[3]));
        case 20: case 21: case 22: case 23: {
            // Only the x components count. The result is 0 when a.x is zero and b.x passes the
            // test, otherwise a.x + 1: a.x = 2 gives 3 whatever b.x is.
            bool hit = a[0] == 0;
            const float y = b[0];
            switch (op) {
                case 20: hit = hit && y == 0; break;
                // A NaN in b.x passes this negated test but fails the two ordered ones below.
                case 21: hit = hit && !(y == 0); break;
                case 22: hit = hit && y > 0; break;
                default: hit = hit && y >= 0; break;
            }
            return all(hit ? 0.0f : a[0] + 1.0f);
        }
        // This is only the value written to the register, the same whether or not the comparison
        // kills.
        case 24: case 25: case 26: case 27: return all(0.0f);
        case 28: return {1.0f, Product(a[1], b[1]), a[2], b[3]};
        default: return all(0.0f);
    }
}

inline float FlushInfinity(float r) {
    // The zero keeps the sign of the infinity, so 1 / -0 ends as -0. A NaN fails both comparisons
    // and passes through.
    if (r == kInf) return 0.0f;
    if (r == -kInf) return -0.0f;
    return r;
}
inline float ClampInfinity(float r) {
    if (r == -kInf) return -kMax;
    if (r == kInf) return kMax;
    return r;
}

// A scalar operation of a (first component), b (second) and the previous
// scalar.
inline float Scalar(uint32_t op, float a, float b, float prev) {
    switch (op) {
        case 0: return a + b;
        case 1: return a + prev;
        case 2: return Product(a, b);
        case 3: return Product(a, prev);
        case 4: {
            // A previous scalar of -kMax needs its own test since it passes the magnitude test,
            // which rejects infinities and NaNs. b is only checked, never multiplied: a = 3, b =
            // 1, prev = 2 gives 6, and b = 0 gives -kMax.
            const bool guard = !(prev == -kMax) && -std::fabs(prev) >= -kMax && -std::fabs(b) >= -kMax && b > 0;
            return guard ? Product(a, prev) : -kMax;
        }
        case 5: return a >= b ? a : b;
        case 6: return a < b ? a : b;
        case 7: return Select(a == 0, 1, 0);
        case 8: return Select(a > 0, 1, 0);
        case 9: return Select(a >= 0, 1, 0);
        case 10: return Select(!(a == 0), 1, 0);
        case 11: return a - std::floor(a);
        case 12: return std::trunc(a);
        case 13: return std::floor(a);
        case 14: return std::exp2(a);
        // Only -inf is clamped, which both zeros produce; +inf and NaN stay as they are.
        case 15: return std::log2(a) == -kInf ? -kMax : std::log2(a);
        case 16: return std::log2(a);
        case 17: return ClampInfinity(1.0f / a);
        case 18: return FlushInfinity(1.0f / a);
        case 19: return 1.0f / a;
        // The square root of -0 is -0, so the reciprocal is -inf and clamps to -kMax; the next
        // form flushes it to -0.
        case 20: return ClampInfinity(1.0f / std::sqrt(a));
        case 21: return FlushInfinity(1.0f / std::sqrt(a));
        case 22: return 1.0f / std::sqrt(a);
        case 23: case 24: return a >= b ? a : b;
        case 25: return a - b;
        case 26: return a - prev;
        // From here to 30 the value is inverted: 0 when the condition holds, 1 when it doesn't. A
        // NaN therefore gives 1, except in 28, whose condition it meets.
        case 27: return Select(a == 0, 0, 1);
        case 28: return Select(!(a == 0), 0, 1);
        case 29: return Select(a > 0, 0, 1);
        case 30: return Select(a >= 0, 0, 1);
        case 31: return a == 1 ? 0.0f : (a == 0 ? 1.0f : a);
        case 32: return a - 1.0f <= 0 ? 0.0f : a - 1.0f;
        case 33: return kMax;
        case 34: return a == 0 ? 0.0f : a;
        case 35: case 36: case 37: case 38: case 39: return 0.0f;
        case 40: return std::sqrt(a);
        // The forms from 42 to 47 come in pairs that share a formula, because the low bit of the
        // opcode belongs to the register index.
        case 42: case 43: return Product(a, b);
        case 44: case 45: return a + b;
        case 46: case 47: return a - b;
        case 48: return std::sin(a);
        case 49: return std::cos(a);
        case 50: return prev;
        default: return 0.0f;
    }
}

// What the predicate becomes, for the operations that set it.
inline bool ScalarPredicate(uint32_t op, float a) {
    // For 27 to 32 and 34 the predicate is true exactly when Scalar returns zero, so a change to
    // one switch needs the same change in the other.
    switch (op) {
        case 27: return a == 0;
        case 28: return !(a == 0);
        case 29: return a > 0;
        case 30: return a >= 0;
        case 31: return a == 1;
        case 32: return a - 1.0f <= 0;
        case 33: return false;
        case 34: return a == 0;
        // Operations that leave the predicate alone also land here, so a false result alone
        // doesn't show that an operation clears it.
        default: return false;
    }
}

// Whether the result can be compared bit for bit; transcendental functions
// are approximations on the host.
inline bool ScalarIsExact(uint32_t op) {
    // Reciprocals (17 to 19) and the square root (40) still count as exact; the reciprocal square
    // roots (20 to 22) don't.
    return !(op == 14 || op == 15 || op == 16 || (op >= 20 && op <= 22) || op == 48 || op == 49);
}

}  // namespace spirv_translator_test::alu_model
