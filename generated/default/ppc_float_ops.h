// The PowerPC floating-point and vector instructions the translated math
// routines use, each as the one host instruction (or fixed sequence) that
// gives the guest's result: the compiler may neither drop a rounding nor
// reorder operands (of two NaN operands the first must survive; the fused
// steps follow the processor's NaN rules of guest/fused_steps.h).
#pragma once

#include <bit>
#include <cmath>
#include <cstring>

#include "guest/libm_fma.h"
#include "guest/fused_steps.h"
#include "guest/invalid_operation.h"
#include "qel_pch.h"

#define QEL_FP_FENCE() asm volatile("" ::: "memory")

namespace ppc_ops {
// Scalar code: flush-to-zero and denormals-are-zero cleared before the first
// floating-point operation.
inline void EnterScalar(PPCContext& ctx) {
    ::guest::ClearFlushMode(ctx);
    QEL_FP_FENCE();
}

inline void EnterVector(PPCContext& ctx) {
    ::guest::SetFlushMode(ctx);
    QEL_FP_FENCE();
}

// frsp: round a double to single precision, as one instruction the
// compiler can neither drop nor merge with its neighbours.
inline double Frsp(double x) {
    float single;
    asm("cvtsd2ss %1, %0" : "=x"(single) : "x"(x));
    double wide;
    asm("cvtss2sd %1, %0" : "=x"(wide) : "x"(single));
    return wide;
}

// A single's bits in the double format, by integer steps as lfs forms them:
// a denormal is normalised (a conversion instruction would read it as zero
// while denormals-are-zero is set, and the compiler may move a conversion
// across a change of the flush mode), a signalling NaN stays signalling.
inline double SingleBitsToDouble(uint32_t bits) {
    const uint64_t sign = static_cast<uint64_t>(bits & 0x80000000u) << 32;
    const uint32_t exponent = (bits >> 23) & 0xFFu;
    const uint64_t fraction = bits & 0x007FFFFFu;
    if (exponent == 0xFFu) return std::bit_cast<double>(sign | 0x7FF0000000000000ull | fraction << 29);
    if (exponent != 0)  // the exponent's bias goes from 127 to 1023
        return std::bit_cast<double>(sign | static_cast<uint64_t>(exponent + 896u) << 52 | fraction << 29);
    if (fraction == 0) return std::bit_cast<double>(sign);
    const int top = std::bit_width(fraction) - 1;  // the leading bit becomes the implicit one
    const uint64_t mantissa = (fraction << (52 - top)) & 0x000FFFFFFFFFFFFFull;
    return std::bit_cast<double>(sign | static_cast<uint64_t>(874 + top) << 52 | mantissa);
}

// The single word stfs stores for a register: a NaN or an infinity by its
// bits (sign, exponent, the top 23 fraction bits), so that a signalling NaN
// stays signalling where a conversion would quiet it; any other value rounded
// to single as the conversion gives it.
inline uint32_t DoubleToSingleBits(double value) {
    const uint64_t bits = std::bit_cast<uint64_t>(value);
    if ((bits & 0x7FF0000000000000ull) == 0x7FF0000000000000ull)
        return static_cast<uint32_t>(bits >> 32 & 0x80000000u) | 0x7F800000u |
               static_cast<uint32_t>(bits >> 29 & 0x007FFFFFu);
    return std::bit_cast<uint32_t>(static_cast<float>(value));
}

// lfs / stfs: a single loaded into a double register and stored back.
inline double Lfs(uint8_t* base, uint64_t ea) { return SingleBitsToDouble(PPC_LOAD_U32(ea)); }
inline void Stfs(uint8_t* base, uint64_t ea, double value) { PPC_STORE_U32(ea, DoubleToSingleBits(value)); }
// lfd: a double's bits loaded into a register as they stand.
inline double Lfd(uint8_t* base, uint64_t ea) { return std::bit_cast<double>(PPC_LOAD_U64(ea)); }
// stfiwx: the low word of a register's bits.
inline void Stfiwx(uint8_t* base, uint64_t ea, double f) {
    PPC_STORE_U32(ea, static_cast<uint32_t>(std::bit_cast<uint64_t>(f)));
}

// fadd, fsub, fmul and fdiv by the host's rule, for the standard library's
// math routines, which are defined on it in both forms: an invalid operation
// gives the host's default NaN, 0xFFF8000000000000.
inline double HostFadd(double a, double b) {
    asm("addsd %1, %0" : "+x"(a) : "x"(b));
    return a;
}
inline double HostFsub(double a, double b) {
    asm("subsd %1, %0" : "+x"(a) : "x"(b));
    return a;
}
inline double HostFmul(double a, double c) {
    asm("mulsd %1, %0" : "+x"(a) : "x"(c));
    return a;
}
inline double HostFdiv(double a, double b) {
    asm("divsd %1, %0" : "+x"(a) : "x"(b));
    return a;
}

// fadd, fsub, fmul, fdiv: rounded once in the current rounding mode; an
// invalid operation gives the processor's default NaN
// (guest/invalid_operation.h).
inline double Fadd(double a, double b) { return ::guest::ProcessorResult(HostFadd(a, b), a, b); }
inline double Fsub(double a, double b) { return ::guest::ProcessorResult(HostFsub(a, b), a, b); }
inline double Fmul(double a, double c) { return ::guest::ProcessorResult(HostFmul(a, c), a, c); }
inline double Fdiv(double a, double b) { return ::guest::ProcessorResult(HostFdiv(a, b), a, b); }

// The single-precision arithmetic instructions: the double operation with
// frA first (its NaN wins), rounded to single precision; an invalid
// operation gives the processor's default NaN (guest/invalid_operation.h).
inline double Fadds(double a, double b) { return Frsp(Fadd(a, b)); }
inline double Fsubs(double a, double b) { return Frsp(Fsub(a, b)); }
inline double Fmuls(double a, double c) { return Frsp(Fmul(a, c)); }
inline double Fdivs(double a, double b) { return Frsp(Fdiv(a, b)); }
// fmuls by the host's rule, for the quaternion normalisation, which is
// defined on the host's default NaN in both forms (its zero quaternion's
// components); matrix_math's native takes the same.
inline double HostFmuls(double a, double c) { return Frsp(HostFmul(a, c)); }
// fneg on a double register.
inline double Fneg(double a) { return std::bit_cast<double>(std::bit_cast<uint64_t>(a) ^ 0x8000000000000000ull); }

// libm's fma, the standard library's fused step (guest/libm_fma.h).
using ::guest::LibmFma;
// fmadds frD = frA * frC + frB, fmsubs frD = frA * frC - frB, fnmadds
// frD = -(frA * frC + frB) and fnmsubs frD = -(frA * frC - frB): one fused
// step rounded once, to single precision (guest::SingleFusedMultiplyAdd: never
// to double first), the negated forms negating the rounded number, a NaN
// result as the processor gives it (guest/fused_steps.h: frA, frB, frC's
// first NaN with its sign, or the positive default NaN).
inline double Fmadds(double a, double c, double b) { return Frsp(::guest::SingleFusedMultiplyAdd(a, c, b)); }
inline double Fmsubs(double a, double c, double b) { return Frsp(::guest::SingleFusedMultiplySub(a, c, b)); }
inline double Fnmadds(double a, double c, double b) { return ::guest::NegatedNumber(Fmadds(a, c, b)); }
inline double Fnmsubs(double a, double c, double b) { return ::guest::NegatedNumber(Fmsubs(a, c, b)); }
// The math library's fmadds, fmsubs, fnmadds and fnmsubs, as its routines are
// defined in both forms (vector_library::FmaF and its relatives are the
// native side): libm's fma and its NaN (the first of frA, frC, frB, quieted,
// or the host's default NaN), fmsubs's addend negated first and the negated
// forms' rounded result negated, a NaN's sign included.
inline double LibraryFmadds(double a, double c, double b) { return Frsp(LibmFma(a, c, b)); }
inline double LibraryFmsubs(double a, double c, double b) {
    double negated = -b;
    asm("" : "+x"(negated));
    return Frsp(LibmFma(a, c, negated));
}
inline double LibraryFnmadds(double a, double c, double b) { return Fneg(LibraryFmadds(a, c, b)); }
inline double LibraryFnmsubs(double a, double c, double b) { return Fneg(LibraryFmsubs(a, c, b)); }
// fsqrts: the root of the double held in the register, rounded to single;
// below zero (not -0) the processor's default NaN, a NaN quieted.
inline double Fsqrts(double x) {
    double root = x;
    asm("sqrtsd %0, %0" : "+x"(root));
    return Frsp(::guest::ProcessorResult(root, x, x));
}
// The vector library's square root of a double, as its routines are defined
// in both forms (vector_library::Sqrtf is the native side): below zero,
// however small, or a NaN goes through libm's sqrt on the double itself (NaN,
// and errno may be set); rounding first would make a negative value below the
// smallest single a zero with a zero root.
inline double LibraryFsqrts(double x) {
    if (!(x >= 0.0)) return Frsp(::sqrt(x));
    asm("sqrtsd %0, %0" : "+x"(x));
    return Frsp(x);
}

// A vector register's lane k in memory order (x = 0); the register holds the
// byte reverse of its memory image, so lane k sits at host bytes 12 - 4k.
inline uint32_t VWord(const PPCVRegister& v, int k) {
    uint32_t bits;
    std::memcpy(&bits, v.u8 + 12 - 4 * k, 4);
    return bits;
}
inline void VSetWord(PPCVRegister& v, int k, uint32_t bits) { std::memcpy(v.u8 + 12 - 4 * k, &bits, 4); }
inline float VLane(const PPCVRegister& v, int k) {
    uint32_t bits;
    std::memcpy(&bits, v.u8 + 12 - 4 * k, 4);
    return std::bit_cast<float>(bits);
}
inline void VSetLane(PPCVRegister& v, int k, float value) {
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    std::memcpy(v.u8 + 12 - 4 * k, &bits, 4);
}
// The vector unit's add, multiply, subtract and divide of one lane, the
// first operand's NaN kept; an invalid operation gives the processor's
// default NaN, 0x7FC00000.
inline float VAdd(float a, float b) {
    float sum = a;
    asm("addss %1, %0" : "+x"(sum) : "x"(b));
    return ::guest::ProcessorResult(sum, a, b);
}
inline float VMul(float a, float b) {
    float product = a;
    asm("mulss %1, %0" : "+x"(product) : "x"(b));
    return ::guest::ProcessorResult(product, a, b);
}

inline float VSub(float a, float b) {
    float difference = a;
    asm("subss %1, %0" : "+x"(difference) : "x"(b));
    return ::guest::ProcessorResult(difference, a, b);
}
inline float VDiv(float a, float b) {
    float quotient = a;
    asm("divss %1, %0" : "+x"(quotient) : "x"(b));
    return ::guest::ProcessorResult(quotient, a, b);
}
// The vector unit's square root of one lane, rounded to single; a NaN or a
// value below zero goes through libm's sqrtf, as vector_library::SqrtF does.
inline float VSqrt(float a) {
    if (!(a >= 0.0f)) return ::sqrtf(a);
    asm("sqrtss %0, %0" : "+x"(a));
    return a;
}
// vxor with the sign mask: flips the sign bit only, NaNs and zeros included.
inline float VNeg(float a) { return std::bit_cast<float>(std::bit_cast<uint32_t>(a) ^ 0x80000000u); }
// vaddfp / vmulfp / vsubfp: lane by lane, the first operand's NaN kept.
inline void Vaddfp(PPCVRegister& d, const PPCVRegister& a, const PPCVRegister& b) {
    for (int k = 0; k < 4; ++k) VSetLane(d, k, VAdd(VLane(a, k), VLane(b, k)));
}
inline void Vmulfp(PPCVRegister& d, const PPCVRegister& a, const PPCVRegister& b) {
    for (int k = 0; k < 4; ++k) VSetLane(d, k, VMul(VLane(a, k), VLane(b, k)));
}
inline void Vsubfp(PPCVRegister& d, const PPCVRegister& a, const PPCVRegister& b) {
    for (int k = 0; k < 4; ++k) VSetLane(d, k, VSub(VLane(a, k), VLane(b, k)));
}
// vpermwi128 d, a, imm: lane k of d is lane (imm >> (6 - 2k)) & 3 of a.
inline void Vpermwi(PPCVRegister& d, const PPCVRegister& a, uint32_t imm) {
    const PPCVRegister source = a;
    for (int k = 0; k < 4; ++k) VSetWord(d, k, VWord(source, static_cast<int>((imm >> (6 - 2 * k)) & 3u)));
}
// vslw d, a, b: each word of a shifted left by the low five bits of b's.
inline void Vslw(PPCVRegister& d, const PPCVRegister& a, const PPCVRegister& b) {
    for (int k = 0; k < 4; ++k) VSetWord(d, k, VWord(a, k) << (VWord(b, k) & 31u));
}
// vxor d, a, b.
inline void Vxor(PPCVRegister& d, const PPCVRegister& a, const PPCVRegister& b) {
    for (int k = 0; k < 4; ++k) VSetWord(d, k, VWord(a, k) ^ VWord(b, k));
}
// vrsqrtefp, as the title's results have it: each lane's square root rounded
// to single, then 1 divided by it, rounded (0 gives +infinity, -0 gives
// -infinity, a negative lane a NaN).
inline void Vrsqrtefp(PPCVRegister& d, const PPCVRegister& a) {
    for (int k = 0; k < 4; ++k) VSetLane(d, k, VDiv(1.0f, VSqrt(VLane(a, k))));
}
// frsqrte as this port gives it: the vector unit's estimate of one lane
// (vrsqrtefp above) on the single the register holds, so that a scalar and a
// vector normalisation of the same vector start from the same word.
inline double Frsqrte(double x) { return VDiv(1.0f, VSqrt(static_cast<float>(x))); }
// vcmpeqfp: all ones in a lane where a equals b (a NaN equals nothing; with
// denormals-are-zero set a denormal equals zero), zero elsewhere.
inline void Vcmpeqfp(PPCVRegister& d, const PPCVRegister& a, const PPCVRegister& b) {
    for (int k = 0; k < 4; ++k) {
        float lane = VLane(a, k);
        asm("cmpeqss %1, %0" : "+x"(lane) : "x"(VLane(b, k)));
        VSetWord(d, k, std::bit_cast<uint32_t>(lane));
    }
}
// vsel d, a, b, mask: the bits of b where the mask's bits are set, of a elsewhere.
inline void Vsel(PPCVRegister& d, const PPCVRegister& a, const PPCVRegister& b, const PPCVRegister& mask) {
    for (int k = 0; k < 4; ++k) {
        const uint32_t m = VWord(mask, k);
        VSetWord(d, k, (VWord(a, k) & ~m) | (VWord(b, k) & m));
    }
}
// vspltw d, a, k: lane k of a in every lane.
inline void Vspltw(PPCVRegister& d, const PPCVRegister& a, int k) {
    const uint32_t word = VWord(a, k);
    for (int lane = 0; lane < 4; ++lane) VSetWord(d, lane, word);
}
// vspltisw d, value: the sign-extended 5-bit value in every lane.
inline void Vspltisw(PPCVRegister& d, int32_t value) {
    for (int lane = 0; lane < 4; ++lane) VSetWord(d, lane, static_cast<uint32_t>(value));
}
// vcfsx d, a, scale: each lane's signed word converted to single, divided by 2^scale.
inline void Vcfsx(PPCVRegister& d, const PPCVRegister& a, int scale) {
    for (int lane = 0; lane < 4; ++lane)
        VSetLane(d, lane, static_cast<float>(static_cast<int32_t>(VWord(a, lane))) / static_cast<float>(1u << scale));
}

// lvsl + vperm over two aligned loads: the 16 memory bytes from `ea` within
// the two blocks at ea & ~15 and (ea + 11) & ~15.
inline void LoadJoined12(uint8_t* base, PPCVRegister& out, uint64_t ea) {
    PPCVRegister low, high;
    PPC_LOAD_V128(low, ea);
    PPC_LOAD_V128(high, ea + 11);
    uint8_t bytes[32];
    for (int i = 0; i < 16; ++i) {
        bytes[i] = low.u8[15 - i];
        bytes[16 + i] = high.u8[15 - i];
    }
    const unsigned shift = static_cast<uint32_t>(ea) & 15u;
    for (int i = 0; i < 16; ++i) out.u8[15 - i] = bytes[shift + i];
}

// vmsum3fp128: ((+0 + a.z*b.z) + (a.y*b.y + a.x*b.x)) in every lane.
inline void Vmsum3fp(PPCVRegister& d, const PPCVRegister& a, const PPCVRegister& b) {
    const float z = VMul(VLane(a, 2), VLane(b, 2));
    const float y = VMul(VLane(a, 1), VLane(b, 1));
    const float x = VMul(VLane(a, 0), VLane(b, 0));
    const float sum = VAdd(VAdd(0.0f, z), VAdd(y, x));
    for (int k = 0; k < 4; ++k) VSetLane(d, k, sum);
}

// vmrghw d = (a0, b0, a1, b1); vmrglw d = (a2, b2, a3, b3).
inline void Vmrghw(PPCVRegister& d, const PPCVRegister& a, const PPCVRegister& b) {
    const uint32_t w[4] = {VWord(a, 0), VWord(b, 0), VWord(a, 1), VWord(b, 1)};
    for (int k = 0; k < 4; ++k) VSetWord(d, k, w[k]);
}
inline void Vmrglw(PPCVRegister& d, const PPCVRegister& a, const PPCVRegister& b) {
    const uint32_t w[4] = {VWord(a, 2), VWord(b, 2), VWord(a, 3), VWord(b, 3)};
    for (int k = 0; k < 4; ++k) VSetWord(d, k, w[k]);
}
// vsldoi d, a, b, 8: lanes 2 and 3 of a, then lanes 0 and 1 of b.
inline void Vsldoi8(PPCVRegister& d, const PPCVRegister& a, const PPCVRegister& b) {
    const uint32_t w[4] = {VWord(a, 2), VWord(a, 3), VWord(b, 0), VWord(b, 1)};
    for (int k = 0; k < 4; ++k) VSetWord(d, k, w[k]);
}

// vmsum4fp128: ((a3*b3 + a2*b2) + (a1*b1 + a0*b0)) in every lane.
inline void Vmsum4fp(PPCVRegister& d, const PPCVRegister& a, const PPCVRegister& b) {
    const float p3 = VMul(VLane(a, 3), VLane(b, 3));
    const float p2 = VMul(VLane(a, 2), VLane(b, 2));
    const float p1 = VMul(VLane(a, 1), VLane(b, 1));
    const float p0 = VMul(VLane(a, 0), VLane(b, 0));
    const uint32_t sum = std::bit_cast<uint32_t>(VAdd(VAdd(p3, p2), VAdd(p1, p0)));
    for (int k = 0; k < 4; ++k) VSetWord(d, k, sum);
}

// lvewx d, ea: the word at ea & ~3 into lane (ea >> 2) & 3 of d (the other
// lanes keep what they held); stvewx s, ea: lane (ea >> 2) & 3 of s stored at
// ea & ~3. Both move bits: the flush mode does not touch a denormal.
inline void Lvewx(uint8_t* base, PPCVRegister& d, uint64_t ea) {
    VSetWord(d, static_cast<int>((ea >> 2) & 3u), PPC_LOAD_U32(ea & ~3ull));
}
inline void Stvewx(uint8_t* base, uint64_t ea, const PPCVRegister& s) {
    PPC_STORE_U32(ea & ~3ull, VWord(s, static_cast<int>((ea >> 2) & 3u)));
}

// lvlx + lvrx + vor: the 16 bytes at ea, whatever its alignment.
inline void LoadUnaligned(uint8_t* base, PPCVRegister& out, uint64_t ea) {
    for (int i = 0; i < 16; ++i) out.u8[15 - i] = PPC_LOAD_U8(ea + i);
}

inline constexpr uint64_t kConstantsHigh = 0xFFFFFFFF82000000ull;  // lis r11,-32256
inline constexpr int32_t kOne = 2608;                              // 0x82000A30, the one word
inline constexpr int32_t kZero = 2612;                             // 0x82000A34, the zero word

}  // namespace ppc_ops
